#pragma once

#include <cstdint>

namespace engine {
class Engine;
}

namespace vorlix::web {

/// What the game does with the phone's screen beyond its canvas, once a frame: the colours
/// of the bands go to the page (which paints them where the canvas does not reach, as in the
/// phone's safe-area insets around a camera hole), and the screen is kept on (the page's wake
/// lock) while a level is played (LevelInPlay) and the page is in sight. Paused, hidden, at
/// game over or anywhere else, the lock is let go.
class PageScreen {
 public:
  /// After a frame (or a pause): `paused` when the page does not step the game now.
  void Follow(engine::Engine& engine, bool paused);
  /// Whether the page was last asked to keep the screen on (tests of the page read it there).
  bool keepingOn() const { return keepOn_; }

 private:
  bool keepOn_ = false;
  bool bandsSent_ = false;
  std::uint32_t bands_[4] = {0, 0, 0, 0};
};

}  // namespace vorlix::web
