#pragma once

#include <filesystem>
#include <string>
#include <utility>

namespace engine {

class Engine;

/// One share: a file, a subject and a text, built step by step as the native share plug-in
/// builds it, then launched on the engine's share sheet.
class ShareRequest {
 public:
  ShareRequest& AddFile(std::filesystem::path file) {
    file_ = std::move(file);
    return *this;
  }
  ShareRequest& SetSubject(std::string subject) {
    subject_ = std::move(subject);
    return *this;
  }
  ShareRequest& SetText(std::string text) {
    text_ = std::move(text);
    return *this;
  }
  const std::filesystem::path& file() const { return file_; }
  const std::string& subject() const { return subject_; }
  const std::string& text() const { return text_; }

 private:
  std::filesystem::path file_;
  std::string subject_;
  std::string text_;
};

/// The platform's share sheet as the game sees it: a share is launched and the platform shows
/// it over the game (with the focus and pause notices a full-screen screen brings); the game
/// is told nothing more. The desktop panel (desktop_share_sheet.h) is today's implementation;
/// the platform's table (platform_drivers.h) picks the one a run gets.
///
/// Finding it: `ShareSheet::Of(engine)` (or `engine.GetSystem<ShareSheet>()`, nullptr when none
/// is installed).
class ShareSheet {
 public:
  virtual ~ShareSheet() = default;

  /// The engine's share sheet; stops the program with a message when none was installed.
  static ShareSheet& Of(Engine& engine);

  /// Shows the share; one launched while another is up replaces it.
  virtual void Launch(const ShareRequest& request) = 0;
  /// The sheet is up now.
  virtual bool showing() const = 0;
  /// Takes the sheet away, as the player's close does.
  virtual void Close() = 0;
};

}  // namespace engine
