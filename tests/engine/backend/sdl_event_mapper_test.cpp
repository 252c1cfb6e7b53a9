#include "engine/backend/sdl_event_mapper.h"

#include <gtest/gtest.h>

#include "engine/backend/presentation.h"
#include "engine/core/engine.h"
#include "engine/input/input_state.h"
#include "engine/platform/application.h"

namespace engine {
namespace {

SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x, float y, SDL_TouchID touch = 7) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.touchId = touch;
  e.tfinger.fingerId = finger;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

SDL_Event MouseButton(Uint32 type, int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  e.button.which = which;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = x;
  e.button.y = y;
  return e;
}

SDL_Event Key(Uint32 type, SDL_Scancode code) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.scancode = code;
  return e;
}

SDL_Event Window(Uint8 event) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = event;
  return e;
}

// A 540x1200 window: the game area is rows 120..1079.
class SdlEventMapperTest : public ::testing::Test {
 protected:
  SdlEventMapperTest() { mapper.SetArea(Letterbox(540, 1200), {540.f, 1200.f}, {1.f, 1.f}); }
  void Send(const SDL_Event& e) { mapper.Map(e, engine); }

  Engine engine;
  SdlEventMapper mapper;
};

// On the desktop a finger is the mouse: one primary click where it lands, however SDL also
// reports it; the click SDL makes of it is dropped.
TEST_F(SdlEventMapperTest, OnTheDesktopAFingerAndTheClickSdlMakesOfItAreOneClick) {
  InputState& in = engine.input();
  Send(Finger(SDL_FINGERDOWN, 42, 0.5f, 0.5f));
  Send(MouseButton(SDL_MOUSEBUTTONDOWN, 270, 600, SDL_TOUCH_MOUSEID));
  in.BeginFrame();
  EXPECT_TRUE(in.GetMouseButtonDown(0));
  EXPECT_EQ(in.mousePosition(), glm::vec2(270.f, 480.f));
  EXPECT_EQ(in.touchCount(), 0);
  EXPECT_EQ(mapper.fingersDown(), 1u);

  // A second finger while the first is the mouse: nothing.
  Send(Finger(SDL_FINGERDOWN, 43, 0.1f, 0.5f));
  Send(Finger(SDL_FINGERMOTION, 42, 0.25f, 0.5f));
  in.BeginFrame();
  EXPECT_EQ(in.mousePosition(), glm::vec2(135.f, 480.f));
  Send(Finger(SDL_FINGERUP, 43, 0.1f, 0.5f));
  in.BeginFrame();
  EXPECT_TRUE(in.GetMouseButton(0));

  Send(Finger(SDL_FINGERUP, 42, 0.25f, 0.5f));
  Send(MouseButton(SDL_MOUSEBUTTONUP, 135, 600, SDL_TOUCH_MOUSEID));
  in.BeginFrame();
  EXPECT_TRUE(in.GetMouseButtonUp(0));
  in.BeginFrame();
  EXPECT_FALSE(in.GetMouseButtonDown(0));
  EXPECT_FALSE(in.GetMouseButtonUp(0));
  EXPECT_EQ(mapper.fingersDown(), 0u);
}

// On a phone a touch is a touch; the click SDL makes of it is dropped.
TEST_F(SdlEventMapperTest, OnAPhoneATouchAndTheClickSdlMakesOfItAreOneTouch) {
  InputState& in = engine.input();
  in.SetMobilePlatform(true);
  Send(Finger(SDL_FINGERDOWN, 42, 0.5f, 0.5f));
  Send(MouseButton(SDL_MOUSEBUTTONDOWN, 270, 600, SDL_TOUCH_MOUSEID));
  in.BeginFrame();
  ASSERT_EQ(in.touchCount(), 1);
  EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(in.GetTouch(0).position, glm::vec2(270.f, 480.f));
  EXPECT_FALSE(in.GetMouseButtonDown(0));

  Send(Finger(SDL_FINGERUP, 42, 0.5f, 0.5f));
  Send(MouseButton(SDL_MOUSEBUTTONUP, 270, 600, SDL_TOUCH_MOUSEID));
  in.BeginFrame();
  EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_FALSE(in.GetMouseButtonUp(0));
  EXPECT_EQ(mapper.fingersDown(), 0u);
}

TEST_F(SdlEventMapperTest, AClickAndTheTouchSdlMakesOfItGiveOneClick) {
  Send(MouseButton(SDL_MOUSEBUTTONDOWN, 10, 1000));
  Send(Finger(SDL_FINGERDOWN, 1, 10.f / 540.f, 1000.f / 1200.f, SDL_MOUSE_TOUCHID));
  engine.input().BeginFrame();
  EXPECT_TRUE(engine.input().GetMouseButtonDown(0));
  EXPECT_EQ(engine.input().touchCount(), 0);
  EXPECT_EQ(engine.input().mousePosition(), glm::vec2(10.5f, 1080.f - 1000.5f));
}

// A press or a finger on a bar is no tap: the pointer moves there, nothing goes down. A press
// that started inside and is let go on a bar is still let go.
TEST_F(SdlEventMapperTest, PressesOnTheBarsAreNoTaps) {
  InputState& in = engine.input();
  Send(MouseButton(SDL_MOUSEBUTTONDOWN, 270, 40));  // top bar
  in.BeginFrame();
  EXPECT_GE(in.mousePosition().y, 960.f);
  EXPECT_FALSE(in.GetMouseButton(0));
  Send(MouseButton(SDL_MOUSEBUTTONUP, 270, 40));
  Send(Finger(SDL_FINGERDOWN, 3, 0.5f, 0.99f));  // bottom bar
  in.BeginFrame();
  EXPECT_FALSE(in.GetMouseButton(0));
  EXPECT_EQ(mapper.fingersDown(), 0u);

  in.SetMobilePlatform(true);
  Send(Finger(SDL_FINGERDOWN, 4, 0.5f, 0.01f));  // top bar, on a phone
  in.BeginFrame();
  EXPECT_EQ(in.touchCount(), 0);
  in.SetMobilePlatform(false);

  Send(MouseButton(SDL_MOUSEBUTTONDOWN, 270, 600));
  in.BeginFrame();
  Send(MouseButton(SDL_MOUSEBUTTONUP, 270, 1150));  // let go on the bottom bar
  in.BeginFrame();
  EXPECT_TRUE(in.GetMouseButtonUp(0));
  EXPECT_LT(in.mousePosition().y, 0.f);
}

// Space and Enter press the primary button at the centre of the game area; the button stays
// down while any of the mouse, a finger and those keys holds it.
TEST_F(SdlEventMapperTest, SpaceAndEnterPressThePrimaryButtonAtTheCentre) {
  InputState& in = engine.input();
  Send(Key(SDL_KEYDOWN, SDL_SCANCODE_SPACE));
  in.BeginFrame();
  EXPECT_TRUE(in.GetKeyDown(engine::Key::Space));
  EXPECT_TRUE(in.GetMouseButtonDown(0));
  EXPECT_EQ(in.mousePosition(), glm::vec2(270.f, 480.f));

  Send(MouseButton(SDL_MOUSEBUTTONDOWN, 10, 1000));
  Send(Key(SDL_KEYUP, SDL_SCANCODE_SPACE));
  in.BeginFrame();
  EXPECT_TRUE(in.GetMouseButton(0)) << "the mouse still holds it";
  Send(Key(SDL_KEYDOWN, SDL_SCANCODE_RETURN));
  Send(MouseButton(SDL_MOUSEBUTTONUP, 10, 1000));
  in.BeginFrame();
  EXPECT_TRUE(in.GetMouseButton(0)) << "Enter still holds it";
  EXPECT_EQ(in.mousePosition(), glm::vec2(10.5f, 1080.f - 1000.5f)) << "a held press moved";
  Send(Key(SDL_KEYUP, SDL_SCANCODE_RETURN));
  in.BeginFrame();
  EXPECT_TRUE(in.GetMouseButtonUp(0));

  // While a text field has the focus they are typing only.
  in.SetTextEntryActive(true);
  Send(Key(SDL_KEYDOWN, SDL_SCANCODE_SPACE));
  in.BeginFrame();
  EXPECT_TRUE(in.GetKeyDown(engine::Key::Space));
  EXPECT_FALSE(in.GetMouseButtonDown(0));
  Send(Key(SDL_KEYUP, SDL_SCANCODE_SPACE));
  in.BeginFrame();
  EXPECT_FALSE(in.GetMouseButtonUp(0));
  in.SetTextEntryActive(false);

  // On a phone keys are only keys.
  in.SetMobilePlatform(true);
  Send(Key(SDL_KEYDOWN, SDL_SCANCODE_SPACE));
  in.BeginFrame();
  EXPECT_TRUE(in.GetKeyDown(engine::Key::Space));
  EXPECT_FALSE(in.GetMouseButtonDown(0));
}

TEST_F(SdlEventMapperTest, OnAPhoneFingersGetTheLowestFreeNumber) {
  engine.input().SetMobilePlatform(true);
  Send(Finger(SDL_FINGERDOWN, 1000, 0.1f, 0.5f));
  Send(Finger(SDL_FINGERDOWN, 2000, 0.2f, 0.5f));
  engine.input().BeginFrame();
  Send(Finger(SDL_FINGERUP, 1000, 0.1f, 0.5f));
  engine.input().BeginFrame();
  Send(Finger(SDL_FINGERDOWN, 3000, 0.3f, 0.5f));
  engine.input().BeginFrame();
  std::vector<int> ids;
  for (int i = 0; i < engine.input().touchCount(); ++i)
    ids.push_back(engine.input().GetTouch(i).fingerId);
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(ids, (std::vector<int>{0, 1}));
}

TEST_F(SdlEventMapperTest, EscapeAndTheBackKeyAreTheSameKey) {
  for (SDL_Scancode code : {SDL_SCANCODE_ESCAPE, SDL_SCANCODE_AC_BACK}) {
    Send(Key(SDL_KEYDOWN, code));
    engine.input().BeginFrame();
    EXPECT_TRUE(engine.input().GetKeyDown(engine::Key::Escape)) << code;
    Send(Key(SDL_KEYUP, code));
    engine.input().BeginFrame();
    EXPECT_FALSE(engine.input().GetKey(engine::Key::Escape)) << code;
  }
  Send(Key(SDL_KEYDOWN, SDL_SCANCODE_B));
  SDL_Event repeat = Key(SDL_KEYDOWN, SDL_SCANCODE_B);
  repeat.key.repeat = 1;
  Send(repeat);
  engine.input().BeginFrame();
  EXPECT_TRUE(engine.input().GetKeyDown(engine::Key::B));
}

TEST_F(SdlEventMapperTest, TextFocusBackgroundAndCloseBecomeInputAndNotices) {
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  std::snprintf(text.text.text, sizeof text.text.text, "%s", "é!");
  Send(text);
  Send(Window(SDL_WINDOWEVENT_FOCUS_LOST));
  Send(Window(SDL_WINDOWEVENT_FOCUS_GAINED));
  SDL_Event bg{};
  bg.type = SDL_APP_WILLENTERBACKGROUND;
  Send(bg);
  bg.type = SDL_APP_DIDENTERFOREGROUND;
  Send(bg);
  EXPECT_FALSE(engine.app().quitRequested());
  Send(Window(SDL_WINDOWEVENT_CLOSE));
  engine.input().BeginFrame();
  EXPECT_EQ(engine.input().textTyped(), "é!");
  using N = Application::Notice;
  EXPECT_EQ(engine.app().TakeNotices(),
            (std::vector<N>{N::FocusLost, N::FocusGained, N::Pause, N::Resume, N::Quit}));
  EXPECT_TRUE(engine.app().quitRequested());
}

TEST_F(SdlEventMapperTest, HighDpiMousePointsAreScaledToPixels) {
  // A 270x600-point window drawn at 540x1200 pixels.
  mapper.SetArea(Letterbox(540, 1200), {540.f, 1200.f}, {2.f, 2.f});
  Send(MouseButton(SDL_MOUSEBUTTONDOWN, 135, 300));
  engine.input().BeginFrame();
  EXPECT_EQ(engine.input().mousePosition(), glm::vec2(271.f, 1080.f - 601.f));
}

// The whole road: events pushed into SDL's queue under the dummy driver, polled by the
// headless backend in the frame. On the desktop the finger is one click.
TEST(PresentationEventsTest, PushedTouchWithItsSyntheticMouseIsOneClickInTheFrame) {
  Engine engine;
  PresentationSystem& p = InstallPresentation(engine, {true, 540, 960});
  ASSERT_TRUE(p.ok()) << p.error();
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  SDL_Event down = Finger(SDL_FINGERDOWN, 5, 0.25f, 0.75f);
  SDL_Event mouse = MouseButton(SDL_MOUSEBUTTONDOWN, 135, 720, SDL_TOUCH_MOUSEID);
  ASSERT_EQ(SDL_PushEvent(&down), 1) << SDL_GetError();
  ASSERT_EQ(SDL_PushEvent(&mouse), 1) << SDL_GetError();
  engine.Frame(1.0 / 60.0);
  EXPECT_EQ(engine.input().touchCount(), 0);
  EXPECT_TRUE(engine.input().GetMouseButtonDown(0));
  EXPECT_EQ(engine.input().mousePosition(), glm::vec2(135.f, 240.f));
  EXPECT_EQ(engine.screen().width, 540);
  EXPECT_EQ(engine.screen().height, 960);
}

}  // namespace
}  // namespace engine
