#pragma once
// Reads every text file with one extension below a content folder, sorted
// by path so loading order (and which duplicate wins) is the same on every
// machine. Unreadable files are reported as "<shown>/<path>: cannot be read".
#include <filesystem>
#include <string>
#include <vector>

namespace kestrin {

struct TextFile {
  std::string file;  // as shown in messages, e.g. "content/art/craft.txt"
  std::string text;
};

// Every regular file with `extension` below `folder`, sorted by path; empty
// when the folder does not exist.
std::vector<std::filesystem::path> SortedFiles(const std::filesystem::path& folder,
                                               const std::string& extension);

// The whole file into `text`; false when it cannot be opened.
bool ReadWholeFile(const std::filesystem::path& path, std::string& text);

// The start of a message about one line of a text file: "<file>:<line>: ".
std::string FileLinePrefix(const std::string& file, int line);

std::vector<TextFile> ReadTextFiles(const std::filesystem::path& folder, const std::string& shown,
                                    const std::string& extension, std::vector<std::string>& errors);

}  // namespace kestrin
