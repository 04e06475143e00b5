/*
 * Loads a map of integers from a JSON file when the store is built and rewrites the whole file
 * after a change. The constructor runs Read, which fills the map or moves a damaged file aside;
 * SetInt and DeleteKey change the map, take a new stamp through Changed and then call Write. Write
 * does nothing for a store without a path or inside a sandbox, so its callers need no check of
 * their own. WriteAll and SyncFolder do the disk work for both Write and WriteFileAtomically.
 */
#include "platform/core/key_value_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

#include "platform/core/log.h"

namespace kestrin {
namespace {

// Loops because write may take only part of the data: of 10000 bytes it may accept 4096, and the
// next round sends the other 5904. On failure errno is left for the caller to report.
bool WriteAll(int fd, const std::string& data) {
  const char* p = data.data();
  std::size_t left = data.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

// A rename is durable only once the folder itself is flushed. An empty path means the working
// directory. Failure is ignored, as the new file is already in place.
void SyncFolder(const std::filesystem::path& folder) {
  int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

}  // namespace

bool WriteFileAtomically(const std::filesystem::path& file, const std::string& data, std::string& why) {
  std::error_code ec;
  const auto folder = file.parent_path();
  if (!folder.empty()) std::filesystem::create_directories(folder, ec);
  // The temporary file sits in the same folder, and so on the same file system, which rename needs
  // to replace the target in one step.
  std::filesystem::path temp = file;
  temp += ".tmp";
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    why = std::strerror(errno);
    return false;
  }
  const bool ok = WriteAll(fd, data) && ::fsync(fd) == 0;
  // close may change errno, so the reason for a failed write is saved first; a failed rename comes
  // later and is read from errno directly.
  const int saved_errno = errno;
  ::close(fd);
  if (!ok || ::rename(temp.c_str(), file.c_str()) != 0) {
    why = std::strerror(ok ? errno : saved_errno);
    ::unlink(temp.c_str());
    return false;
  }
  SyncFolder(folder);
  return true;
}

KeyValueStore::KeyValueStore(std::filesystem::path file) : file_(std::move(file)) {
  if (!file_.empty()) Read();
  Changed();
}

// The counter is shared by all stores, and atomic so that stores on different threads still get
// distinct stamps.
void KeyValueStore::Changed() {
  static std::atomic<std::uint64_t> stamps{0};
  stamp_ = ++stamps;
}

int KeyValueStore::GetInt(const std::string& key, int default_value) const {
  auto it = values_.find(key);
  return it == values_.end() ? default_value : it->second;
}

bool KeyValueStore::HasKey(const std::string& key) const { return values_.count(key) > 0; }

void KeyValueStore::SetInt(const std::string& key, int value) {
  auto it = values_.find(key);
  // Setting the value already held costs no disk write and keeps the stamp. An absent key is still
  // stored, even with 0.
  if (it != values_.end() && it->second == value) return;
  values_[key] = value;
  Changed();
  Write();
}

void KeyValueStore::DeleteKey(const std::string& key) {
  if (values_.erase(key) == 0) return;
  Changed();
  Write();
}

void KeyValueStore::BeginSandbox() {
  // A second call must not overwrite the saved values with sandboxed ones. Sandboxes do not nest:
  // the first EndSandbox ends it.
  if (sandboxed_) return;
  before_sandbox_ = values_;
  sandboxed_ = true;
}

void KeyValueStore::EndSandbox() {
  if (!sandboxed_) return;
  values_ = std::move(before_sandbox_);
  before_sandbox_.clear();
  sandboxed_ = false;
  // The values may have gone back, so readers need a new stamp. No write is needed, as Write left
  // the file alone meanwhile.
  Changed();
}

namespace {

// Far above the few values the game keeps.
constexpr off_t kMaxSaveBytes = 1 << 20;

// The whole save file; "" in `problem` when it was read. Only a regular file
// is read (opened without blocking, so a FIFO in its place cannot hang the
// game).
std::string ReadSaveText(const std::filesystem::path& file, std::string& problem) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    problem = std::string("cannot be opened: ") + std::strerror(errno);
    return {};
  }
  struct stat st {};
  std::string text;
  // fstat asks about the open descriptor, so the file checked is the file read even if the path is
  // replaced meanwhile.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    problem = "not a regular file";
  } else if (st.st_size > kMaxSaveBytes) {
    problem = "larger than 1 MB";
  } else {
    char buffer[4096];
    for (;;) {
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        problem = std::string("cannot be read: ") + std::strerror(errno);
        break;
      }
      if (n == 0) break;
      text.append(buffer, static_cast<std::size_t>(n));
      // Checked again while reading, as the file may grow after fstat. Exactly 1048576 bytes still
      // pass.
      if (text.size() > static_cast<std::size_t>(kMaxSaveBytes)) {
        problem = "larger than 1 MB";
        break;
      }
    }
  }
  ::close(fd);
  return problem.empty() ? text : std::string();
}

}  // namespace

void KeyValueStore::Read() {
  std::error_code ec;
  // A missing file is a normal first start and is not logged. A dangling symbolic link does count
  // as present, so it fails to open below and is moved aside.
  if (std::filesystem::symlink_status(file_, ec).type() == std::filesystem::file_type::not_found) return;
  std::string problem;
  const std::string text = ReadSaveText(file_, problem);
  // Every value that reads as an integer is kept; a bad one is left out and
  // named, and the file as it was is kept aside.
  std::map<std::string, int> values;
  std::vector<std::string> bad;
  if (problem.empty()) {
    const auto json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded()) {
      problem = "not JSON";
    } else if (!json.is_object()) {
      problem = "not an object of integers";
    } else {
      for (const auto& [key, value] : json.items()) {
        if (!value.is_number_integer()) {
          bad.push_back("value of \"" + key + "\" is not an integer");
          continue;
        }
        const auto wide = value.get<long long>();
        // A number above the long long range would wrap in `wide`: 18446744073709551615 becomes -1
        // and would pass the check below. Unsigned values are therefore compared as unsigned
        // first.
        if (value.is_number_unsigned() && value.get<unsigned long long>() > INT32_MAX) {
          bad.push_back("value of \"" + key + "\" is out of range");
          continue;
        }
        if (wide < INT32_MIN || wide > INT32_MAX) {
          bad.push_back("value of \"" + key + "\" is out of range");
          continue;
        }
        values[key] = static_cast<int>(wide);
      }
    }
  }
  if (problem.empty() && bad.empty()) {
    values_ = std::move(values);
    return;
  }
  // Keep the damaged file for inspection.
  const auto stamp =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
          .count();
  std::filesystem::path aside = file_;
  aside += ".corrupt-" + std::to_string(stamp);
  // Two damaged files within one second keep distinct names.
  for (int n = 2; std::filesystem::symlink_status(aside, ec).type() != std::filesystem::file_type::not_found;
       ++n) {
    aside = file_;
    aside += ".corrupt-" + std::to_string(stamp) + "-" + std::to_string(n);
  }
  // Must come before the Write below, whose own rename would otherwise replace the damaged file.
  std::filesystem::rename(file_, aside, ec);
  if (!problem.empty()) {
    Log::Write("Saved data " + file_.string() + " is unreadable (" + problem + "); moved to " +
               aside.string() + " and starting from defaults");
    values_.clear();
    return;
  }
  std::string kept;
  for (const auto& [key, value] : values) kept += (kept.empty() ? "" : ", ") + key;
  std::string what;
  for (const auto& b : bad) what += (what.empty() ? "" : "; ") + b;
  Log::Write("Saved data " + file_.string() + " is unreadable in part (" + what + "); moved to " +
             aside.string() + (kept.empty() ? ", nothing else was in it" : ", keeping " + kept));
  values_ = std::move(values);
  // The sound values are written back at once, so the next start finds them.
  Write();
}

void KeyValueStore::Write() const {
  if (file_.empty() || sandboxed_) return;
  // Starts as an object because a default json value is null: an emptied store must save {}, since
  // Read reports null as damaged.
  nlohmann::json json = nlohmann::json::object();
  for (const auto& [key, value] : values_) json[key] = value;
  const std::string data = json.dump(2) + "\n";

  std::error_code ec;
  const auto folder = file_.parent_path();
  if (!folder.empty()) std::filesystem::create_directories(folder, ec);
  std::filesystem::path temp = file_;
  temp += ".tmp";
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    Log::Write("Saving " + file_.string() + " failed: " + std::strerror(errno));
    return;
  }
  const bool ok = WriteAll(fd, data) && ::fsync(fd) == 0;
  const int saved_errno = errno;
  ::close(fd);
  if (!ok || ::rename(temp.c_str(), file_.c_str()) != 0) {
    Log::Write("Saving " + file_.string() + " failed: " + std::strerror(ok ? errno : saved_errno));
    ::unlink(temp.c_str());
    return;
  }
  SyncFolder(folder);
}

}  // namespace kestrin
