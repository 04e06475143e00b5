#pragma once
// Reads every text file with one extension below a content folder, sorted
// by path so loading order (and which duplicate wins) is the same on every
// machine. Unreadable files are reported as "<shown>/<path>: cannot be read
// (<why>)": only regular files are opened (a FIFO would block for ever), and
// none larger than kMaxContentFileBytes.
#include <cstdint>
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

// Far above any real content file (the largest shipped one is about 100 KB),
// low enough that reading one cannot take gigabytes.
inline constexpr std::uintmax_t kMaxContentFileBytes = 8u << 20;

// Every regular file with `extension` below `folder`, sorted by path; empty
// when the folder does not exist. An entry with the extension that is not a
// readable regular file (a FIFO, a folder, a dangling link or a link loop)
// is left out and, with `errors`, reported as "<shown>/<path>: cannot be
// read (<why>)".
std::vector<std::filesystem::path> SortedFiles(const std::filesystem::path& folder,
                                               const std::string& extension, const std::string& shown = {},
                                               std::vector<std::string>* errors = nullptr);

// Why `path` cannot be read as a whole file of at most `max_bytes`: "" when
// it is a regular file within the size, else "no such file", "not a regular
// file (a FIFO)", "larger than 8 MB", ...
std::string WhyNotReadable(const std::filesystem::path& path,
                           std::uintmax_t max_bytes = kMaxContentFileBytes);

// The whole file into `text`; false when it cannot be opened, is not a
// regular file or is larger than `max_bytes`; `why` (when given) says which.
bool ReadWholeFile(const std::filesystem::path& path, std::string& text, std::string* why = nullptr,
                   std::uintmax_t max_bytes = kMaxContentFileBytes);

// The start of a message about one line of a text file: "<file>:<line>: ".
std::string FileLinePrefix(const std::string& file, int line);

// `text` with control characters (a NUL byte read from a broken file, a
// stray escape) written as \xNN, for messages printed to a terminal.
std::string PrintableText(std::string_view text);

// A word taken from a file or the command line, for a message: printable
// (as PrintableText) and cut to its first `max_chars` characters, with the
// length of the whole, so a 10 MB word does not become a 10 MB message.
std::string ShownWord(std::string_view word, std::size_t max_chars = 64);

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
