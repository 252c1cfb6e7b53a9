#pragma once

#include <cstdint>

#include "engine/platform/desktop_share_sheet.h"

namespace engine {

/// The share sheet of the web build: the phone's own sheet through the browser's Web Share
/// call, with the PNG as a file and the request's text, where the browser says it can share
/// that file (`navigator.canShare({files})`); everywhere else (a desktop browser, a browser
/// without file sharing) the in-game panel, whose picture button is `shareSavePictureButton`
/// "Save picture" (the PNG as a download of its file name) and whose "Copy text" writes to
/// the browser's clipboard.
///
/// While the browser's sheet is up the game has lost the focus and is paused, as under any
/// screen on top (ModalScreen): FocusLost and Pause are posted when it opens, Resume and
/// FocusGained when the browser settles the share (shared, cancelled or refused). A share the
/// browser refuses for another reason than the player's cancel (no user activation left, a
/// file it will not take) opens the in-game panel instead, so a share is never lost quietly.
/// A launch while the browser's sheet is still up is dropped with a log line (the browser
/// takes one share at a time).
///
/// Compiled for the web build only (web_share_sheet.cpp); the platform's table
/// (platform_drivers.cpp) puts it before the desktop's panel there.
class WebShareSheet : public DesktopShareSheet {
 public:
  WebShareSheet();
  ~WebShareSheet() override;

  void Launch(const ShareRequest& request) override;
  /// The browser's sheet or the in-game one is up.
  bool showing() const override { return browserSheet_ || DesktopShareSheet::showing(); }
  /// The browser's own sheet is up.
  bool browserSheetShowing() const { return browserSheet_; }

  /// From the page's script: how the browser's share ended (0 shared, 1 cancelled by the
  /// player, 2 refused). `token` names the share it answers; answers to an older one, or
  /// after the sheet is gone, are ignored.
  static void Settled(std::uint32_t token, int outcome);
  /// From the page's script: how the clipboard took the text of copy `token` (1 taken).
  static void Copied(std::uint32_t token, int taken);

 protected:
  PictureButton pictureButton() const override {
    return {"shareSavePictureButton", "Save picture"};
  }
  void OpenPicture() override;
  /// The browser's asynchronous clipboard answers later: "Copying the text..." until it has,
  /// then what it did (NotCopied when it refused).
  void CopyText() override;
  void Deliver(Engine& engine, const ShareEvent& event) override;

 private:
  void Finish(int outcome);

  bool browserSheet_ = false;
  std::uint32_t token_ = 0;
  std::uint32_t copyToken_ = 0;
  ShareRequest browserRequest_;
};

}  // namespace engine
