/*
 * Holds integers in a sorted map and mirrors them to a JSON file. Construction loads the file if
 * there is a path, and after that reads come from memory alone. SetInt and DeleteKey change the
 * map first and then call Write, which saves the whole map again, so a failed save leaves the new
 * value in memory for the next save to carry. Between BeginSandbox and EndSandbox Write returns
 * early, and the map is put back from a copy at the end.
 */
#include "platform/core/key_value_store.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/log.h"

namespace kestrin {
namespace {

// A single write may take only part of the data, so this loops, moving the pointer on by what was
// accepted, until nothing is left. A signal that interrupts the call is retried; other errors
// return false with errno still set for the caller's log line.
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

void SyncFolder(const std::filesystem::path& folder) {
  // A bare file name has an empty parent path, which means the current folder.
  int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

}  // namespace

KeyValueStore::KeyValueStore(std::filesystem::path file) : file_(std::move(file)) {
  if (!file_.empty()) Read();
}

int KeyValueStore::GetInt(const std::string& key, int default_value) const {
  auto it = values_.find(key);
  return it == values_.end() ? default_value : it->second;
}

bool KeyValueStore::HasKey(const std::string& key) const { return values_.count(key) > 0; }

void KeyValueStore::SetInt(const std::string& key, int value) {
  auto it = values_.find(key);
  // Setting a value that is already stored costs no disk write. A missing key is stored even when
  // the value equals the default a caller would pass to GetInt.
  if (it != values_.end() && it->second == value) return;
  values_[key] = value;
  Write();
}

void KeyValueStore::DeleteKey(const std::string& key) {
  if (values_.erase(key) > 0) Write();
}

void KeyValueStore::BeginSandbox() {
  // Sandboxes do not nest: a second begin keeps the first copy, and one EndSandbox ends it.
  if (sandboxed_) return;
  before_sandbox_ = values_;
  sandboxed_ = true;
}

void KeyValueStore::EndSandbox() {
  if (!sandboxed_) return;
  // The map returns to what was last outside the sandbox, so nothing needs writing here.
  values_ = std::move(before_sandbox_);
  before_sandbox_.clear();
  sandboxed_ = false;
}

void KeyValueStore::Read() {
  std::error_code ec;
  // A missing file is the normal first run: the map stays empty and nothing is logged.
  if (!std::filesystem::exists(file_, ec)) return;
  std::string problem;
  {
    std::ifstream in(file_, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    if (!in.good() && !in.eof()) {
      problem = "cannot be read";
    } else {
      try {
        const auto json = nlohmann::json::parse(text.str());
        // Thrown errors here and below land in the same catch as the parser's own, so a wrong
        // shape is handled like broken JSON. An empty file also ends there, as it does not parse.
        if (!json.is_object()) throw std::runtime_error("not an object of integers");
        std::map<std::string, int> values;
        for (const auto& [key, value] : json.items()) {
          if (!value.is_number_integer()) {
            throw std::runtime_error("value of \"" + key + "\" is not an integer");
          }
          // Read wide first so that the range can be checked before narrowing: 3000000000 is
          // rejected instead of wrapping to a negative int.
          const auto wide = value.get<long long>();
          if (wide < INT32_MIN || wide > INT32_MAX) {
            throw std::runtime_error("value of \"" + key + "\" is out of range");
          }
          values[key] = static_cast<int>(wide);
        }
        // Entries are gathered in a local map and moved in only once all have passed, so one bad
        // entry never leaves a half-loaded store.
        values_ = std::move(values);
        return;
      } catch (const std::exception& e) {
        problem = e.what();
      }
    }
  }
  // Keep the damaged file for inspection and start from defaults.
  const auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
  std::filesystem::path aside = file_;
  aside += ".corrupt-" + std::to_string(stamp);
  // Two damaged files within one second keep distinct names.
  for (int n = 2; std::filesystem::exists(aside, ec); ++n) {
    aside = file_;
    aside += ".corrupt-" + std::to_string(stamp) + "-" + std::to_string(n);
  }
  std::filesystem::rename(file_, aside, ec);
  Log::Write("Saved data " + file_.string() + " is unreadable (" + problem + "); moved to " +
             aside.string() + " and starting from defaults");
  values_.clear();
}

void KeyValueStore::Write() const {
  if (file_.empty() || sandboxed_) return;
  nlohmann::json json = nlohmann::json::object();
  for (const auto& [key, value] : values_) json[key] = value;
  const std::string data = json.dump(2) + "\n";

  std::error_code ec;
  const auto folder = file_.parent_path();
  if (!folder.empty()) std::filesystem::create_directories(folder, ec);
  std::filesystem::path temp = file_;
  // The temporary file sits in the same folder because a rename replaces its target atomically
  // only within one file system.
  temp += ".tmp";
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    Log::Write("Saving " + file_.string() + " failed: " + std::strerror(errno));
    return;
  }
  // The data must reach the disk before the rename; otherwise a crash could leave the new name on
  // incomplete contents.
  const bool ok = WriteAll(fd, data) && ::fsync(fd) == 0;
  // Saved at once because close may overwrite errno. The message below uses it when writing or
  // flushing failed, and the current errno when the rename did.
  const int saved_errno = errno;
  ::close(fd);
  if (!ok || ::rename(temp.c_str(), file_.c_str()) != 0) {
    Log::Write("Saving " + file_.string() + " failed: " +
               std::strerror(ok ? errno : saved_errno));
    ::unlink(temp.c_str());
    return;
  }
  SyncFolder(folder);
}

}  // namespace kestrin
