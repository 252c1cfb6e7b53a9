#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

class PrefWriter;

/// The key-value preference store: integers and strings by key, in memory, saved as a whole
/// to one JSON file, `{"format": 1, "values": {"LEVEL": 3, "PlayerName": "ABC"}}`.
///
/// Saving is atomic (temporary file in the same folder, flush, fsync, rename, fsync of the
/// folder), so a crash mid-save leaves the old file or the new one. A file that cannot be
/// parsed, or has the wrong shape, is moved aside with a timestamp and a log line says where;
/// the store then starts empty. A save that fails logs why and the store keeps its values in
/// memory. Without a file the store lives in memory only.
class PrefStore {
 public:
  using Value = std::variant<int, std::string>;

  PrefStore() = default;
  /// Opens the store of `file` (missing: empty store, created at the first save).
  explicit PrefStore(std::filesystem::path file);

  /// Why `file` can't serve as a store (a folder, unreadable), or nothing when it can.
  static std::optional<std::string> CheckUsable(const std::filesystem::path& file);

  /// The int under `key`; `fallback` when absent or when the key holds a string.
  int GetInt(std::string_view key, int fallback = 0) const;
  /// The string under `key`; `fallback` when absent or when the key holds an int.
  std::string GetString(std::string_view key, std::string_view fallback = {}) const;
  void SetInt(std::string_view key, int value);
  void SetString(std::string_view key, std::string_view value);
  bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);
  void DeleteAll();
  /// Writes the file; false (and a log line) when it could not. With a background writer it
  /// queues a copy of the values for the writer and returns true at once (a failed write is
  /// still logged).
  bool Save();
  /// From now on saves go to `writer` (shared by copies of this store), off the caller's
  /// thread; null: saves write at once again.
  void WriteInBackground(std::shared_ptr<PrefWriter> writer) { writer_ = std::move(writer); }
  /// Returns once every save queued for the background writer is written.
  void Flush();

  const std::filesystem::path& file() const { return file_; }
  const std::map<std::string, Value, std::less<>>& values() const { return values_; }
  /// Where the last unreadable file was moved, if one was.
  const std::filesystem::path& setAsidePath() const { return setAside_; }

 private:
  void Load();

  std::filesystem::path file_;
  std::filesystem::path setAside_;
  std::map<std::string, Value, std::less<>> values_;
  std::shared_ptr<PrefWriter> writer_;
};

}  // namespace engine
