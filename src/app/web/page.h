#pragma once

#include <cstdint>
#include <filesystem>

#include "engine/backend/animation_frame_gate.h"
#include "engine/core/engine.h"

namespace vorlix::web {

/// The game in a web page: one engine, built as a player's run builds it, stepped by the
/// browser's animation frames on their real time, never waiting: below the display's rate,
/// the target frame rate lets frames pass (AnimationFrameGate). The store and the services profile
/// live in `folder` (the persistent one); each save there is stored into the browser after the
/// frame that made it.
class WebPage {
 public:
  explicit WebPage(const std::filesystem::path& folder);
  WebPage(const WebPage&) = delete;
  WebPage& operator=(const WebPage&) = delete;

  /// One animation frame at `nowMs` (the page's clock, in milliseconds): a frame of the game,
  /// unless the target frame rate lets this one pass. False once the game has
  /// quit: the engine is shut down and its saves stored; the page shows its farewell.
  bool Frame(double nowMs);
  /// The page went out of sight (another tab, the phone's home screen): the game pauses, its
  /// store is written and stored now, as a closed tab may follow without another word, and
  /// no frame is stepped until it is shown again; `hidden` false resumes it, its clock going
  /// on from where it stopped.
  void SetHidden(bool hidden);
  bool hidden() const { return hidden_; }
  /// The browser's back button or gesture: it closes a stand-in's screen on top (as its close
  /// button does), or else is the game's back key, held for one frame.
  void Back();

  engine::Engine& engine() { return engine_; }
  /// Frames stepped, and the milliseconds spent inside them (the page's share of each frame).
  long long frames() const { return frames_; }
  double frameMs() const { return frameMs_; }

 private:
  // Stores the folder into the browser when a file was written since the last look.
  void StoreChanges();

  // Asks the page to focus its text entry (a phone's keyboard) while a field has the focus.
  void FollowTextFocus();

  engine::Engine engine_;
  engine::AnimationFrameGate gate_;
  std::uint64_t fileChanges_ = 0;
  double lastMs_ = -1;
  long long frames_ = 0;
  double frameMs_ = 0;
  bool over_ = false;
  bool textFocus_ = false;
  bool hidden_ = false;
};

}  // namespace vorlix::web
