#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <SDL.h>

#include "engine/backend/frame_pacer.h"
#include "engine/backend/game_controllers.h"
#include "engine/backend/letterbox.h"
#include "engine/backend/offscreen_frame.h"
#include "engine/backend/sdl_event_mapper.h"
#include "engine/backend/window_placement.h"
#include "engine/core/engine_system.h"
#include "engine/render/rgb_image.h"
#include "engine/render/rgba_image.h"

namespace engine {

class Engine;
class SceneRenderer;

/// Where a window's pictures go: the picture is drawn in software either way.
enum class WindowPictures {
  /// The window's own surface where it has one at the window's full pixel size (not on the
  /// web, whose surface is copied whole), else a texture on the window's renderer.
  kAuto,
  /// The window's own surface: only the part of the window that changed is updated.
  kWindowSurface,
  /// A texture on the window's renderer: the whole window is drawn and presented.
  kRenderer,
  /// The page's canvas through a 2D context, only the changed parts put (web only;
  /// CanvasDisplay). On the web kAuto chooses between this and kRenderer at start-up
  /// (PagePicturesOnCanvas) and logs why.
  kCanvas,
};

struct PresentationOptions {
  /// No window: the frame is drawn into offscreen pixels of width x height.
  bool headless = false;
  /// The window's first size (in window points), or the offscreen target's size.
  int width = 540;
  int height = 960;
  const char* title = "Vorlix";
  /// The window's icon (none: the system's).
  RgbaImage icon{};
  /// Where the window opens and how big (window points), as a previous run left it; kept on a
  /// display and within the minimum size. None: `width` x `height`, centred.
  std::optional<WindowPlacement> placement{};
  /// Game controllers are read in a window; headless only when asked (a test's virtual pad),
  /// so that a pad at hand never steers a scripted run.
  bool controllersWhenHeadless = false;
  /// How a window is given its pictures (see PresentationSystem).
  WindowPictures pictures = WindowPictures::kAuto;
};

/// The smallest window, in points: the game area never gets below this.
inline constexpr int kMinWindowWidth = 270;
inline constexpr int kMinWindowHeight = 480;

/// The SDL backend as an engine system: SDL events into the input state (phase 1), drawing
/// the frame (phase 11), showing it (phase 13), and reading it back for screenshots.
///
/// Windowed: a resizable, high-DPI window of at least kMinWindowWidth x kMinWindowHeight
/// points with the game area letterboxed at any size. Every frame of a desktop window is paced
/// to the target frame rate, whether or not the display's vsync holds it there (under a
/// virtual display vsync is claimed and runs fast, without one nothing waits at all); a page
/// is not paced here, its caller lets animation frames pass instead (AnimationFrameGate). A window
/// needs a display: without one (no X or Wayland session and no video driver asked for, or only a
/// driver that shows nothing) `ok()` is false and `noDisplay()` true. Headless: no window is
/// shown and no sound device opened; the video and render drivers are pinned to "dummy" and
/// "software". Either way the game area is drawn in software (OffscreenFrame), so pictures are
/// the same on every machine; headless, a frame is drawn only when it is captured (or with
/// SetDrawEveryFrame). engine.screen() follows the game area's size in pixels.
///
/// A window is given a new picture only when there is something new to see: the frame's
/// pixels or the game area changed, or the window was exposed, shown, restored, resized, moved
/// to another display or gained or lost focus (the system may have drawn over it), or the
/// renderer was reset. A still screen presents nothing, so it costs only the frame's update,
/// its recording and the pacer's sleep. On the window's own surface (WindowPictures) only the
/// part of the window whose pixels changed is updated, and nothing of the window's renderer
/// (nor of the display's GL) is started.
class PresentationSystem : public EngineSystem {
 public:
  /// Opens SDL; on failure `ok()` is false, `error()` says why, and every phase does nothing.
  PresentationSystem(Engine& engine, const PresentationOptions& options);
  ~PresentationSystem() override;
  PresentationSystem(const PresentationSystem&) = delete;
  PresentationSystem& operator=(const PresentationSystem&) = delete;

  bool ok() const {
    return headless_ ? frame_ != nullptr : renderer_ != nullptr || onSurface_ || canvas_;
  }
  /// The page's pictures go through its 2D canvas (WindowPictures::kCanvas).
  bool onCanvas() const { return canvas_ != nullptr; }
  /// The window's pictures go to its own surface (WindowPictures), not to a renderer.
  bool onWindowSurface() const { return onSurface_; }
  const std::string& error() const { return error_; }
  bool headless() const { return headless_; }
  bool vsync() const { return vsync_; }
  /// Windowed, with no display to show a window on.
  bool noDisplay() const { return noDisplay_; }
  SDL_Window* window() const { return window_; }
  /// Where the window is and how big, to open it there next time; nothing headless, and while
  /// it is maximised or minimised (its own size is not known then). In full screen: where it
  /// stood before, marked full screen.
  std::optional<WindowPlacement> placement() const;
  /// The window fills its display. F11 and Alt+Enter switch it (the game never sees those
  /// keys); so does this. Nothing headless.
  bool fullscreen() const;
  void SetFullscreen(bool on);
  /// Replaces the pacer (tests give one with their own clock).
  void SetPacer(FramePacer pacer) { pacer_ = std::move(pacer); }
  const GameRect& gameArea() const { return area_; }
  /// How many pictures the window has been given (presents), since it opened.
  std::int64_t presentedFrames() const { return presented_; }

  void PollEvents(Engine& engine) override;
  void Render(Engine& engine) override;
  void Present(Engine& engine) override;
  /// The cached rasters of texts and shapes and the pictures that the frames on hand do not
  /// use (OffscreenFrame::DropUnusedRasters).
  std::size_t UnloadUnusedAssets(Engine& engine) override;

  /// The game area of the frame drawn last, 8 bits a channel.
  Result<RgbImage> Capture() const;
  /// Headless: draw every frame, not only those captured (benchmarks measure the drawing).
  void SetDrawEveryFrame(bool on) { drawEveryFrame_ = on; }
  /// Every frame drawn is drawn whole, never only where it changed (benchmarks).
  void SetRedrawWhole(bool on) {
    if (frame_) frame_->SetRedrawWhole(on);
  }

  /// Maps one event as PollEvents would (tests push events through SDL or call this).
  void HandleEvent(const SDL_Event& event, Engine& engine) {
    NoteDisplayEvent(event);
    mapper_.Map(event, engine);
  }

  const SceneRenderer* sceneRenderer() const { return frame_ ? frame_->scene() : nullptr; }
  const OffscreenFrame* frame() const { return frame_.get(); }
  /// The game controllers read, or nullptr.
  const GameControllers* controllers() const { return controllers_.get(); }

 private:
  // The constructor's steps: SDL's video (false: the system stops here, error_ says why), and
  // the window with what shows its pictures (false: no window).
  bool StartVideo(const PresentationOptions& options);
  bool OpenWindow(const PresentationOptions& options, int w, int h);
  void UpdateArea(Engine& engine);
  /// Notes the window events after which the window must be given its picture again.
  void NoteDisplayEvent(const SDL_Event& e);

  bool headless_;
  bool videoReady_ = false;
  bool vsync_ = false;
  bool drawEveryFrame_ = false;
  bool noDisplay_ = false;
  bool showAgain_ = false;  // the window lost or may have lost what it was shown
  std::int64_t presented_ = 0;
  std::string error_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;  // the window's, unless its surface shows the pictures
  bool onSurface_ = false;
  std::unique_ptr<PartsDisplay> canvas_;  // the page's 2D canvas, when it shows the pictures
  int headlessWidth_ = 0, headlessHeight_ = 0;
  std::unique_ptr<OffscreenFrame> frame_;
  std::unique_ptr<GameControllers> controllers_;  // after video: its events need the pump
  SdlEventMapper mapper_;
  FramePacer pacer_;
  GameRect area_;
  std::optional<WindowPlacement> windowed_;  // where the window stood before full screen
  // Where a remembered window was asked to open, until the window manager first moves it. A
  // manager that puts the frame, not the window, at the asked place would otherwise let the
  // window creep down by its title bar every run.
  std::optional<SDL_Point> openedAt_;
  int framesSinceOpening_ = 0;
};

/// Adds the presentation to an engine: the SDL backend, then the UI's input pass (clicks,
/// text fields). Sets engine.screen() to the game area's size and engine.headless. Returns the
/// backend. When a headless backend cannot start, the reason is logged and the game runs
/// without pictures; a window that cannot open is the caller's to report (see ok()).
PresentationSystem& InstallPresentation(Engine& engine, const PresentationOptions& options);

/// Screen capture: the game area of the frame drawn in this frame (call it after the render
/// phase, e.g. from a routine waiting for the end of the frame), as 24-bit RGB.
Result<RgbImage> CaptureFrame(Engine& engine);

/// Done when a window can be shown here, else a failure saying why: no session named (neither
/// DISPLAY nor WAYLAND_DISPLAY, no driver asked for), SDL's video not starting, or only a
/// driver that shows nothing. Asked before a windowed run touches any file; starts SDL's video
/// for the question and stops it again.
Result<void> CheckDisplay();

/// CaptureFrame, written as a PNG file (folders are not created). A failure with the reason
/// when there is no frame or the file cannot be written.
Result<void> SaveScreenshot(Engine& engine, const std::filesystem::path& file);

}  // namespace engine
