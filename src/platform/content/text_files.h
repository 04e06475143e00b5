#pragma once
// Reads every text file with one extension below a content folder, sorted
// by path so loading order (and which duplicate wins) is the same on every
// machine. Unreadable files are reported as "<shown>/<path>: cannot be read".
#include <filesystem>
#include <optional>
#include <string_view>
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

// `text` with control characters (a NUL byte read from a broken file, a
// stray escape) written as \xNN, for messages printed to a terminal.
std::string PrintableText(std::string_view text);

// A huge broken file reports its first errors and then how many more it had,
// "<file>: N more errors not shown", so neither the report nor the memory
// behind it grows with the file.
inline constexpr std::size_t kErrorsShownPerFile = 50;
std::string MoreErrorsLine(const std::string& file, std::size_t more);
// The N of `line` when it is the MoreErrorsLine of `file`.
std::optional<std::size_t> ReadMoreErrorsLine(std::string_view line, std::string_view file);

std::vector<TextFile> ReadTextFiles(const std::filesystem::path& folder, const std::string& shown,
                                    const std::string& extension, std::vector<std::string>& errors);

}  // namespace kestrin
