/*
 * Collects the files with one extension from a folder and its subfolders, in path order, each with
 * a display name and its whole content. A file that cannot be opened adds a line to errors and is
 * left out, while the others are still read.
 */
#include "platform/text_files.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace kestrin {

std::vector<TextFile> ReadTextFiles(const std::filesystem::path& folder, const std::string& shown,
                                    const std::string& extension, std::vector<std::string>& errors) {
  std::vector<TextFile> result;
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) return result;
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, ec)) {
    if (entry.is_regular_file() && entry.path().extension() == extension) {
      files.push_back(entry.path());
    }
  }
  // Directory iteration has no specified order, so sorting makes the result repeatable.
  std::sort(files.begin(), files.end());
  for (const auto& path : files) {
    // With shown "content", the file a/b.txt inside the folder is named "content/a/b.txt".
    const std::string name =
        shown + "/" + std::filesystem::relative(path, folder, ec).generic_string();
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      errors.push_back(name + ": cannot be read");
      continue;
    }
    std::stringstream text;
    text << in.rdbuf();
    result.push_back({name, text.str()});
  }
  return result;
}

}  // namespace kestrin
