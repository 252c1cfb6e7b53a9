#include "engine/backend/presentation.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/ui/ui_event_system.h"

namespace engine {

PresentationSystem::PresentationSystem(Engine& engine, const PresentationOptions& options)
    : headless_(options.headless) {
  // Signals are the runner's to handle (it turns them into a clean quit).
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (headless_) {
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
    SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_OVERRIDE);
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
  }
  videoReady_ = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  if (!videoReady_) {
    error_ = std::string("SDL video does not start: ") + SDL_GetError();
    if (!headless_) return;
  }
  const int w = options.width > 0 ? options.width : 540;
  const int h = options.height > 0 ? options.height : 960;
  if (headless_) {
    headlessWidth_ = w;
    headlessHeight_ = h;
    frame_ = std::make_unique<OffscreenFrame>();
    error_.clear();
    UpdateArea(engine);
    return;
  } else {
    window_ = SDL_CreateWindow(options.title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_SHOWN);
    if (!window_) {
      error_ = std::string("no window: ") + SDL_GetError();
      return;
    }
    SDL_SetWindowMinimumSize(window_, 90, 160);
    renderer_ =
        SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    SDL_RendererInfo info;
    if (renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0)
      vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
  }
  if (!renderer_) {
    error_ = std::string("no renderer: ") + SDL_GetError();
    return;
  }
  error_.clear();
  frame_ = std::make_unique<OffscreenFrame>(renderer_);
  UpdateArea(engine);
}

PresentationSystem::~PresentationSystem() {
  frame_.reset();  // its texture belongs to the renderer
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
    SDL_GetRendererOutputSize(renderer_, &pw, &ph);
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
    mapper_.Map(e, engine);
  }
}

void PresentationSystem::Render(Engine& engine) {
  if (!ok() || area_.empty()) return;
  if (!frame_->Record(engine, area_.width, area_.height)) return;
  if (headless_ && drawEveryFrame_) frame_->Rasterise();
}

void PresentationSystem::Present(Engine& engine) {
  if (!ok() || headless_) return;
  frame_->Show({area_.x, area_.y, area_.width, area_.height});
  SDL_RenderPresent(renderer_);
  if (!vsync_) pacer_.Wait(engine.time().targetFrameRate);
}

std::optional<RgbImage> PresentationSystem::Capture(std::string* error) const {
  if (!ok()) {
    if (error) *error = error_.empty() ? "there is no renderer" : error_;
    return std::nullopt;
  }
  return frame_->Capture(error);
}

PresentationSystem& InstallPresentation(Engine& engine, const PresentationOptions& options) {
  engine.headless = options.headless;
  auto& p = engine.AddSystem(std::make_unique<PresentationSystem>(engine, options));
  if (!p.ok()) Log::Info("the game runs without pictures: {}", p.error());
  engine.AddSystem(std::make_unique<UIEventSystem>(MainCameraWorldToGame));
  return p;
}

std::optional<RgbImage> CaptureFrame(Engine& engine, std::string* error) {
  auto* p = engine.GetSystem<PresentationSystem>();
  if (!p) {
    if (error) *error = "the engine has no presentation";
    return std::nullopt;
  }
  return p->Capture(error);
}

bool SaveScreenshot(Engine& engine, const std::filesystem::path& file, std::string* error) {
  auto img = CaptureFrame(engine, error);
  return img && SavePng(*img, file, error);
}

}  // namespace engine
