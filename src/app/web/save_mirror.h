#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorlix::web {

/// A synchronous copy of the persistent folder's kept files (the store and the services
/// profile) in the browser's localStorage, beside the IndexedDB copy that is stored in the
/// background. Storing into IndexedDB takes a moment, and a reload or a closed tab does not
/// wait for it; the mirror is written within the call, so a reload at any moment finds the
/// last change in one of the two.
///
/// Which copy is newer is told by a number, the generation: each change of the kept files
/// takes the next one, written into the folder (the file `kGenerationFile`, stored into
/// IndexedDB in the same transaction as the files) and into the mirror. At start, the mirror
/// wins only when it is good and its generation is above the folder's:
/// - good: its checksum matches its text, its shape is right, and each file's text parses
///   as that file (the store, the profile); anything else is damaged, said in one log line;
/// - above: a mirror of the same generation holds what the folder holds, and an older one
///   (a mirror whose write failed while IndexedDB's succeeded) must never replace it.
/// The mirror is `CHECKSUM JSON`, the JSON `{"format": 1, "generation": N, "files": {NAME:
/// TEXT}}`, CHECKSUM the FNV-1a 64 of the JSON in 16 hex digits.
class SaveMirror {
 public:
  static constexpr const char* kGenerationFile = "generation";

  /// The mirror of the store file `store` and the services profile `profile` beside it.
  SaveMirror(std::filesystem::path store, std::filesystem::path profile);

  /// At start, with the folder loaded from IndexedDB: when the mirror is good and newer, its
  /// files replace the folder's (and true is returned: the folder is to be stored). Either
  /// way the next change takes a generation above both.
  bool Restore();
  /// The kept files changed: their texts go into the mirror under the next generation, which
  /// is also written into the folder, before the folder is stored.
  void Record();

  /// The mirror's text of `files` (name, text) under `generation`.
  static std::string Encode(std::uint64_t generation,
                            const std::vector<std::pair<std::string, std::string>>& files);
  struct Copy {
    std::uint64_t generation = 0;
    std::vector<std::pair<std::string, std::string>> files;
  };
  /// The copy a mirror's text holds; nothing, with the reason in `problem`, when it is
  /// damaged (its checksum, its shape, a file other than the store and the profile, or one
  /// that does not parse as itself).
  std::optional<Copy> Decode(std::string_view text, std::string* problem) const;

 private:
  std::string Key() const;
  std::uint64_t FolderGeneration() const;

  std::filesystem::path folder_;
  std::string storeName_, profileName_;
  std::uint64_t generation_ = 0;
  bool failing_ = false;  // the last write of the mirror failed (and said so)
};

}  // namespace vorlix::web
