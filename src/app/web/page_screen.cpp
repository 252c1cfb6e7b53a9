/*
 * Carries two things from the engine to the page through EM_JS calls: whether the screen should
 * stay on, and the colours of the four bands. Follow compares each with what it last sent and
 * calls into JavaScript just when it differs, so it can run after every frame. The wish to stay on
 * is settled first, as it needs no presentation frame.
 */
#include "app/web/page_screen.h"

#include <emscripten.h>

#include "app/level_in_play.h"
#include "engine/backend/offscreen_frame.h"
#include "engine/backend/presentation.h"
#include "engine/core/engine.h"

namespace vorlix::web {

namespace {

// clang-format off
// The bands' colours (0xRRGGBB) as the page's CSS variables --vorlix-band-top and so on.
EM_JS(void, PaintBands, (int top, int bottom, int left, int right), {
  const css = function (c) { return '#' + (c >>> 0).toString(16).padStart(6, '0'); };
  const root = document.documentElement.style;
  root.setProperty('--vorlix-band-top', css(top));
  root.setProperty('--vorlix-band-bottom', css(bottom));
  root.setProperty('--vorlix-band-left', css(left));
  root.setProperty('--vorlix-band-right', css(right));
});
EM_JS(void, KeepScreenOn, (int on), {
  if (Module.vorlixKeepScreenOn) Module.vorlixKeepScreenOn(on !== 0);
});
// clang-format on

std::uint32_t Rgb(const SDL_Color& c) {
  // Red goes highest: r 255, g 128, b 0 gives 0xFF8000, which PaintBands writes as #ff8000.
  return (std::uint32_t(c.r) << 16) | (std::uint32_t(c.g) << 8) | std::uint32_t(c.b);
}

}  // namespace

void PageScreen::Follow(engine::Engine& engine, bool paused) {
  const bool keep = !paused && LevelInPlay(engine);
  if (keep != keepOn_) {
    keepOn_ = keep;
    KeepScreenOn(keep ? 1 : 0);
  }
  const auto* presentation = engine.GetSystem<engine::PresentationSystem>();
  const engine::OffscreenFrame* frame = presentation ? presentation->frame() : nullptr;
  if (!frame) return;
  const engine::OffscreenFrame::Bands& b = frame->shownBands();
  const std::uint32_t now[4] = {Rgb(b.top), Rgb(b.bottom), Rgb(b.left), Rgb(b.right)};
  // bands_ starts as four zeros, so without bandsSent_ a first set of black bands would pass for
  // unchanged and go unsent.
  if (bandsSent_ && now[0] == bands_[0] && now[1] == bands_[1] && now[2] == bands_[2] &&
      now[3] == bands_[3])
    return;
  bandsSent_ = true;
  for (int i = 0; i < 4; ++i) bands_[i] = now[i];
  PaintBands(static_cast<int>(now[0]), static_cast<int>(now[1]), static_cast<int>(now[2]),
             static_cast<int>(now[3]));
}

}  // namespace vorlix::web
