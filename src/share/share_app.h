#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/routine.h"

/// Shares a screenshot of the game with a short text pointing to the game's store page. It is
/// set off by being enabled: a share button shows the object that carries it, and the capture
/// at the end of that frame shows that object on top of the screen. The picture is written as
/// a PNG to the application's temporary cache folder and handed to the share sheet; the
/// routine then waits half a second before it would send it through an Android send intent in
/// a chooser.
///
/// The component hides its own object 0.3 s after every change of application focus, so that
/// the next press of the share button enables it again. A share sheet that takes the focus (as
/// the desktop's does, and a phone's) therefore ends the share before the intent: the object
/// is hidden 0.3 s after the focus went, inside the half-second wait, and the hiding ends the
/// routine. The intent is sent only where the sheet leaves the focus alone for that long. A share
/// is refused while one is running (`isProcessing`); hiding the object ends the running share and
/// clears the flag, so that a share cut short by the hiding never blocks the later ones.
class shareApp : public engine::Component {
 public:
  static constexpr const char* kFileName = "shared img.png";
  static constexpr const char* kSheetSubject = "Tap the square";
  static constexpr const char* kChooserTitle = "Share your high score";
  static constexpr const char* kMimeType = "image/png";
  static constexpr const char* kUriPrefix = "file://";
  /// Seconds of game time from the share sheet to the send intent.
  static constexpr float kIntentDelay = 0.5f;
  /// Seconds of game time from a focus change to the hiding of the object.
  static constexpr float kHideDelay = 0.3f;

  /// The last focus state the application reported to this component.
  bool isFocus = false;
  std::string shareSubject;
  std::string shareMessage;
  /// A share is running; a new one is refused meanwhile.
  bool isProcessing = false;

  /// Sets the subject and the text of the share, then starts it unless one is running.
  void OnShareButtonClick();
  /// The share itself: capture at the end of the frame, the PNG file, the share sheet, the
  /// send intent, then the wait for the focus to come back.
  engine::Routine ShareScreenshotInAnroid();

  /// The text of every share: the store page's address after a line of invitation.
  static std::string ShareMessage();

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnApplicationFocus(bool focus) override;

 private:
  void ShareScreenshot();
  engine::Routine waitForScreenChange();
  void SendIntent(const std::string& path);
  /// The frame just drawn as a PNG at `path` (empty: there is no cache folder); false, said
  /// once, when it is not written.
  bool WritePicture(const std::string& path);
};
