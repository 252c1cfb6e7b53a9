#include <gtest/gtest.h>

#include "../backend/presentation_fixture.h"
#include "engine/backend/ui_locator.h"
#include "engine/input/input_state.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_event_system.h"
#include "engine/ui/ui_object.h"

namespace engine::testing {
namespace {

// Two buttons on two canvases overlapping at the screen's centre, the "Top" one on the higher
// canvas; a third button alone at the bottom.
class ButtonClickTest : public PresentationFixture {
 protected:
  ButtonClickTest() {
    lowCanvas = &NewCanvas("LowCanvas", 1);
    highCanvas = &NewCanvas("HighCanvas", 2);
    low = &MakeButton("Low", lowCanvas->object(), {540.f, 960.f}, lowClicks);
    high = &MakeButton("Top", highCanvas->object(), {540.f, 960.f}, highClicks);
    alone = &MakeButton("Alone", lowCanvas->object(), {540.f, 200.f}, aloneClicks);
    Step();
  }

  Button& MakeButton(std::string name, SceneObject& parent, glm::vec2 centre, int& counter) {
    Image& img = NewImage(name, parent, centre, {300.f, 150.f}, kInk);
    auto& b = img.object().AddComponent<Button>();
    b.onClick.AddListener([&counter] { ++counter; });
    // A label inside: a hit on it is a hit on its button.
    SceneObject& label = engine::CreateUIObject(engine, name + "Label", &img.object());
    label.transformAs<engine::RectTransform>()->Fill();
    label.AddComponent<Text>().SetText(name);
    return b;
  }

  void Tap(glm::vec2 gamePoint) {
    engine.input().InjectTap(gamePoint);
    Step(2);  // press, then release
  }

  Canvas* lowCanvas = nullptr;
  Canvas* highCanvas = nullptr;
  Button* low = nullptr;
  Button* high = nullptr;
  Button* alone = nullptr;
  int lowClicks = 0, highClicks = 0, aloneClicks = 0;
};

TEST_F(ButtonClickTest, ATapGoesToTheTopmostButtonOnly) {
  Tap(Px({540.f, 960.f}));
  EXPECT_EQ(highClicks, 1);
  EXPECT_EQ(lowClicks, 0);
  // Re-sorting the canvases changes who is on top.
  lowCanvas->sortingOrder = 3;
  Tap(Px({540.f, 960.f}));
  EXPECT_EQ(highClicks, 1);
  EXPECT_EQ(lowClicks, 1);
}

TEST_F(ButtonClickTest, ANonInteractableOrDisabledButtonTakesNoClickAndDoesNotPassItOn) {
  high->interactable = false;
  Tap(Px({540.f, 960.f}));
  EXPECT_EQ(highClicks, 0);
  EXPECT_EQ(lowClicks, 0);  // the button on top still covers the one below
  high->interactable = true;
  high->set_enabled(false);
  Tap(Px({540.f, 960.f}));
  EXPECT_EQ(highClicks, 0);
  high->set_enabled(true);
  Tap(Px({540.f, 960.f}));
  EXPECT_EQ(highClicks, 1);
}

TEST_F(ButtonClickTest, CanvasGroupsBlockOrPassOrDisableWhatIsBelowThem) {
  // A full-screen panel over everything, in a group that blocks.
  Canvas& cover = NewCanvas("Cover", 10);
  Image& shade =
      NewImage("Shade", cover.object(), {540.f, 960.f}, {1080.f, 1920.f}, {0.f, 0.f, 0.f, 0.f});
  auto& group = shade.object().AddComponent<CanvasGroup>();
  Tap(Px({540.f, 200.f}));
  EXPECT_EQ(aloneClicks, 0);
  group.blocksRaycasts = false;  // now the pointer goes through
  Tap(Px({540.f, 200.f}));
  EXPECT_EQ(aloneClicks, 1);
  // A group that is not interactable disables the buttons under it in the tree.
  auto& own = alone->object().AddComponent<CanvasGroup>();
  own.interactable = false;
  Tap(Px({540.f, 200.f}));
  EXPECT_EQ(aloneClicks, 1);
}

// A panel fading in takes no press while it is hardly seen: a tap where its button is about to
// appear does nothing, the same tap once it is past half opaque clicks; focus keys the same.
TEST_F(ButtonClickTest, AButtonTakesPressesOnlyOnceItsGroupIsPastHalfOpaque) {
  auto& group = alone->object().AddComponent<CanvasGroup>();
  const struct {
    float alpha;
    int clicks;
  } cases[] = {{0.f, 0}, {0.3f, 0}, {0.5f, 0}, {0.55f, 1}, {1.f, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.alpha);
    group.SetAlpha(c.alpha);
    aloneClicks = 0;
    Tap(Px({540.f, 200.f}));
    EXPECT_EQ(aloneClicks, c.clicks);
    // The keys reach it only as seen, too: Tab over both buttons a tap could reach, Confirm
    // on each.
    for (int i = 0; i < 2; ++i) {
      engine.input().InjectKey(Key::Tab, true);
      Step();
      engine.input().InjectKey(Key::Tab, false);
      Step();
      engine.input().InjectKey(Key::Confirm, true);
      Step();
      engine.input().InjectKey(Key::Confirm, false);
      Step();
    }
    EXPECT_EQ(aloneClicks, c.clicks * 2);
    engine.input().InjectTap(Px({20.f, 20.f}));  // drops the focus
    Step(2);
  }
}

// The focus goes where a tap could: a screen's buttons and a strip beside them (a banner, on
// a canvas above), the strip's last; a dialog's shade keeps it to the dialog's own buttons.
TEST_F(ButtonClickTest, TheFocusReachesTheScreenAndAStripBesideItButNotUnderADialog) {
  Canvas& strip = NewCanvas("Strip", 50);
  int stripClicks = 0;
  Button& banner = MakeButton("Banner", strip.object(), {540.f, 1850.f}, stripClicks);
  Step();
  auto tab = [&] {
    engine.input().InjectKey(Key::Tab, true);
    Step();
    engine.input().InjectKey(Key::Tab, false);
    Step();
    auto* ui = engine.GetSystem<UIEventSystem>();
    return ui ? ui->focusedButton() : nullptr;
  };
  // Low lies under Top: a tap there reaches Top only, and so does the focus.
  std::vector<Button*> seen;
  for (int i = 0; i < 4; ++i) seen.push_back(tab());
  EXPECT_EQ(seen, (std::vector<Button*>{alone, high, &banner, alone}));

  Canvas& dialog = NewCanvas("Dialog", 20);
  NewImage("Shade", dialog.object(), {540.f, 960.f}, {1080.f, 1920.f}, {0.f, 0.f, 0.f, 0.5f});
  int yesClicks = 0;
  Button& yes = MakeButton("Yes", dialog.object(), {540.f, 700.f}, yesClicks);
  Step();
  seen.clear();
  for (int i = 0; i < 3; ++i) seen.push_back(tab());
  EXPECT_EQ(seen, (std::vector<Button*>{&yes, &banner, &yes}))
      << "the banner over the dialog's shade stays reachable, the screen under it does not";
  engine.input().InjectKey(Key::Confirm, true);
  Step();
  engine.input().InjectKey(Key::Confirm, false);
  Step(2);  // the tap Confirm makes: its press, then its release
  EXPECT_EQ(yesClicks, 1);
}

TEST_F(ButtonClickTest, AClickIsAPressAndAReleaseOverTheSameButton) {
  InputState& in = engine.input();
  in.InjectMouseMove(Px({540.f, 200.f}));
  in.InjectMouseButton(0, true);
  Step();
  EXPECT_TRUE(alone->pressed());
  in.InjectMouseMove(Px({540.f, 960.f}));  // released over another button
  in.InjectMouseButton(0, false);
  Step();
  EXPECT_FALSE(alone->pressed());
  EXPECT_EQ(aloneClicks + highClicks + lowClicks, 0);
  // A press in the air released over a button is no click either.
  in.InjectMouseMove(Px({100.f, 1800.f}));
  in.InjectMouseButton(0, true);
  Step();
  in.InjectMouseMove(Px({540.f, 200.f}));
  in.InjectMouseButton(0, false);
  Step();
  EXPECT_EQ(aloneClicks, 0);
}

TEST_F(ButtonClickTest, TouchesClickToo) {
  InputState& in = engine.input();
  in.InjectTouchDown(0, Px({540.f, 200.f}));
  Step();
  in.InjectTouchUp(0, Px({540.f, 200.f}));
  Step();
  EXPECT_EQ(aloneClicks, 1);
}

TEST_F(ButtonClickTest, TheTapStaysVisibleToTheGamesOwnPolling) {
  engine.input().InjectTap(Px({540.f, 200.f}));
  Step();
  EXPECT_TRUE(engine.input().GetMouseButtonDown(0));
  Step();
  EXPECT_EQ(aloneClicks, 1);
}

TEST_F(ButtonClickTest, ListenersMayDeactivateTheirButtonOrAddListeners) {
  alone->onClick.AddListener([this] {
    alone->object().SetActive(false);
    alone->onClick.AddListener([this] { ++aloneClicks; });
  });
  Tap(Px({540.f, 200.f}));
  EXPECT_EQ(aloneClicks, 1);  // the listener added during the call waits for the next click
  Tap(Px({540.f, 200.f}));
  EXPECT_EQ(aloneClicks, 1);  // inactive now
}

TEST_F(ButtonClickTest, NamedObjectsAreLocatedAtTheirCentre) {
  auto at = LocateUIObject(engine, "Alone");
  ASSERT_TRUE(at);
  EXPECT_NEAR(at->x, 270.f, 0.01f);
  EXPECT_NEAR(at->y, 100.f, 0.01f);
  EXPECT_FALSE(LocateUIObject(engine, "Nobody"));
  alone->object().SetActive(false);
  EXPECT_FALSE(LocateUIObject(engine, "Alone"));
  // A tap at the located point clicks.
  auto top = LocateUIObject(engine, "Top");
  ASSERT_TRUE(top);
  Tap(*top);
  EXPECT_EQ(highClicks, 1);
}

}  // namespace
}  // namespace engine::testing
