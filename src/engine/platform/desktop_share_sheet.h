#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/ref.h"
#include "engine/platform/modal_screen.h"
#include "engine/platform/platform_service.h"
#include "engine/platform/share_sheet.h"

namespace engine {

class Engine;
class SceneObject;
class Text;

/// What the share sheet did, queued for the main thread (the log's record; the game is told
/// nothing but the focus and pause notices around the sheet, as on a phone).
/// `Shared`, `Cancelled` and `Refused` end a share that the browser's own sheet took
/// (web_share_sheet.h).
/// `NotCopied`: a clipboard that answers later (the browser's) refused the text.
enum class ShareEvent {
  Copied,
  NotCopied,
  OpenedPicture,
  SavedPicture,
  Closed,
  Shared,
  Cancelled,
  Refused
};

/// The stand-in for the platform's share sheet (the first ShareSheet): on the desktop an in-game
/// panel over everything (a ModalScreen: focus lost and pause when it opens, resume and focus
/// gained when it closes) that shows the picture small, the subject and the text, and three
/// buttons:
///
/// - `shareCopyTextButton` "Copy text": the text to the clipboard through SDL;
/// - `shareOpenPictureButton` "Open picture": the PNG in the desktop's viewer through SDL's
///   open-URL call (Application::OpenURL of a file:// link); never in headless runs, where it
///   only logs;
/// - `shareCloseButton` "Close": the panel goes.
///
/// Finding it: `engine.GetSystem<DesktopShareSheet>()`; InstallPlatformStandIns (stand_ins.h)
/// adds it from its row of the platform's table. `Launch` opens the panel at once (its notices
/// arrive in the next frame); a launch while the panel is up replaces its content. A picture
/// that cannot be read shows as a grey frame with "no picture" and a log line. Every step is
/// logged ("share sheet: ...").
///
/// Tests replace the clipboard (`SetClipboardWriter`) and press the buttons by name.
class DesktopShareSheet : public PlatformService<ShareEvent>, public ShareSheet {
 public:
  using ClipboardWriter = std::function<bool(std::string_view text)>;

  DesktopShareSheet();
  ~DesktopShareSheet() override;

  void Launch(const ShareRequest& request) override;
  bool showing() const override { return screen_.isOpen(); }
  /// The request on the panel now (or the last one).
  const ShareRequest& request() const { return request_; }
  /// As its close button does.
  void Close() override;

  /// Replaces SDL's clipboard (tests); true when the text was taken.
  void SetClipboardWriter(ClipboardWriter writer) { clipboard_ = std::move(writer); }
  /// What the sheet did so far, as delivered (tests).
  const std::vector<ShareEvent>& history() const { return history_; }

  // EngineSystem.
  void Added(Engine& engine) override { engine_ = &engine; }
  /// The back key closes the panel when it is on top, as a phone's back closes its sheet.
  void AfterInput(Engine& engine) override;

 protected:
  /// The panel's middle button: its object's name and its label; OpenPicture is what it does
  /// with the picture (the desktop opens it in a viewer).
  struct PictureButton {
    const char* name;
    const char* label;
  };
  virtual PictureButton pictureButton() const { return {"shareOpenPictureButton", "Open picture"}; }
  virtual void OpenPicture();
  /// The "Copy text" button: the text to the clipboard, and the status line says what came of
  /// it (a clipboard that answers later says so when it has).
  virtual void CopyText();
  /// The panel's status line.
  void Say(std::string line);
  Engine* engine() const { return engine_; }

  void Deliver(Engine& engine, const ShareEvent& event) override;

 private:
  void Build();
  void AddPicture(SceneObject& sheet);
  void AddChoices(SceneObject& sheet);

  Engine* engine_ = nullptr;
  ShareRequest request_;
  ModalScreen screen_;
  Ref<SceneObject> sheet_;
  Ref<Text> status_;
  ClipboardWriter clipboard_;
  std::vector<ShareEvent> history_;
};

}  // namespace engine
