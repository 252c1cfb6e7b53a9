#pragma once

#include <atomic>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "engine/core/engine_system.h"
#include "engine/core/result.h"

namespace engine {

class PrefWriter;

/// The key-value preference store: integers and strings by key, in memory, saved as a whole
/// to one JSON file, `{"format": 1, "values": {"LEVEL": 3, "PlayerName": "ABC"}}`.
///
/// Saving is atomic (temporary file `FILE.tmp-PID` in the same folder, flush, fsync, rename,
/// fsync of the folder), so a crash mid-save leaves the old file or the new one; temporary
/// files of processes that died mid-save (and the probes of their start-up checks) are removed
/// when a store is opened.
///
/// The file that held the player's data is never overwritten unless it was read:
/// - a regular file that cannot be parsed, has the wrong shape, or is larger than
///   kMaxFileBytes is moved aside with a timestamp (never onto an earlier set-aside file), a log
///   line says where, and the store starts empty;
/// - a file that can be neither read nor moved aside (no permission, a name too long for the
///   set-aside name, a device, a FIFO) is held: left exactly as it is, one log line says so, and
///   the store lives in memory only for the rest of its life.
/// A save that fails logs why (once, until a save succeeds again) and the store keeps its
/// values in memory. The writer keeps to the reader's limit: a save whose text would be larger
/// than kMaxFileBytes is written on one line instead of indented, and when even that is too
/// large it fails, the last good file left as it was. Without a file the store lives in
/// memory only.
///
/// Each engine owns one (Engine::prefs()), an engine system that saves and flushes at the
/// normal end of the process (Shutdown); copies are plain values.
class PrefStore : public EngineSystem {
 public:
  using Value = std::variant<int, std::string>;
  using Values = std::map<std::string, Value, std::less<>>;

  /// A store file larger than this is not read, and none larger is written (a real one is a
  /// few hundred bytes).
  static constexpr std::size_t kMaxFileBytes = 1 << 20;

  PrefStore() = default;
  /// Opens the store of `file` (missing: empty store, created at the first save).
  explicit PrefStore(std::filesystem::path file);

  /// Done when `file` can serve as a store, else a failure saying why (no name, a folder, a
  /// device or FIFO, too large, unreadable, its folder missing or taking no new files). Missing
  /// folders are a reason, not something to create. Leaves nothing behind.
  static Result<void> CheckUsable(const std::filesystem::path& file);

  /// The values of a store file's text; a failure with the reason when it is not a store file.
  /// Integers must fit 32 signed bits.
  static Result<Values> Parse(std::string_view text);
  /// The text a save writes for `values`; Parse gives them back.
  static std::string Serialize(const Values& values);

  /// The int under `key`; `fallback` when absent or when the key holds a string.
  int GetInt(std::string_view key, int fallback = 0) const;
  /// The string under `key`; `fallback` when absent or when the key holds an int.
  std::string GetString(std::string_view key, std::string_view fallback = {}) const;
  void SetInt(std::string_view key, int value);
  void SetString(std::string_view key, std::string_view value);
  bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);
  void DeleteAll();
  /// Writes the file; false when the values are not on disk afterwards (the write failed, or
  /// the store is held). A store without a file has nowhere to go and returns true.
  /// With a background writer it queues a copy of the values and returns true at once (false
  /// for a held store, which queues nothing); a failed write is said and counted just the same.
  /// The trace's line of a save is written by the caller either way, after the write when it
  /// writes itself, as it queues otherwise.
  bool Save();
  /// From now on saves go to `writer` (shared by copies of this store), off the caller's
  /// thread; null: saves write at once again. What an earlier writer still holds is written
  /// first.
  void WriteInBackground(std::shared_ptr<PrefWriter> writer);
  /// Returns once every save queued for the background writer is written.
  void Flush();
  /// From now on `done` runs after every write that replaced the file (on the thread that
  /// wrote it: the background writer's, when there is one), for this store and its copies.
  /// Set before the first save.
  void AfterEachWrite(std::function<void()> done) { saves_->afterWrite = std::move(done); }
  /// The normal end of the process: Save, then Flush.
  void Shutdown(Engine&) override {
    Save();
    Flush();
  }

  const std::filesystem::path& file() const { return file_; }
  const Values& values() const { return values_; }
  /// How many times the values have changed since the store was opened (a write of the value
  /// a key already holds, or a delete of a key that is absent, is no change): a page that
  /// must save every change compares it with the count it last saved.
  unsigned long long changes() const { return changes_; }
  /// Where the last unreadable file was moved, if one was.
  const std::filesystem::path& setAsidePath() const { return setAside_; }
  /// The file could be neither read nor moved aside: it is left as it is and never written.
  bool held() const { return held_; }
  /// A save to the file has failed since the store was opened, the background writer's
  /// finished writes included (Flush first to have them all).
  bool saveFailed() const { return saves_ && saves_->failed; }

 private:
  void Load();
  void SetAside(const std::string& problem);
  void Hold(const std::string& why);
  void TraceSave() const;

  std::filesystem::path file_;
  std::filesystem::path setAside_;
  Values values_;
  unsigned long long changes_ = 0;
  bool held_ = false;
  bool traced_ = false;  // a copy for the background writer, its save traced when asked for
  // What became of the saves of this store, shared with its copies (the ones its background
  // writer saves among them), so that their failures are this store's: said once until a
  // save succeeds again, and seen in saveFailed(). Atomic: the writer's thread sets them.
  struct SaveRecord {
    std::atomic<bool> failed{false};   // a save has failed since the store was opened
    std::atomic<bool> failing{false};  // the last save failed (and said so)
    std::function<void()> afterWrite;  // set before the first save, then only read
  };
  std::shared_ptr<SaveRecord> saves_ = std::make_shared<SaveRecord>();
  std::shared_ptr<PrefWriter> writer_;
};

}  // namespace engine
