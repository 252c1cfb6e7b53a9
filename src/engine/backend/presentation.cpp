#include "engine/backend/presentation.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "engine/core/engine.h"
#ifdef __EMSCRIPTEN__
#include "engine/backend/canvas_display.h"
#endif
#include "engine/core/log.h"
#include "engine/os/quiet_stderr.h"
#include "engine/render/camera.h"
#include "engine/ui/ui_event_system.h"

namespace engine {

namespace {

bool Set(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}

// A video driver asked for by name (SDL_VIDEODRIVER, or the hint): the user's choice stands.
bool DriverNamed() {
  const char* driver = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  return driver && *driver;
}

// Without a session to show a window in and without a driver asked for by name, SDL falls
// back to drivers that show nothing, and probing for a session prints the display libraries'
// complaints: there is no display to try.
bool NoSessionNamed() {
  return !DriverNamed() && !Set("DISPLAY") && !Set("WAYLAND_DISPLAY");
}

// Drivers that open windows nobody can see: only when asked for by name.
bool ShowsNothing(const char* driver) {
  const std::string_view d = driver ? driver : "";
  return d == "offscreen" || d == "dummy" || d == "evdev";
}

// F11, and Enter (either) with Alt: the desktop's keys for full screen.
bool FullscreenKey(const SDL_KeyboardEvent& k) {
  if (k.keysym.sym == SDLK_F11) return true;
  return (k.keysym.sym == SDLK_RETURN || k.keysym.sym == SDLK_KP_ENTER) &&
         (k.keysym.mod & KMOD_ALT) != 0;
}

// `wanted` moved and shrunk as needed so that it lies on a display, at least the minimum size;
// centred on the first display when it lies on none (a monitor since unplugged).
WindowPlacement OnADisplay(WindowPlacement p) {
  p.width = std::max(p.width, kMinWindowWidth);
  p.height = std::max(p.height, kMinWindowHeight);
  const int displays = SDL_GetNumVideoDisplays();
  SDL_Rect first{0, 0, 0, 0};
  for (int i = 0; i < displays; ++i) {
    SDL_Rect b;
    if (SDL_GetDisplayUsableBounds(i, &b) != 0 && SDL_GetDisplayBounds(i, &b) != 0) continue;
    if (i == 0) first = b;
    // Enough of the window on this display to take hold of it.
    const int overlapW = std::min(p.x + p.width, b.x + b.w) - std::max(p.x, b.x);
    const int overlapH = std::min(p.y + p.height, b.y + b.h) - std::max(p.y, b.y);
    if (overlapW >= 64 && overlapH >= 64) {
      p.width = std::min(p.width, std::max(b.w, kMinWindowWidth));
      p.height = std::min(p.height, std::max(b.h, kMinWindowHeight));
      return p;
    }
  }
  if (first.w > 0 && first.h > 0) {
    p.width = std::min(p.width, std::max(first.w, kMinWindowWidth));
    p.height = std::min(p.height, std::max(first.h, kMinWindowHeight));
  }
  p.x = SDL_WINDOWPOS_CENTERED;
  p.y = SDL_WINDOWPOS_CENTERED;
  return p;
}

// The window's size in pixels (larger than its size in points on a high-DPI display).
void PixelSize(SDL_Window* window, int* w, int* h) {
#if SDL_VERSION_ATLEAST(2, 26, 0)
  SDL_GetWindowSizeInPixels(window, w, h);
#else
  SDL_GetWindowSize(window, w, h);
#endif
}

// Whether the window's own surface is to show the pictures (as `wanted` says): where it has
// one the window's full pixel size. The picture is drawn in software, so handing its changed
// part to the window costs less than a texture upload and a draw of the whole window by the
// renderer, and it starts no GL. On the web the surface is copied to the page whole.
bool SurfaceShowsAll(SDL_Window* window, WindowPictures wanted) {
  if (wanted == WindowPictures::kRenderer || wanted == WindowPictures::kCanvas) return false;
#ifdef __EMSCRIPTEN__
  if (wanted == WindowPictures::kAuto) return false;
#endif
  int pw = 0, ph = 0, w = 0, h = 0;
  PixelSize(window, &pw, &ph);
  SDL_GetWindowSize(window, &w, &h);
  if (pw != w || ph != h) return false;  // the surface would have the points' size
  // Without a word from the user, SDL would open a GL context to choose between the
  // system's own framebuffer and one through a renderer: the system's, as the renderer's
  // texture is what this avoids.
  SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
  return SDL_GetWindowSurface(window) != nullptr;
}

}  // namespace

Result<void> CheckDisplay() {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (NoSessionNamed())
    return Fail("no display: set DISPLAY or WAYLAND_DISPLAY, or run with --headless");
  bool ready = false;
  {
    QuietStderr quiet;
    ready = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  }
  Result<void> shows = Ok();
  if (!ready)
    shows = Fail(std::string("no window (SDL video does not start: ") + SDL_GetError() +
                 "); run with --headless");
  else if (ShowsNothing(SDL_GetCurrentVideoDriver()) && !DriverNamed())
    shows = Fail(std::string("no display (SDL would use its '") + SDL_GetCurrentVideoDriver() +
                 "' driver); run with --headless");
  if (ready) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return shows;
}

namespace {

// The window's icon; SDL copies the pixels and never writes through this pointer.
void SetIcon(SDL_Window* window, const RgbaImage& image) {
  if (!image.valid()) return;
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<std::uint8_t*>(image.pixels.data()), image.width, image.height, 32,
      image.width * 4, SDL_PIXELFORMAT_RGBA32);
  if (icon) {
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
  }
}

// A renderer that waits for the display, on the GPU when there is one; nullptr when none.
SDL_Renderer* CreateRenderer(SDL_Window* window) {
  SDL_Renderer* r =
      SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!r) r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_PRESENTVSYNC);
  return r;
}

}  // namespace

PresentationSystem::PresentationSystem(Engine& engine, const PresentationOptions& options)
    : headless_(options.headless) {
  if (!StartVideo(options)) return;
  const int w = options.width > 0 ? options.width : 540;
  const int h = options.height > 0 ? options.height : 960;
  if (headless_) {
    headlessWidth_ = w;
    headlessHeight_ = h;
    frame_ = std::make_unique<OffscreenFrame>();
    error_.clear();
    UpdateArea(engine);
    return;
  }
  if (!OpenWindow(options, w, h)) return;
  if (!renderer_ && !onSurface_ && !canvas_) {
    error_ = std::string("no renderer: ") + SDL_GetError();
    return;
  }
  error_.clear();
  if (canvas_)
    frame_ = std::make_unique<OffscreenFrame>(canvas_.get());
  else if (onSurface_)
    frame_ = std::make_unique<OffscreenFrame>(window_);
  else
    frame_ = std::make_unique<OffscreenFrame>(renderer_);
  UpdateArea(engine);
}

bool PresentationSystem::StartVideo(const PresentationOptions& options) {
  // Signals are the runner's to handle (it turns them into a clean quit).
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (headless_) {
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
    SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_OVERRIDE);
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
  }
  if (!headless_ && NoSessionNamed()) {
    noDisplay_ = true;
    error_ = "no display";
    return false;
  }
  {
    // Probing drivers that are not there prints the display libraries' complaints.
    QuietStderr quiet;
    videoReady_ = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  }
  if (videoReady_ && (!headless_ || options.controllersWhenHeadless))
    controllers_ = std::make_unique<GameControllers>();
  if (!videoReady_) {
    error_ = std::string("SDL video does not start: ") + SDL_GetError();
    if (!headless_) return false;
  }
  if (!headless_ && ShowsNothing(SDL_GetCurrentVideoDriver()) && !DriverNamed()) {
    noDisplay_ = true;
    error_ =
        std::string("no display (SDL would use its '") + SDL_GetCurrentVideoDriver() + "' driver)";
    return false;
  }
  return true;
}

bool PresentationSystem::OpenWindow(const PresentationOptions& options, int w, int h) {
  const WindowPlacement at = OnADisplay(options.placement.value_or(
      WindowPlacement{SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h}));
  window_ = SDL_CreateWindow(options.title, at.x, at.y, at.width, at.height,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_SHOWN);
  if (!window_) {
    error_ = std::string("no window: ") + SDL_GetError();
    return false;
  }
  SetIcon(window_, options.icon);
  onSurface_ = SurfaceShowsAll(window_, options.pictures);
#ifdef __EMSCRIPTEN__
  if (options.pictures == WindowPictures::kCanvas || options.pictures == WindowPictures::kAuto) {
    int pw = 0, ph = 0;
    PixelSize(window_, &pw, &ph);
    std::string why;
    bool canvas = true;
    if (options.pictures == WindowPictures::kAuto)
      canvas = PagePicturesOnCanvas(pw, ph, &why);
    else
      why = "asked for";
    Log::Info("page: pictures through {}: {}", canvas ? "a 2D canvas" : "WebGL", why);
    if (canvas) canvas_ = std::make_unique<CanvasDisplay>();
  }
#endif
  if (!onSurface_ && !canvas_) renderer_ = CreateRenderer(window_);
  // After the renderer: making one may recreate the window (for OpenGL), which forgets it.
  SDL_SetWindowMinimumSize(window_, kMinWindowWidth, kMinWindowHeight);
  SDL_RendererInfo info;
  if (renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0)
    vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
  if (options.placement && !at.fullscreen) openedAt_ = SDL_Point{at.x, at.y};
  if ((renderer_ || onSurface_) && at.fullscreen) {
    windowed_ = at;
    windowed_->fullscreen = false;
    SetFullscreen(true);
  }
  return true;
}

PresentationSystem::~PresentationSystem() {
  frame_.reset();  // its texture belongs to the renderer; it shows on canvas_
  canvas_.reset();
  controllers_.reset();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  if (videoReady_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void PresentationSystem::UpdateArea(Engine& engine) {
  int pw = 0, ph = 0;
  glm::vec2 perPoint{1.f};
  if (headless_) {
    pw = headlessWidth_;
    ph = headlessHeight_;
  } else {
    if (canvas_) {
      const SDL_Point size = canvas_->size();
      pw = size.x;
      ph = size.y;
    } else if (onSurface_) {
      PixelSize(window_, &pw, &ph);
    } else {
      SDL_GetRendererOutputSize(renderer_, &pw, &ph);
    }
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    if (ww > 0 && wh > 0)
      perPoint = {static_cast<float>(pw) / static_cast<float>(ww),
                  static_cast<float>(ph) / static_cast<float>(wh)};
  }
  area_ = Letterbox(pw, ph);
  mapper_.SetArea(area_, {static_cast<float>(pw), static_cast<float>(ph)}, perPoint);
  // A minimised window keeps the last size, so nothing downstream divides by zero.
  if (!area_.empty()) engine.screen() = {area_.width, area_.height};
}

void PresentationSystem::PollEvents(Engine& engine) {
  if (!ok()) return;
  UpdateArea(engine);
  if (!videoReady_) return;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
      UpdateArea(engine);
    NoteDisplayEvent(e);
    if (openedAt_ && e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_MOVED) {
      // SDL places the window itself, without its frame, from here on.
      if (e.window.data1 != openedAt_->x || e.window.data2 != openedAt_->y)
        SDL_SetWindowPosition(window_, openedAt_->x, openedAt_->y);
      openedAt_.reset();
    }
    if (controllers_) controllers_->Handle(e);
    if (window_ && (e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) && FullscreenKey(e.key)) {
      if (e.type == SDL_KEYDOWN && !e.key.repeat) {
        SetFullscreen(!fullscreen());
        UpdateArea(engine);
        showAgain_ = true;
      }
      continue;
    }
    mapper_.Map(e, engine);
  }
  // A manager that has not moved the window within a second took it where it was asked.
  if (openedAt_ && ++framesSinceOpening_ > 60) openedAt_.reset();
}

void PresentationSystem::NoteDisplayEvent(const SDL_Event& e) {
  if (e.type == SDL_RENDER_DEVICE_RESET) {
    if (frame_) frame_->DisplayReset();
    showAgain_ = true;
    return;
  }
  if (e.type == SDL_RENDER_TARGETS_RESET) {
    showAgain_ = true;
    return;
  }
  if (e.type != SDL_WINDOWEVENT) return;
  switch (e.window.event) {
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_RESIZED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_FOCUS_GAINED:
    case SDL_WINDOWEVENT_FOCUS_LOST:
#if SDL_VERSION_ATLEAST(2, 0, 18)
    case SDL_WINDOWEVENT_DISPLAY_CHANGED:
#endif
      showAgain_ = true;
      break;
    default:
      break;
  }
}

void PresentationSystem::Render(Engine& engine) {
  if (!ok() || area_.empty()) return;
  if (!frame_->Record(engine, area_.width, area_.height)) return;
  if (headless_ && drawEveryFrame_) frame_->Rasterise();
}

void PresentationSystem::Present(Engine& engine) {
  if (!ok() || headless_) return;
  const SDL_Rect at{area_.x, area_.y, area_.width, area_.height};
  if (frame_->ChangedSinceShown(at) || showAgain_) {
    frame_->Show(at, showAgain_);
    if (renderer_) SDL_RenderPresent(renderer_);
    ++presented_;
    showAgain_ = false;
  }
#ifndef __EMSCRIPTEN__
  // Vsync, where there is any, only sets a floor on the frame's length: a virtual display
  // claims it and runs at its own rate, a fast monitor runs faster. The pacer holds the rate.
  // A page never waits: the browser's animation frames set its rate (AnimationFrameGate), and
  // a wait there, without threads, is a busy loop.
  pacer_.Wait(engine.time().targetFrameRate);
#else
  (void)engine;
#endif
}

bool PresentationSystem::fullscreen() const {
  return window_ &&
         (SDL_GetWindowFlags(window_) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP));
}

void PresentationSystem::SetFullscreen(bool on) {
  openedAt_.reset();  // moved by the player's own choice
  if (!window_ || on == fullscreen()) return;
  // The place to come back to, and to remember: a maximised window has none of its own.
  if (on) windowed_ = placement();
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    Log::Warn("the window cannot {} full screen: {}", on ? "go" : "leave", SDL_GetError());
    return;
  }
  // Back where it stood, also where the system would not put it back by itself.
  if (!on && windowed_) {
    SDL_SetWindowSize(window_, windowed_->width, windowed_->height);
    SDL_SetWindowPosition(window_, windowed_->x, windowed_->y);
  }
}

std::optional<WindowPlacement> PresentationSystem::placement() const {
  if (!window_) return std::nullopt;
  const Uint32 flags = SDL_GetWindowFlags(window_);
  if (flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) {
    if (!windowed_) return std::nullopt;
    WindowPlacement p = *windowed_;
    p.fullscreen = true;
    return p;
  }
  if (flags & (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED)) return std::nullopt;
  WindowPlacement p;
  SDL_GetWindowPosition(window_, &p.x, &p.y);
  SDL_GetWindowSize(window_, &p.width, &p.height);
  if (p.width <= 0 || p.height <= 0) return std::nullopt;
  return p;
}

std::size_t PresentationSystem::UnloadUnusedAssets(Engine&) {
  return frame_ ? frame_->DropUnusedRasters() : 0;
}

Result<RgbImage> PresentationSystem::Capture() const {
  if (!ok()) return Fail(error_.empty() ? "there is no renderer" : error_);
  return frame_->Capture();
}

PresentationSystem& InstallPresentation(Engine& engine, const PresentationOptions& options) {
  engine.headless = options.headless;
  auto& p = engine.AddSystem(std::make_unique<PresentationSystem>(engine, options));
  if (!p.ok() && options.headless) Log::Warn("the game runs without pictures: {}", p.error());
  engine.AddSystem(std::make_unique<UIEventSystem>(MainCameraWorldToGame));
  return p;
}

Result<RgbImage> CaptureFrame(Engine& engine) {
  auto* p = engine.GetSystem<PresentationSystem>();
  if (!p) return Fail("the engine has no presentation");
  return p->Capture();
}

Result<void> SaveScreenshot(Engine& engine, const std::filesystem::path& file) {
  Result<RgbImage> img = CaptureFrame(engine);
  if (!img) return img.failure();
  return SavePng(*img, file);
}

}  // namespace engine
