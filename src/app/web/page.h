#pragma once

#include <cstdint>
#include <filesystem>

#include "app/web/page_screen.h"
#include "app/web/save_mirror.h"
#include "engine/backend/animation_frame_gate.h"
#include "engine/core/engine.h"

namespace vorlix::web {

/// The game in a web page: one engine, built as a player's run builds it, stepped by the
/// browser's animation frames on their real time, never waiting: below the display's rate,
/// the target frame rate lets frames pass (AnimationFrameGate). The store and the services
/// profile live in `folder` (the persistent one). A reload may come at any moment, so every
/// change reaches the browser's storage at the end of the frame that made it: the store is saved
/// when its values changed, and a frame that wrote either file writes the mirror (save_mirror.h)
/// at once and stores the folder into IndexedDB in the background.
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
  /// A phone held sideways (the page shows "Turn your phone upright" over the game): the game
  /// pauses as when hidden, and goes on when it is upright again. Its store is not written
  /// for it: the page is still in sight.
  void SetSideways(bool sideways);
  /// The page does not step the game now (hidden or sideways).
  bool paused() const { return hidden_ || sideways_; }
  const PageScreen& screen() const { return screen_; }
  /// The browser's back button or gesture: it closes a stand-in's screen on top (as its close
  /// button does), or else is the game's back key, held for one frame.
  void Back();
  /// Another tab takes the game over: the game stops as at its quit (its store saved), and,
  /// when `store`, its last changes are stored first (not when the lock was taken from it:
  /// the other tab has begun on what was stored). No frame is stepped after it.
  void MoveAway(bool store);

  engine::Engine& engine() { return engine_; }
  /// Frames stepped, and the milliseconds spent inside them (the page's share of each frame).
  long long frames() const { return frames_; }
  double frameMs() const { return frameMs_; }

 private:
  // Saves the store when its values changed since its last save.
  void SaveChangedStore();
  // Mirrors the kept files and stores the folder into the browser when a file was written
  // since the last look.
  void StoreChanges();
  // Asks the browser (once) to keep the site's storage when a level has been won.
  void AskToKeepOnceWon();

  // Asks the page to focus its text entry (a phone's keyboard) while a field has the focus.
  void FollowTextFocus();
  // The game's pause follows a change of hidden_ or sideways_ (`was`: paused() before it).
  void PauseFollows(bool was);

  engine::Engine engine_;
  std::filesystem::path prefsFile_, servicesFile_;
  SaveMirror mirror_;
  engine::AnimationFrameGate gate_;
  std::uint64_t fileChanges_ = 0;        // the web driver's count of file writes at the last look
  unsigned long long savedChanges_ = 0;  // the store's change count at its last save
  bool keepAsked_ = false;               // the browser was asked to keep the storage
  double lastMs_ = -1;
  long long frames_ = 0;
  double frameMs_ = 0;
  bool over_ = false;
  bool textFocus_ = false;
  bool hidden_ = false;
  bool sideways_ = false;
  PageScreen screen_;
};

}  // namespace vorlix::web
