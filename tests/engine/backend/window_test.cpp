// The window, under SDL's dummy video driver (named in the tests' environment): its pacing,
// its minimum size and where it opens; and the file that remembers its placement.

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>

#include <SDL.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/backend/presentation.h"
#include "engine/backend/window_placement.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/input_state.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "expected_bands.h"
#include "support/temp_folder.h"

namespace engine {

void PrintTo(const WindowPlacement& p, std::ostream* os) {
  *os << p.width << "x" << p.height << " at " << p.x << ", " << p.y
      << (p.fullscreen ? ", full screen" : "");
}

namespace {

namespace fs = std::filesystem;
using Clock = FramePacer::Clock;

// A window under the dummy driver, which opens windows nobody sees and whose software
// renderer claims vsync but never waits for anything: like a virtual display, only more so.
class WindowTest : public ::testing::Test {
 protected:
  PresentationSystem& Open(PresentationOptions options = {false, 540, 960}) {
    PresentationSystem& p = InstallPresentation(engine, options);
    EXPECT_TRUE(p.ok()) << p.error();
    return p;
  }
  Engine engine;
};

// The loop never runs faster than the target frame rate, whatever the renderer says about
// vsync: every frame waits on the pacer (here on a clock that moves only when slept on).
TEST_F(WindowTest, FramesArePacedToTheTargetRateWhateverVsyncSays) {
  PresentationSystem& p = Open();
  ASSERT_TRUE(p.ok());
  Clock::time_point now{};
  p.SetPacer(FramePacer([&] { return now += std::chrono::microseconds(50); },
                        [&](Clock::duration d) { now += d; }));
  engine.time().targetFrameRate = 60;
  const Clock::time_point start = now;
  constexpr int kFrames = 30;
  for (int i = 0; i < kFrames; ++i) engine.Frame(1.0 / 60.0);
  const double seconds = std::chrono::duration<double>(now - start).count();
  EXPECT_GE(seconds, (kFrames - 1) / 60.0) << "vsync claimed: " << p.vsync();
  EXPECT_LT(seconds, (kFrames + 1) / 60.0);
}

// On the window's own surface and through the renderer alike.
class WindowPicturesTest : public WindowTest, public ::testing::WithParamInterface<WindowPictures> {
 protected:
  // Where the window's pictures go on its own surface: every pixel of it is what it should
  // show (the frame's pixels in the game area, and around it bands of the colour of the
  // frame's edge they adjoin).
  ::testing::AssertionResult SurfaceShowsTheFrame(PresentationSystem& p) {
    if (!p.onWindowSurface()) return ::testing::AssertionSuccess();
    auto img = CaptureFrame(engine);
    if (!img) return ::testing::AssertionFailure() << img.error();
    SDL_Surface* s = SDL_GetWindowSurface(p.window());
    if (!s) return ::testing::AssertionFailure() << SDL_GetError();
    const GameRect& a = p.gameArea();
    const testing::ExpectedBands expected(*img, a.x, a.y);
    for (int y = 0; y < s->h; ++y)
      for (int x = 0; x < s->w; ++x) {
        const Uint32 want = expected.At(x, y);
        const Uint32 got = static_cast<const Uint32*>(s->pixels)[y * s->pitch / 4 + x] & 0xFFFFFFu;
        if (got != want)
          return ::testing::AssertionFailure()
                 << "at (" << x << "," << y << ") shown " << std::hex << got << " drawn " << want;
      }
    return ::testing::AssertionSuccess();
  }
};

// A still screen gives the window no new picture once it has been shown; anything after
// which the window may not hold its picture any more (exposed, resized, moved to another
// display, focus gained or lost, the renderer reset) brings one present, and so does a change
// of the picture itself.
TEST_P(WindowPicturesTest, AStillScreenPresentsOnlyWhenThereIsSomethingNewToShow) {
  PresentationOptions options{false, 540, 960};
  options.pictures = GetParam();
  PresentationSystem& p = Open(options);
  ASSERT_TRUE(p.ok());
  EXPECT_EQ(p.onWindowSurface(), GetParam() == WindowPictures::kWindowSurface);
  Clock::time_point now{};
  p.SetPacer(FramePacer([&] { return now += std::chrono::microseconds(50); },
                        [&](Clock::duration d) { now += d; }));
  SceneObject& cam = engine.CreateObject("Main Camera");
  cam.transform().SetPosition({0.f, 0.f, -10.f});
  Camera& camera = cam.AddComponent<Camera>();
  camera.SetBackgroundColor({0.9f, 0.9f, 0.9f, 1.f});
  auto step = [&](int frames) {
    for (int i = 0; i < frames; ++i) engine.Frame(1.0 / 60.0);
  };
  step(5);  // the window's own events of opening
  const std::int64_t settled = p.presentedFrames();
  EXPECT_GE(settled, 1);
  step(30);
  EXPECT_EQ(p.presentedFrames(), settled) << "a still screen presents nothing";

  const Uint32 id = SDL_GetWindowID(p.window());
  auto windowEvent = [&](Uint8 what) {
    return [&, what] {
      SDL_Event e{};
      e.type = SDL_WINDOWEVENT;
      e.window.windowID = id;
      e.window.event = what;
      SDL_PushEvent(&e);
    };
  };
  auto plainEvent = [&](Uint32 type) {
    return [type] {
      SDL_Event e{};
      e.type = type;
      SDL_PushEvent(&e);
    };
  };
  struct Case {
    const char* name;
    std::function<void()> act;
  };
  const Case cases[] = {
      {"exposed", windowEvent(SDL_WINDOWEVENT_EXPOSED)},
      {"focus gained", windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)},
      {"focus lost", windowEvent(SDL_WINDOWEVENT_FOCUS_LOST)},
      {"moved to another display", windowEvent(SDL_WINDOWEVENT_DISPLAY_CHANGED)},
      {"restored", windowEvent(SDL_WINDOWEVENT_RESTORED)},
      {"render targets reset", plainEvent(SDL_RENDER_TARGETS_RESET)},
      {"render device reset", plainEvent(SDL_RENDER_DEVICE_RESET)},
      {"resized", [&] { SDL_SetWindowSize(p.window(), 600, 900); }},
      {"the picture changed",
       [&] {
         camera.SetBackgroundColor({0.2f, 0.5f, 0.3f, 1.f});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::int64_t before = p.presentedFrames();
    c.act();
    step(1);
    EXPECT_EQ(p.presentedFrames(), before + 1);
    EXPECT_TRUE(SurfaceShowsTheFrame(p));
    step(10);
    EXPECT_EQ(p.presentedFrames(), before + 1) << "still again";
  }

  // A disc turning and moving under an opaque panel is redrawn, but nothing on screen changes.
  SceneObject& disc = engine.CreateObject("Disc");
  auto& discShape = disc.AddComponent<SpriteRenderer>();
  discShape.size = {2.f, 2.f};
  discShape.SetColor({0.1f, 0.1f, 0.1f, 1.f});
  SceneObject& panel = engine.CreateObject("Panel");
  auto& panelShape = panel.AddComponent<SpriteRenderer>();
  panelShape.shape = Shape::RoundedRectangle;
  panelShape.size = {5.f, 5.f};
  panelShape.cornerRadius = 0.5f;
  panelShape.sortingOrder = 1;
  panelShape.SetColor({1.f, 1.f, 1.f, 1.f});
  step(2);
  const std::int64_t covered = p.presentedFrames();
  for (int i = 0; i < 20; ++i) {
    disc.transform().SetPosition({0.05f * static_cast<float>(i), 0.f, 0.f});
    step(1);
  }
  EXPECT_EQ(p.presentedFrames(), covered) << "what changed under the panel does not show";
  disc.transform().SetPosition({3.2f, 0.f, 0.f});  // out from under it
  step(1);
  EXPECT_EQ(p.presentedFrames(), covered + 1);
  EXPECT_TRUE(SurfaceShowsTheFrame(p));
}

INSTANTIATE_TEST_SUITE_P(Pictures, WindowPicturesTest,
                         ::testing::Values(WindowPictures::kWindowSurface,
                                           WindowPictures::kRenderer),
                         [](const ::testing::TestParamInfo<WindowPictures>& info) {
                           return info.param == WindowPictures::kRenderer ? "Renderer"
                                                                          : "WindowSurface";
                         });

// The window never gets smaller than 270 x 480 points, so neither does the game area.
TEST_F(WindowTest, TheWindowKeepsItsMinimumSize) {
  PresentationSystem& p = Open();
  ASSERT_TRUE(p.ok());
  int w = 0, h = 0;
  SDL_GetWindowMinimumSize(p.window(), &w, &h);
  EXPECT_EQ(w, kMinWindowWidth);
  EXPECT_EQ(h, kMinWindowHeight);
  SDL_SetWindowSize(p.window(), 100, 120);
  engine.Frame(1.0 / 60.0);
  EXPECT_GE(engine.screen().width, 270);
  EXPECT_GE(engine.screen().height, 480);
}

// A saved placement is where the window opens; one too small is grown to the minimum; one on
// no display (a monitor since unplugged) is brought back onto one.
TEST_F(WindowTest, TheWindowOpensWhereItWasLeft) {
  PresentationOptions options{false, 540, 960};
  options.placement = WindowPlacement{40, 30, 400, 700};  // the dummy display is 1024x768
  PresentationSystem& p = Open(options);
  ASSERT_TRUE(p.ok());
  EXPECT_EQ(p.placement(), (WindowPlacement{40, 30, 400, 700}));

  // A window manager that puts its frame there moves the window down by the title bar: the
  // window goes back once, and a move of the player's after that stays.
  auto moved = [&](int x, int y) {
    SDL_SetWindowPosition(p.window(), x, y);
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_MOVED;
    e.window.windowID = SDL_GetWindowID(p.window());
    e.window.data1 = x;
    e.window.data2 = y;
    SDL_PushEvent(&e);
    engine.Frame(1.0 / 60.0);
  };
  moved(41, 50);
  EXPECT_EQ(p.placement(), (WindowPlacement{40, 30, 400, 700}));
  moved(60, 70);
  EXPECT_EQ(p.placement(), (WindowPlacement{60, 70, 400, 700}));
}

// F11 and Alt+Enter switch the window into full screen and out again; the game never sees
// those keys, and a plain Enter still reaches it. In full screen the window remembers where
// it stood, marked full screen; out of it, it stands there again.
TEST_F(WindowTest, F11AndAltEnterSwitchFullScreenAndTheWindowRemembersIt) {
  PresentationOptions options{false, 540, 960};
  options.placement = WindowPlacement{40, 30, 400, 700};
  PresentationSystem& p = Open(options);
  ASSERT_TRUE(p.ok());
  auto key = [&](SDL_Keycode sym, Uint16 mod) {
    for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
      SDL_Event e{};
      e.type = type;
      e.key.windowID = SDL_GetWindowID(p.window());
      e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
      e.key.keysym.sym = sym;
      e.key.keysym.scancode = SDL_GetScancodeFromKey(sym);
      e.key.keysym.mod = mod;
      SDL_PushEvent(&e);
      engine.Frame(1.0 / 60.0);
      if (type == SDL_KEYDOWN) {
        EXPECT_EQ(engine.input().GetKey(Key::Return), sym == SDLK_RETURN && mod == KMOD_NONE);
      }
    }
  };
  struct Press {
    const char* name;
    SDL_Keycode sym;
    Uint16 mod;
    bool fullscreen;
  } presses[] = {{"F11", SDLK_F11, KMOD_NONE, true},
                 {"F11 again", SDLK_F11, KMOD_NONE, false},
                 {"Alt+Enter", SDLK_RETURN, KMOD_LALT, true},
                 {"Enter alone", SDLK_RETURN, KMOD_NONE, true},
                 {"Alt+Enter on the keypad", SDLK_KP_ENTER, KMOD_RALT, false}};
  for (const Press& press : presses) {
    SCOPED_TRACE(press.name);
    key(press.sym, press.mod);
    EXPECT_EQ(p.fullscreen(), press.fullscreen);
    EXPECT_EQ(p.placement(), (WindowPlacement{40, 30, 400, 700, press.fullscreen}));
  }
}

// A window left in full screen opens in full screen, and leaves it for where it stood.
TEST_F(WindowTest, AWindowLeftInFullScreenOpensInFullScreen) {
  PresentationOptions options{false, 540, 960};
  options.placement = WindowPlacement{40, 30, 400, 700, true};
  PresentationSystem& p = Open(options);
  ASSERT_TRUE(p.ok());
  EXPECT_TRUE(p.fullscreen());
  EXPECT_EQ(p.placement(), (WindowPlacement{40, 30, 400, 700, true}));
  p.SetFullscreen(false);
  engine.Frame(1.0 / 60.0);
  EXPECT_EQ(p.placement(), (WindowPlacement{40, 30, 400, 700, false}));
}

TEST(WindowPlacementTest, TooSmallOrOffEveryDisplayIsMendedOnOpening) {
  struct Case {
    const char* name;
    WindowPlacement saved;
  } cases[] = {{"too small", {40, 30, 100, 100}}, {"far off", {50000, 50000, 500, 800}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine engine;
    PresentationOptions options{false, 540, 960};
    options.placement = c.saved;
    PresentationSystem& p = InstallPresentation(engine, options);
    ASSERT_TRUE(p.ok()) << p.error();
    const WindowPlacement got = p.placement().value_or(WindowPlacement{});
    EXPECT_GE(got.width, kMinWindowWidth);
    EXPECT_GE(got.height, kMinWindowHeight);
    SDL_Rect display;
    ASSERT_EQ(SDL_GetDisplayBounds(0, &display), 0) << SDL_GetError();
    EXPECT_LT(got.x, display.x + display.w);
    EXPECT_LT(got.y, display.y + display.h);
  }
}

// The placement file beside the store: written whole, read back the same; anything else in
// its place (missing, garbage, a wrong shape) reads as nothing.
TEST(WindowPlacementTest, TheFileBesideTheStoreReadsBackWhatWasSaved) {
  vorlix_test::TempFolder dir;
  const fs::path file = WindowPlacementFile(dir / "prefs.json");
  EXPECT_EQ(file, dir / "prefs.window.json");
  EXPECT_FALSE(LoadWindowPlacement(file).has_value());

  ASSERT_TRUE(SaveWindowPlacement(file, {-20, 35, 640, 1000}));
  EXPECT_EQ(LoadWindowPlacement(file), (WindowPlacement{-20, 35, 640, 1000}));
  ASSERT_TRUE(SaveWindowPlacement(file, {-20, 35, 640, 1000, true}));
  EXPECT_EQ(LoadWindowPlacement(file), (WindowPlacement{-20, 35, 640, 1000, true}));
  // A file from before full screen was remembered reads as windowed.
  std::ofstream(file) << R"({"x": 1, "y": 2, "width": 300, "height": 500})";
  EXPECT_EQ(LoadWindowPlacement(file), (WindowPlacement{1, 2, 300, 500, false}));

  for (const char* text : {"not json", "[1, 2]", R"({"x": 1, "y": 2, "width": 3})",
                           R"({"x": 1, "y": 2, "width": 0, "height": 4})",
                           R"({"x": "1", "y": 2, "width": 3, "height": 4})",
                           R"({"x": 1, "y": 2, "width": 3, "height": 4, "fullscreen": 1})"}) {
    std::ofstream(file) << text;
    EXPECT_FALSE(LoadWindowPlacement(file).has_value()) << text;
  }
}

int Said(const Log::Capture& log, std::string_view part) {
  int n = 0;
  for (const std::string& line : log.lines()) n += line.find(part) != std::string::npos;
  return n;
}

// The window file is kept as the store is: a FIFO or a device is neither waited on nor read
// nor replaced; a bad or doubled file is said once and set aside, never silently overwritten.
TEST(WindowPlacementTest, ABadWindowFileIsSaidAndSetAsideAndNoOtherKindIsRead) {
  const char* bad[] = {"not json", R"({"x": 1, "y": 2, "width": 3})",
                       R"({"x": 1, "y": 2, "width": 300, "height": 400, "x": 5})",
                       R"({"x": 18446744073709551615, "y": 2, "width": 300, "height": 400})"};
  for (const char* text : bad) {
    SCOPED_TRACE(text);
    vorlix_test::TempFolder dir;
    const fs::path file = dir.Write("prefs.window.json", text);
    Log::Capture log;
    EXPECT_FALSE(LoadWindowPlacement(file).has_value());
    EXPECT_EQ(Said(log, "moved aside to"), 1) << ::testing::PrintToString(log.lines());
    EXPECT_FALSE(fs::exists(file));
    ASSERT_TRUE(SaveWindowPlacement(file, {1, 2, 300, 400}));
    int kept = 0;
    for (const auto& e : fs::directory_iterator(dir.path()))
      kept += vorlix_test::TempFolder::Read(e.path()) == text;
    EXPECT_EQ(kept, 1) << "the bad file is kept aside";
  }
  vorlix_test::TempFolder dir;
  ASSERT_EQ(::mkfifo((dir / "fifo.json").c_str(), 0644), 0);
  fs::create_symlink("/dev/zero", dir / "zero.json");
  for (const char* name : {"fifo.json", "zero.json"}) {
    SCOPED_TRACE(name);
    const auto before = dir.Listing();
    Log::Capture log;
    EXPECT_FALSE(LoadWindowPlacement(dir / name).has_value());
    EXPECT_EQ(Said(log, name), 1) << ::testing::PrintToString(log.lines());
    EXPECT_EQ(dir.Listing(), before);
  }
}

// The save goes through a fresh private temporary: a link planted at a temporary's name is
// never written through, and what was there before stays.
TEST(WindowPlacementTest, TheSaveNeverWritesThroughALink) {
  vorlix_test::TempFolder dir;
  const fs::path victim = dir.Write("victim", "precious");
  const fs::path file = dir / "prefs.window.json";
  for (const std::string& suffix : {std::string(".tmp"), ".tmp-" + std::to_string(::getpid())})
    fs::create_symlink(victim, dir / ("prefs.window.json" + suffix));
  ASSERT_TRUE(SaveWindowPlacement(file, {1, 2, 300, 400}));
  EXPECT_EQ(vorlix_test::TempFolder::Read(victim), "precious");
  EXPECT_EQ(LoadWindowPlacement(file), (WindowPlacement{1, 2, 300, 400}));
  struct stat st {};
  ASSERT_EQ(::lstat(file.c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_mode & 077, 0u) << "private to its owner";
}

}  // namespace
}  // namespace engine
