#include "platform/content/text_files.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace kestrin {

std::vector<std::filesystem::path> SortedFiles(const std::filesystem::path& folder,
                                               const std::string& extension) {
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) return files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, ec)) {
    if (entry.is_regular_file() && entry.path().extension() == extension) {
      files.push_back(entry.path());
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

bool ReadWholeFile(const std::filesystem::path& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::stringstream s;
  s << in.rdbuf();
  text = s.str();
  return true;
}

std::string FileLinePrefix(const std::string& file, int line) {
  return file + ":" + std::to_string(line) + ": ";
}

std::vector<TextFile> ReadTextFiles(const std::filesystem::path& folder, const std::string& shown,
                                    const std::string& extension, std::vector<std::string>& errors) {
  std::vector<TextFile> result;
  std::error_code ec;
  for (const auto& path : SortedFiles(folder, extension)) {
    const std::string name =
        shown + "/" + std::filesystem::relative(path, folder, ec).generic_string();
    std::string text;
    if (!ReadWholeFile(path, text)) {
      errors.push_back(name + ": cannot be read");
      continue;
    }
    result.push_back({name, std::move(text)});
  }
  return result;
}

}  // namespace kestrin
