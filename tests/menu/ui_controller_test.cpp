// The panel animator: where each element starts and when it moves, the End events of the in
// and out animations (per call, and never for an empty or broken group), and the score texts.

#include "menu/ui_controller.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/tween/tween_engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/content_size_fitter.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_object.h"
#include "support/engine_fixture.h"

namespace Quorvel::UI {
namespace {

// The game area in pixels, which the constructor gives to the engine. Without a canvas the
// expected way out is twice this size: 2 * 540 = 1080 to a side and 2 * 960 = 1920 upward.
constexpr float kW = 540.f;
constexpr float kH = 960.f;
// Times are read only after a whole step, so an event can be noted up to one frame after its due
// time. The extra microsecond absorbs rounding in the summed clock.
constexpr double kOneFrame = 1.0 / 60.0 + 1e-6;

class UIControllerTest : public vorlix_test::EngineFixture {
 protected:
  UIControllerTest() {
    engine.screen() = {static_cast<int>(kW), static_cast<int>(kH)};
    engine.AddSystem(std::make_unique<engine::TweenEngine>());
  }

  engine::RectTransform& Element(const std::string& name) {
    return *engine::CreateUIObject(engine, name).transformAs<engine::RectTransform>();
  }
  engine::Text& Label(const std::string& name) {
    return engine::CreateUIObject(engine, name).AddComponent<engine::Text>();
  }

  /// A controller with `top` and `sides` elements, its events counted with their times.
  UIController& Make(int top, int sides) {
    // The scope lasts until Make returns, so the texts, lists and listeners below are all in place
    // when the controller's creation code runs.
    engine::Engine::BuildScope scene(engine);  // created once the fields are set, as in a scene
    engine::SceneObject& o = engine::CreateUIObject(engine, "UIController");
    auto& ui = o.AddComponent<UIController>();
    ui.scoreIngame = &Label("scoreIngame");
    ui.textBest = &Label("textBest");
    ui.textLast = &Label("textLast");
    for (int i = 0; i < top; ++i)
      ui.toAnimateFromTop.push_back(&Element("top" + std::to_string(i)));
    for (int i = 0; i < sides; ++i)
      ui.toAnimateHorizontaly.push_back(&Element("side" + std::to_string(i)));
    // The listeners write to the fixture's own vectors, so all controllers made in one test share
    // them. A test that makes several has to clear them in between.
    ui.OnUIAnimInStart.AddListener([this] { inStart.push_back(Now()); });
    ui.OnUIAnimInEnd.AddListener([this] { inEnd.push_back(Now()); });
    ui.OnUIAnimOutStart.AddListener([this] { outStart.push_back(Now()); });
    ui.OnUIAnimOutEnd.AddListener([this] { outEnd.push_back(Now()); });
    return ui;
  }

  double Now() const { return engine.time().time; }

  // Adding 0.5 rounds to the nearest frame. A product such as 0.7 * 60 may come out just under 42,
  // and plain truncation would then lose a frame.
  void StepSeconds(double seconds) { Step(static_cast<int>(seconds * 60.0 + 0.5)); }

  /// Steps until `seconds` after `from`, noting for each element when it first moved and when
  /// it arrived at 0 (seconds after `from`).
  struct Motion {
    // Left empty when the element never moved or never arrived, so callers check both before
    // reading them.
    std::optional<double> began, ended;
  };
  // Follows one axis only. Call it after the animation has put the elements at their starting
  // places, because the first sample is taken before any step and that jump would otherwise count
  // as the first movement.
  std::vector<Motion> Watch(const std::vector<engine::Ref<engine::RectTransform>>& group,
                            double from, double seconds, bool horizontal) {
    std::vector<Motion> m(group.size());
    std::vector<float> last;
    for (auto& t : group) last.push_back(horizontal ? t->localPosition().x : t->localPosition().y);
    while (Now() < from + seconds) {
      Step();
      for (std::size_t i = 0; i < group.size(); ++i) {
        const float v = horizontal ? group[i]->localPosition().x : group[i]->localPosition().y;
        // A change from the previous frame marks the start. Arrival needs an earlier start, so an
        // element resting at 0 is not taken as arrived, and it needs exactly 0, so a tween that
        // stopped a hair short would leave `ended` empty.
        if (v != last[i] && !m[i].began) m[i].began = Now() - from;
        if (m[i].began && !m[i].ended && v == 0.f) m[i].ended = Now() - from;
        last[i] = v;
      }
    }
    return m;
  }

  std::vector<double> inStart, inEnd, outStart, outEnd;
};

TEST_F(UIControllerTest, SideElementsStartFromAlternateSidesOneTenthOfASecondApart) {
  UIController& ui = Make(0, 3);
  Step();
  auto& sides = ui.toAnimateHorizontaly;
  // A y other than 0 makes it visible if the in animation overwrote the whole position and not
  // just x.
  for (auto& t : sides) t->SetLocalPosition({0.f, 25.f, 0.f});
  const double called = Now();
  ui.DOAnimIN();
  EXPECT_EQ(sides[0]->localPosition().x, -2.f * kW);
  EXPECT_EQ(sides[1]->localPosition().x, 2.f * kW);
  EXPECT_EQ(sides[2]->localPosition().x, -2.f * kW);
  EXPECT_EQ(sides[1]->localPosition().y, 25.f) << "y is kept";
  std::vector<Motion> m = Watch(sides, called, 1.4, /*horizontal=*/true);
  // Element i waits 0.5 + 0.1 * i seconds and then travels for 0.5 s: element 2 leaves at 0.7 and
  // arrives at 1.2, inside the 1.4 s watched.
  const double begins[] = {0.5, 0.6, 0.7};
  const double ends[] = {1.0, 1.1, 1.2};
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(m[i].began && m[i].ended) << i;
    EXPECT_NEAR(*m[i].began, begins[i], kOneFrame) << "element " << i << " starts";
    EXPECT_NEAR(*m[i].ended, ends[i], kOneFrame) << "element " << i << " arrives";
  }
  EXPECT_EQ(inStart.size(), 1u);
  EXPECT_TRUE(inEnd.empty()) << "no top group: the End event never comes";
}

// On a screen-space canvas the distances are the canvas's own size, in its units (those of the
// elements' local positions), whatever the game area's pixels: out is out of view at every size.
TEST_F(UIControllerTest, OnACanvasElementsGoOutByTheCanvasSize) {
  struct Case {
    int width, height;
    glm::vec2 canvas;  // the game area in reference units
  };
  // The first three sizes share one shape and so one canvas size, though their pixels differ
  // fourfold. The last is wider for its height: 900 pixels stand for 1920 units, so 600 pixels
  // stand for 600 * 1920 / 900 = 1280, and the sides go out by 2560.
  for (const Case c : {Case{270, 480, {1080.f, 1920.f}}, Case{540, 960, {1080.f, 1920.f}},
                       Case{1080, 1920, {1080.f, 1920.f}}, Case{600, 900, {1280.f, 1920.f}}}) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    engine.screen() = {c.width, c.height};
    engine::SceneObject& canvas = engine::CreateUIObject(engine, "Canvas");
    canvas.AddComponent<engine::Canvas>();
    UIController* ui = nullptr;
    {
      // The inner block closes the scope before the checks. Creation has therefore already lifted
      // the score text to 2 * 1920 = 3840 when it is read, with no frame run.
      engine::Engine::BuildScope scene(engine);
      ui = &engine::CreateUIObject(engine, "UIController", &canvas).AddComponent<UIController>();
      auto text = [&](const char* name) {
        return &engine::CreateUIObject(engine, name, &canvas).AddComponent<engine::Text>();
      };
      ui->scoreIngame = text("scoreIngame");
      ui->textBest = text("textBest");
      ui->textLast = text("textLast");
      ui->toAnimateFromTop.push_back(
          engine::CreateUIObject(engine, "top", &canvas).transformAs<engine::RectTransform>());
      for (const char* name : {"side0", "side1"})
        ui->toAnimateHorizontaly.push_back(
            engine::CreateUIObject(engine, name, &canvas).transformAs<engine::RectTransform>());
    }
    EXPECT_EQ(ui->scoreIngame->transform().localPosition().y, 2.f * c.canvas.y);
    ui->DOAnimIN();
    EXPECT_EQ(ui->toAnimateFromTop[0]->localPosition().y, 2.f * c.canvas.y);
    EXPECT_EQ(ui->toAnimateHorizontaly[0]->localPosition().x, -2.f * c.canvas.x);
    EXPECT_EQ(ui->toAnimateHorizontaly[1]->localPosition().x, 2.f * c.canvas.x);
    // Both waits outlast their animation: with two side elements the in animation ends at 1.1 s
    // and the out animation at 0.63 s.
    StepSeconds(1.5);
    ui->DOAnimOUT();
    StepSeconds(1.0);
    EXPECT_EQ(ui->toAnimateFromTop[0]->localPosition().y, 2.f * c.canvas.y);
    EXPECT_EQ(ui->toAnimateHorizontaly[0]->localPosition().x, -2.f * c.canvas.x);
    EXPECT_EQ(ui->toAnimateHorizontaly[1]->localPosition().x, 2.f * c.canvas.x);
    engine.Destroy(canvas);
    Step();
  }
}

TEST_F(UIControllerTest, InEndComesOnceWhenTheLaterGroupArrives) {
  struct Case {
    int top, sides;
    double end;  // seconds after the call: 1.0 + 0.1 (n - 1) of the longer group
  };
  // The sides are the longer group in the first case, the top in the second, and neither in the
  // third. An End event tied to just one group would fail: following the top alone gives 1.0
  // instead of 1.2 in the first case, following the sides alone 1.1 instead of 1.3 in the second.
  for (Case c : {Case{1, 3, 1.2}, Case{4, 2, 1.3}, Case{2, 2, 1.1}}) {
    inStart.clear(), inEnd.clear();
    UIController& ui = Make(c.top, c.sides);
    Step();
    const double called = Now();
    ui.DOAnimIN();
    EXPECT_EQ(inStart.size(), 1u);
    EXPECT_EQ(ui.toAnimateFromTop[0]->localPosition().y, 2.f * kH) << "the top group starts above";
    while (Now() < called + 2.0) Step();
    // Counted at 2.0 s, well after the latest due time of 1.3 s, so that a second End event would
    // show up here too.
    ASSERT_EQ(inEnd.size(), 1u) << c.top << "/" << c.sides;
    EXPECT_NEAR(inEnd[0] - called, c.end, kOneFrame) << c.top << "/" << c.sides;
    EXPECT_EQ(ui.toAnimateFromTop.back()->localPosition().y, 0.f);
    EXPECT_EQ(ui.toAnimateHorizontaly.back()->localPosition().x, 0.f);
    engine.Destroy(ui.object());
  }
}

TEST_F(UIControllerTest, OutGroupsLeaveFromWhereTheyAreAndEndAfterPointSixPlusTheirSteps) {
  UIController& ui = Make(2, 3);
  Step();
  // Moved off its resting place on both axes, to show that the out animation starts from the
  // current y and leaves x as it was.
  ui.toAnimateFromTop[1]->SetLocalPosition({10.f, 40.f, 0.f});
  const double called = Now();
  ui.DOAnimOUT();
  EXPECT_EQ(ui.toAnimateFromTop[1]->localPosition().y, 40.f) << "out starts where it is";
  EXPECT_EQ(outStart.size(), 1u);
  // Element i waits 0.1 + 0.03 * i seconds. Five frames fall before the first wait ends; two more
  // fall between 0.1 and 0.13, when only element 0 may have moved.
  Step(5);  // 0.083 s
  EXPECT_EQ(ui.toAnimateFromTop[0]->localPosition().y, 0.f) << "element 0 waits 0.1 s";
  Step(2);  // 0.117 s
  EXPECT_GT(ui.toAnimateFromTop[0]->localPosition().y, 0.f) << "element 0 has left";
  EXPECT_EQ(ui.toAnimateFromTop[1]->localPosition().y, 40.f) << "element 1 waits 0.13 s";
  while (Now() < called + 1.0) Step();
  ASSERT_EQ(outEnd.size(), 1u);
  // The longer group sets the time: the third side element waits 0.1 + 0.06 s and travels for 0.5
  // s, which makes 0.66, while the top group is done at 0.63.
  EXPECT_NEAR(outEnd[0] - called, 0.6 + 0.03 * 2, kOneFrame);
  EXPECT_EQ(ui.toAnimateFromTop[1]->localPosition().y, 2.f * kH);
  EXPECT_EQ(ui.toAnimateFromTop[1]->localPosition().x, 10.f);
  EXPECT_EQ(ui.toAnimateHorizontaly[0]->localPosition().x, -2.f * kW);
  EXPECT_EQ(ui.toAnimateHorizontaly[1]->localPosition().x, 2.f * kW);
  EXPECT_TRUE(inStart.empty() && inEnd.empty());
}

TEST_F(UIControllerTest, EmptyOrKilledGroupRaisesStartButNeverEnd) {
  // An empty group never reports; so neither does a group one of whose tweens is killed.
  UIController& empty = Make(0, 0);
  Step();
  empty.DOAnimIN();
  empty.DOAnimOUT();
  StepSeconds(2.0);
  EXPECT_EQ(inStart.size(), 1u);
  EXPECT_EQ(outStart.size(), 1u);
  EXPECT_TRUE(inEnd.empty());
  EXPECT_TRUE(outEnd.empty());
  engine.Destroy(empty.object());

  inStart.clear();
  UIController& broken = Make(2, 2);
  Step();
  broken.DOAnimIN();
  // At 0.7 s all four tweens are under way, since the first elements run from 0.5 to 1.0 s and the
  // second ones from 0.6 to 1.1 s. Neither group has finished when the tweens are killed.
  StepSeconds(0.7);
  engine::TweenEngine::Of(engine).KillAll();  // as a failed attempt does
  StepSeconds(2.0);
  EXPECT_EQ(inStart.size(), 1u);
  EXPECT_TRUE(inEnd.empty());
}

TEST_F(UIControllerTest, TwoCallsKeepTheirOwnFlagsAndEachEndsOnce) {
  // The second call comes between the first one's top group (done at 1.0 s) and its sides
  // (done at 1.2 s): shared flags would lose the first End and raise the second one early.
  UIController& ui = Make(1, 3);
  Step();
  const double first = Now();
  ui.DOAnimIN();
  while (Now() < first + 1.1) Step();
  const double second = Now();
  // The first call's last side element still has 0.1 s to go. The second call must not cancel it,
  // or the first End at 1.2 s would be lost; its own End is due at about 1.1 + 1.2 = 2.3 s.
  ui.DOAnimIN();
  while (Now() < second + 1.5) Step();
  EXPECT_EQ(inStart.size(), 2u);
  ASSERT_EQ(inEnd.size(), 2u);
  EXPECT_NEAR(inEnd[0] - first, 1.2, kOneFrame);
  EXPECT_NEAR(inEnd[1] - second, 1.2, kOneFrame);
}

TEST_F(UIControllerTest, LayoutComponentsAreSwitchedOffAtCreationAndByTheInAnimation) {
  engine::SceneObject& o = engine::CreateUIObject(engine, "Layout");
  auto& group = o.AddComponent<engine::GridLayoutGroup>();
  auto& fitter = o.AddComponent<engine::ContentSizeFitter>();
  auto& element = o.AddComponent<engine::LayoutElement>();
  UIController* made = nullptr;
  {
    // Make opens a scope of its own inside this one, yet creation waits for the outer one to end.
    // That is why lists filled after Make returns still count.
    engine::Engine::BuildScope scene(engine);  // created at its end, with the lists in place
    made = &Make(1, 0);
    made->layoutGroupToDesactivateAtStart = {&group};
    made->contentSizeFitterToDesactivateAtStart = {&fitter};
    made->layoutElementToDesactivate = {&element};
  }
  UIController& ui = *made;
  EXPECT_FALSE(group.enabled());
  EXPECT_FALSE(fitter.enabled());
  EXPECT_FALSE(element.enabled());
  // Switched on again by hand, so that the checks below show which animation switches them off.
  for (engine::Component* c : std::initializer_list<engine::Component*>{&group, &fitter, &element})
    c->set_enabled(true);
  ui.DOAnimOUT();
  EXPECT_TRUE(group.enabled()) << "the out animation leaves them";
  ui.DOAnimIN();
  EXPECT_FALSE(group.enabled());
  EXPECT_FALSE(fitter.enabled());
  EXPECT_FALSE(element.enabled());
}

TEST_F(UIControllerTest, ScoreShowsItsDigitsAndPulsesUnlessZero) {
  UIController& ui = Make(0, 0);
  Step();
  engine::Transform& score = ui.scoreIngame->transform();
  EXPECT_EQ(score.localPosition().y, 2.f * kH) << "put above the screen at creation";

  UIController::SetScore(0);
  EXPECT_EQ(ui.scoreIngame->text(), "0");
  // Ten frames are about 0.17 s, long enough for a pulse of 0.6 s to have changed the scale.
  Step(10);
  EXPECT_EQ(score.localScale(), glm::vec3(1.f)) << "no pulse for 0";

  UIController::SetScore(37);
  EXPECT_EQ(ui.scoreIngame->text(), "37");
  float peak = 0.f;
  const double called = Now();
  while (Now() < called + 0.7) {
    Step();
    peak = std::max(peak, score.localScale().x);
  }
  // The scale is sampled once a frame and may miss the exact top of the pulse, hence a bound a
  // little under 1.5.
  EXPECT_GT(peak, 1.4f) << "it grows toward 1.5";
  EXPECT_EQ(score.localScale().x, 1.f) << "and is back after 0.6 s";
  EXPECT_EQ(score.localScale().y, 1.f);
}

TEST_F(UIControllerTest, OutAnimationDropsTheScoreInAndASetScoreStopsItWhereItIs) {
  UIController& ui = Make(0, 0);
  Step();
  engine::Transform& score = ui.scoreIngame->transform();
  score.SetLocalPosition({5.f, 0.f, 0.f});
  const double called = Now();
  ui.DOAnimOUT();
  EXPECT_EQ(score.localPosition().y, 2.f * kH) << "jumps above at once";
  EXPECT_EQ(score.localPosition().x, 5.f);
  std::optional<double> began;
  // The drop runs from 0.5 to 1.0 s, so stopping at 0.75 s catches the score about halfway,
  // between 1920 and 0.
  while (Now() < called + 0.75) {
    Step();
    if (!began && score.localPosition().y != 2.f * kH) began = Now() - called;
  }
  ASSERT_TRUE(began);
  EXPECT_NEAR(*began, 0.5, kOneFrame);
  const float midway = score.localPosition().y;
  ASSERT_GT(midway, 0.f);
  UIController::SetScore(4);  // the fly-in and the pulse share the score's rectangle
  // One second outlasts both the quarter second left of the fly-in and the whole pulse, so a
  // fly-in still alive would have reached 0 by now.
  StepSeconds(1.0);
  EXPECT_EQ(score.localPosition().y, midway) << "the fly-in stopped where it was";

  // A stopped fly-in can be started again, and this time it runs to its end.
  ui.DOAnimInScoreInGame();
  StepSeconds(1.1);
  EXPECT_EQ(score.localPosition().y, 0.f) << "dropped in between 0.5 and 1.0 s";
}

TEST_F(UIControllerTest, BestAndLastTextsPutTheNumberOnASecondLineAfterASpace) {
  UIController& ui = Make(0, 0);
  Step();
  ui.SetBestText(12);
  EXPECT_EQ(ui.textBest->text(), "Best\n 12");
  // The static forms write the same layout as the member call, through the current controller.
  UIController::SetUIBestScore(7);
  EXPECT_EQ(ui.textBest->text(), "Best\n 7");
  UIController::SetUILastScore(3);
  EXPECT_EQ(ui.textLast->text(), "Last\n 3");
}

TEST_F(UIControllerTest, StaticOperationsReachTheNewestAndStopOnceItIsGone) {
  UIController& first = Make(0, 0);
  Step();
  UIController& second = Make(0, 0);
  Step();
  UIController::SetScore(5);
  EXPECT_EQ(second.scoreIngame->text(), "5");
  EXPECT_EQ(first.scoreIngame->text(), "");
  engine.Destroy(second.object());
  Step();
  // The first controller still exists, but the static calls do not fall back to it: they stay
  // bound to the newest one and end the process once that is destroyed. The death check runs the
  // call in a child process, so the test itself goes on.
  EXPECT_DEATH(UIController::SetScore(6), "destroyed object");
}

}  // namespace
}  // namespace Quorvel::UI
