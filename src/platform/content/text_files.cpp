/*
 * Finds and loads text files for the content loaders, and builds the message pieces they share.
 * ReadTextFiles takes the sorted paths, reads each file whole and turns a failure into an error
 * line while the rest go on. MoreErrorsLine and ReadMoreErrorsLine are a pair: the wording of one
 * must match what the other accepts.
 */
#include "platform/content/text_files.h"

#include <charconv>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace kestrin {

std::vector<std::filesystem::path> SortedFiles(const std::filesystem::path& folder,
                                               const std::string& extension) {
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  // With the error code, a missing folder gives an empty list instead of an exception.
  if (!std::filesystem::is_directory(folder, ec)) return files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, ec)) {
    if (entry.is_regular_file() && entry.path().extension() == extension) {
      files.push_back(entry.path());
    }
  }
  // Directory iteration has no guaranteed order.
  std::sort(files.begin(), files.end());
  return files;
}

bool ReadWholeFile(const std::filesystem::path& path, std::string& text) {
  // Binary mode keeps line endings as they are in the file.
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

std::string PrintableText(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    // Where char is signed, UTF-8 bytes would be negative and count as below 0x20; the cast keeps
    // them out of the escaping. An escape byte 0x1b splits into 1 and 11 and comes out as \x1b.
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f) {
      out += "\\x";
      out += kHex[u >> 4];
      out += kHex[u & 15];
    } else {
      out += c;
    }
  }
  return out;
}

std::string MoreErrorsLine(const std::string& file, std::size_t more) {
  return file + ": " + std::to_string(more) + " more error" + (more == 1 ? "" : "s") + " not shown";
}

std::optional<std::size_t> ReadMoreErrorsLine(std::string_view line, std::string_view file) {
  if (!line.starts_with(file) || !line.substr(file.size()).starts_with(": ")) return std::nullopt;
  std::string_view rest = line.substr(file.size() + 2);
  std::size_t more = 0;
  const auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), more);
  // Missing digits and a number too large for size_t both end here.
  if (ec != std::errc() || end == rest.data()) return std::nullopt;
  rest.remove_prefix(static_cast<std::size_t>(end - rest.data()));
  // The ending must agree with the number, so "1 more errors not shown" is refused.
  if (rest != (more == 1 ? " more error not shown" : " more errors not shown")) return std::nullopt;
  return more;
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
