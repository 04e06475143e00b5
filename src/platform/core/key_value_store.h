#pragma once
// The persistent key-value store of integers ("highscore", "player_count").
// Kept as one small JSON file. Every change is written at once and
// atomically: a temporary file is written and flushed to disk, renamed over
// the old one and the folder is flushed, so a crash at any point leaves
// either the old or the new file, never a torn one.
// A file that cannot be read or parsed is reported in one log line, moved
// aside (never deleted) and the store starts from defaults. A file with some
// bad values (not integers, out of range) is moved aside too, but every sound
// value is kept and written back at once. Only a regular file is read.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

namespace kestrin {

// Writes `data` to `file` as the store writes its own: a temporary file
// beside it, flushed, renamed over the old one, the folder flushed (the
// folder is made first). False with `why` (the system's reason) otherwise;
// the old file is then untouched.
bool WriteFileAtomically(const std::filesystem::path& file, const std::string& data, std::string& why);

class KeyValueStore {
 public:
  // An empty path keeps the store in memory only (tests, benchmarks).
  explicit KeyValueStore(std::filesystem::path file = {});

  int GetInt(const std::string& key, int default_value = 0) const;
  void SetInt(const std::string& key, int value);
  bool HasKey(const std::string& key) const;
  void DeleteKey(const std::string& key);
  const std::filesystem::path& file() const { return file_; }
  const std::map<std::string, int>& values() const { return values_; }
  // While sandboxed, changes are kept in memory only and dropped when the
  // sandbox ends: the values are then those from before it began. The
  // attract mode's demo game plays in one, so its score never becomes the
  // high score.
  void BeginSandbox();
  void EndSandbox();
  bool sandboxed() const { return sandboxed_; }
  // Moves on whenever a value changes, and is never the same for two stores
  // (but a store and its copy): what was read from the store holds while
  // its stamp stays the same, so a reader every frame can keep it.
  std::uint64_t stamp() const { return stamp_; }

 private:
  void Read();
  void Write() const;
  void Changed();

  std::filesystem::path file_;
  std::map<std::string, int> values_;
  bool sandboxed_ = false;
  std::map<std::string, int> before_sandbox_;
  std::uint64_t stamp_ = 0;
};

}  // namespace kestrin
