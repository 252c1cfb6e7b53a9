#pragma once

#include <filesystem>
#include <optional>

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

/// The placement saved in `file`; nothing when it is missing, unreadable or of the wrong shape
/// (a fresh window then opens where the system puts it). A file without "fullscreen" (written
/// before the window could fill its display) reads as windowed.
std::optional<WindowPlacement> LoadWindowPlacement(const std::filesystem::path& file);

/// Writes `placement` to `file` (replacing it whole); false, with a log line, when it cannot.
bool SaveWindowPlacement(const std::filesystem::path& file, const WindowPlacement& placement);

}  // namespace engine
