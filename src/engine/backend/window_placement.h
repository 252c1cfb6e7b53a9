#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/result.h"
#include "engine/prefs/kept_file.h"

namespace engine {

/// Where a window stood and how big it was, in window points: what a windowed run remembers
/// for the next one. Kept in a file of its own beside the preference store, not in the store:
/// the restart of all progress wipes the store and must leave the window where it is.
struct WindowPlacement {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  /// The window filled its display (F11 or Alt+Enter); the rest is where it stands when it
  /// leaves full screen.
  bool fullscreen = false;

  bool operator==(const WindowPlacement&) const = default;
};

/// The file beside the store `prefsFile` that holds the window's placement:
/// "prefs.json" -> "prefs.window.json".
std::filesystem::path WindowPlacementFile(const std::filesystem::path& prefsFile);

/// A window file larger than this is not read (a real one is some 60 bytes).
constexpr std::size_t kMaxWindowFileBytes = 4096;

/// The window file `file`, kept as the store is (KeptFile): never a FIFO or device read, an
/// unreadable one held and never written, a bad one set aside, saves atomic.
KeptFile KeptWindowFile(const std::filesystem::path& file);

/// The placement of a window file's text, `{"x": 0, "y": 0, "width": 540, "height": 960,
/// "fullscreen": false}`; a failure with the reason when it is not one
/// (not JSON, a key twice, a number missing or beyond 100000, a size that is not above 0,
/// "fullscreen" neither true nor false). A text without "fullscreen" (written before the
/// window could fill its display) reads as windowed.
Result<WindowPlacement> ParseWindowPlacement(std::string_view text);

/// The placement saved in `file`; nothing when it is missing or unusable (said once, and a bad
/// file set aside: a fresh window then opens where the system puts it).
std::optional<WindowPlacement> LoadWindowPlacement(KeptFile& file);
std::optional<WindowPlacement> LoadWindowPlacement(const std::filesystem::path& file);

/// Writes `placement` to `file` (replacing it whole, atomically); false, with a log line once,
/// when it cannot or when the file is held.
bool SaveWindowPlacement(KeptFile& file, const WindowPlacement& placement);
bool SaveWindowPlacement(const std::filesystem::path& file, const WindowPlacement& placement);

}  // namespace engine
