/*
 * Finds content files below a folder, reads them whole within a size limit, and words the messages
 * about what went wrong. ReadTextFiles drives the loading: SortedFiles picks the regular files and
 * reports the unusable entries, then ReadWholeFile reads each path and a failure becomes one more
 * line in the same error list. WhyNotReadable explains a failed open or a wrong kind of file in
 * plain words. The remaining functions format and parse message text and touch no files.
 */
#include "platform/content/text_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>

namespace kestrin {

namespace {

// Whole megabytes are shortened and anything else stays exact: 8388608 gives "8 MB", 1572864 (one
// and a half) gives "1572864 bytes".
std::string SizeText(std::uintmax_t bytes) {
  if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MB";
  return std::to_string(bytes) + " bytes";
}

// An empty result means a regular file, and callers test for that.
std::string KindProblem(std::filesystem::file_type type) {
  using std::filesystem::file_type;
  switch (type) {
    case file_type::regular:
      return {};
    case file_type::not_found:
      return "no such file";
    case file_type::directory:
      return "a folder, not a file";
    case file_type::fifo:
      return "not a regular file (a FIFO)";
    case file_type::socket:
      return "not a regular file (a socket)";
    case file_type::block:
    case file_type::character:
      return "not a regular file (a device)";
    default:
      return "not a regular file";
  }
}

}  // namespace

std::string WhyNotReadable(const std::filesystem::path& path, std::uintmax_t max_bytes) {
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  // A missing file can set the error code too; it is let through here so that KindProblem words it
  // as "no such file".
  if (ec && status.type() != std::filesystem::file_type::not_found) return ec.message();
  if (std::string kind = KindProblem(status.type()); !kind.empty()) return kind;
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec) return ec.message();
  if (size > max_bytes) return "larger than " + SizeText(max_bytes);
  return {};
}

std::vector<std::filesystem::path> SortedFiles(const std::filesystem::path& folder,
                                               const std::string& extension, const std::string& shown,
                                               std::vector<std::string>* errors) {
  std::vector<std::filesystem::path> files;
  std::vector<std::pair<std::filesystem::path, std::string>> unusable;
  std::error_code ec;
  // A missing folder, or a path that is not a folder, gives an empty list and no error line.
  if (!std::filesystem::is_directory(folder, ec)) return files;
  // Every step takes an error code: a link loop or an entry that vanishes
  // must not throw out of the loading.
  std::filesystem::recursive_directory_iterator it(folder, ec);
  const std::filesystem::recursive_directory_iterator end;
  for (; !ec && it != end; it.increment(ec)) {
    const std::filesystem::path& path = it->path();
    // path::extension() includes the dot, so `extension` must be given as ".txt"; "txt" would
    // match nothing. The comparison is case-sensitive.
    if (path.extension() != extension) continue;
    // Kept apart from `ec`, which the loop condition tests: one entry with a bad status must not
    // end the whole walk.
    std::error_code status_ec;
    const auto status = it->status(status_ec);
    if (status.type() == std::filesystem::file_type::regular) {
      files.push_back(path);
      continue;
    }
    // A folder whose own name carries the extension, such as "old.txt", is reported as unusable
    // and not entered, so files inside it are not listed.
    if (status.type() == std::filesystem::file_type::directory) it.disable_recursion_pending();
    unusable.emplace_back(path, status_ec && status.type() != std::filesystem::file_type::not_found
                                    ? status_ec.message()
                                    : KindProblem(status.type()));
  }
  // Directory iteration has no specified order. The unusable entries are sorted as well, so the
  // report is as repeatable as the list.
  std::sort(files.begin(), files.end());
  if (errors) {
    std::sort(unusable.begin(), unusable.end());
    for (const auto& [path, why] : unusable) {
      errors->push_back(shown + "/" + path.lexically_relative(folder).generic_string() +
                        ": cannot be read (" + why + ")");
    }
  }
  return files;
}

bool ReadWholeFile(const std::filesystem::path& path, std::string& text, std::string* why,
                   std::uintmax_t max_bytes) {
  auto fail = [&](std::string what) {
    if (why) *why = std::move(what);
    return false;
  };
  // Non-blocking, so that opening a FIFO returns at once; then only a
  // regular file of a sensible size is read.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    // errno is saved first because the calls inside WhyNotReadable can change it. Its wording is
    // preferred; the saved error remains for a file that looks fine by kind and size but could not
    // be opened, for instance for lack of permission.
    const int error = errno;
    std::string kind = WhyNotReadable(path, max_bytes);
    return fail(kind.empty() ? std::strerror(error) : kind);
  }
  struct stat st {};
  // Checks the open descriptor, not the path, so the answer is about the very file that will be
  // read. A folder can be opened read-only and is caught here.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    std::string kind = WhyNotReadable(path, max_bytes);
    // The path is looked up anew and may by now name a regular file, which gives no reason; the
    // fixed text covers that.
    return fail(kind.empty() ? "not a regular file" : kind);
  }
  if (static_cast<std::uintmax_t>(st.st_size) > max_bytes) {
    ::close(fd);
    return fail("larger than " + SizeText(max_bytes));
  }
  std::string data;
  data.reserve(static_cast<std::size_t>(st.st_size));
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    // A signal interrupted the read before any data came; nothing is lost by asking again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int error = errno;
      ::close(fd);
      return fail(std::strerror(error));
    }
    if (n == 0) break;
    data.append(buffer, static_cast<std::size_t>(n));
    if (data.size() > max_bytes) {  // it grew while being read
      ::close(fd);
      return fail("larger than " + SizeText(max_bytes));
    }
  }
  ::close(fd);
  // `text` is assigned only on success; after a failure the caller's string is as it was.
  text = std::move(data);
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
    // Unsigned, so that bytes from 0x80 up (UTF-8 text) are not negative and pass through
    // unchanged. An escape byte 0x1b becomes "\x1b": the high half gives '1', the low half 11
    // gives 'b'.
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

// The cut is made before escaping and counts bytes, so the shown part can grow to four times
// `max_chars`. With a limit of 64, a 70-byte word shows its first 64 and "... (70 characters)".
std::string ShownWord(std::string_view word, std::size_t max_chars) {
  if (word.size() <= max_chars) return PrintableText(word);
  return PrintableText(word.substr(0, max_chars)) + "... (" + std::to_string(word.size()) + " characters)";
}

std::string MoreErrorsLine(const std::string& file, std::size_t more) {
  return file + ": " + std::to_string(more) + " more error" + (more == 1 ? "" : "s") + " not shown";
}

// Must stay the exact inverse of MoreErrorsLine: change the wording in both. For file "a.txt",
// "a.txt: 3 more errors not shown" gives 3, while "a.txt: 1 more errors not shown" is refused for
// its plural. A number too large for size_t is refused too.
std::optional<std::size_t> ReadMoreErrorsLine(std::string_view line, std::string_view file) {
  // The first test guarantees that the line is at least as long as `file`, which substr needs in
  // order not to throw.
  if (!line.starts_with(file) || !line.substr(file.size()).starts_with(": ")) return std::nullopt;
  std::string_view rest = line.substr(file.size() + 2);
  std::size_t more = 0;
  const auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), more);
  if (ec != std::errc() || end == rest.data()) return std::nullopt;
  rest.remove_prefix(static_cast<std::size_t>(end - rest.data()));
  if (rest != (more == 1 ? " more error not shown" : " more errors not shown")) return std::nullopt;
  return more;
}

std::vector<TextFile> ReadTextFiles(const std::filesystem::path& folder, const std::string& shown,
                                    const std::string& extension, std::vector<std::string>& errors) {
  std::vector<TextFile> result;
  // The error lines of SortedFiles all come before those of failed reads. A file that fails is
  // skipped and the rest still load.
  for (const auto& path : SortedFiles(folder, extension, shown, &errors)) {
    const std::string name = shown + "/" + path.lexically_relative(folder).generic_string();
    std::string text;
    std::string why;
    if (!ReadWholeFile(path, text, &why)) {
      errors.push_back(name + ": cannot be read (" + why + ")");
      continue;
    }
    result.push_back({name, std::move(text)});
  }
  return result;
}

}  // namespace kestrin
