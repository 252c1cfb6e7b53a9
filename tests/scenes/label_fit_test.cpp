// Every button's label lies inside its button with a margin, at the smallest game area, the
// default one and the reference one: the three scenes and the stand-ins' screens, drawn headless.
//
// A label's ink is found by the picture itself: the frame with the button's texts shown and the
// frame with them hidden differ exactly where the texts are drawn.

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/vec2.hpp>

#include "engine/backend/presentation.h"
#include "engine/platform/ad_network.h"
#include "engine/platform/interstitial_ad.h"
#include "engine/platform/local_game_services.h"
#include "engine/platform/rewarded_video_ad.h"
#include "engine/platform/share_sheet.h"
#include "engine/render/camera.h"
#include "engine/render/rgb_image.h"
#include "engine/tween/tween_engine.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_tree.h"
#include "save/pref_keys.h"
#include "support/game_fixture.h"

namespace vorlix_test {
namespace {

namespace keys = Quorvel::ABC::PrefKeys;
using engine::SceneObject;

struct Area {
  int width, height;
};

/// A box of image pixels, [lo, hi).
struct Box {
  glm::vec2 lo{1e9f}, hi{-1e9f};
  bool empty() const { return !(hi.x > lo.x && hi.y > lo.y); }
  void Add(glm::vec2 p) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
};

std::ostream& operator<<(std::ostream& os, const Box& b) {
  return os << "[" << b.lo.x << ", " << b.lo.y << "] - [" << b.hi.x << ", " << b.hi.y << "]";
}

class LabelFitTest : public GameFixture, public ::testing::WithParamInterface<Area> {
 protected:
  LabelFitTest() : GameFixture(DrawnTarget{GetParam().width, GetParam().height}) {
    prefs().SetString(keys::kPlayerName, "ANNA");  // the menu shows, not the name entry
  }

  engine::RgbImage Frame() {
    engine::Result<engine::RgbImage> img = engine::CaptureFrame(engine);
    EXPECT_TRUE(img.ok()) << img.error();
    return img.value_or(engine::RgbImage{});
  }

  /// The buttons of the scene as it stands, shown or not.
  std::vector<SceneObject*> Buttons(const std::function<bool(SceneObject&)>& which) const {
    std::vector<SceneObject*> out;
    for (const auto& o : engine.objects())
      if (o->alive() && o->GetComponent<engine::Button>() && which(*o)) out.push_back(o.get());
    return out;
  }

  static bool Under(const SceneObject& o, const SceneObject* root) {
    for (const SceneObject* p = &o; p; p = p->parent())
      if (p == root) return true;
    return false;
  }

  /// Shows each button of `buttons` in turn (with what holds it) and checks that its texts'
  /// ink lies inside it, keeping a margin; puts everything back as it was after each.
  void CheckLabels(const std::vector<SceneObject*>& buttons) {
    for (SceneObject* button : buttons) {
      SCOPED_TRACE("button " + button->name());
      std::vector<std::pair<SceneObject*, bool>> chain;
      for (SceneObject* p = button; p; p = p->parent()) chain.push_back({p, p->activeSelf()});
      for (auto it = chain.rbegin(); it != chain.rend(); ++it) it->first->SetActive(true);
      Step();
      // Panels that fade in as they open are looked at once they have.
      for (auto& [object, active] : chain)
        if (auto* group = object->GetComponent<engine::CanvasGroup>())
          tweens().Kill(*group, /*complete=*/true);
      Step();

      std::vector<engine::Text*> texts;
      button->GetComponentsInChildren(texts, /*includeInactive=*/false);
      std::erase_if(texts, [](engine::Text* t) {
        return t->text().empty() || t->color().a <= 0.f || !t->isActiveAndEnabled();
      });
      if (!texts.empty()) Check(*button, texts);
      for (auto& [object, active] : chain) object->SetActive(active);
      Step();
    }
  }

  void Check(SceneObject& button, const std::vector<engine::Text*>& texts) {
    const int width = GetParam().width, height = GetParam().height;
    engine::UITree tree;
    engine::Camera* camera = engine::Camera::main(engine);
    tree.Build(engine, camera ? std::optional(camera->worldToGame()) : std::nullopt);
    const engine::UITree::Node* node = tree.Find(button);
    ASSERT_NE(node, nullptr);
    Box face;
    const glm::vec2 corners[] = {node->rect.min, node->rect.min + glm::vec2{node->rect.size.x, 0.f},
                                 node->rect.min + node->rect.size,
                                 node->rect.min + glm::vec2{0.f, node->rect.size.y}};
    for (glm::vec2 c : corners) {
      const glm::vec2 g = node->toGame(c);
      face.Add({g.x, static_cast<float>(height) - g.y});  // rows go down
    }
    const glm::vec2 size = face.hi - face.lo;

    // Everything else holds still while the two frames are drawn.
    const float timeScale = engine.time().timeScale;
    engine.time().timeScale = 0.f;
    Step();
    const engine::RgbImage shown = Frame();
    std::vector<glm::vec4> colors;
    for (engine::Text* t : texts) {
      colors.push_back(t->color());
      t->SetColor({0.f, 0.f, 0.f, 0.f});
    }
    Step();
    const engine::RgbImage hidden = Frame();
    for (std::size_t i = 0; i < texts.size(); ++i) texts[i]->SetColor(colors[i]);
    engine.time().timeScale = timeScale;
    ASSERT_EQ(shown.width, width);
    ASSERT_EQ(hidden.width, width);

    // Ink is looked for around the button, as far again as the button is big.
    Box ink;
    const int x0 = std::max(0, static_cast<int>(face.lo.x - size.x));
    const int x1 = std::min(width, static_cast<int>(face.hi.x + size.x) + 1);
    const int y0 = std::max(0, static_cast<int>(face.lo.y - size.y));
    const int y1 = std::min(height, static_cast<int>(face.hi.y + size.y) + 1);
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        const auto a = shown.at(x, y), b = hidden.at(x, y);
        if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 24) {
          ink.Add({static_cast<float>(x), static_cast<float>(y)});
          ink.Add({static_cast<float>(x + 1), static_cast<float>(y + 1)});
        }
      }
    ASSERT_FALSE(ink.empty()) << "the label does not show";

    // Across, clear of a rounded button's ends; up and down, a little of its height. A button
    // as large as a card keeps its texts as far from its edges as a screen's edges would.
    const float side = std::min(size.x, size.y);
    const float most = 0.04f * static_cast<float>(width);
    const glm::vec2 margin{std::max(1.f, std::min(0.2f * side, most)),
                           std::max(1.f, std::min(0.08f * side, most))};
    EXPECT_GE(ink.lo.x, face.lo.x + margin.x) << "ink " << ink << " on " << face;
    EXPECT_GE(ink.lo.y, face.lo.y + margin.y) << "ink " << ink << " on " << face;
    EXPECT_LE(ink.hi.x, face.hi.x - margin.x) << "ink " << ink << " on " << face;
    EXPECT_LE(ink.hi.y, face.hi.y - margin.y) << "ink " << ink << " on " << face;
  }
};

TEST_P(LabelFitTest, SplashMenuAndNameEntry) {
  engine.LoadScene("Splash");
  Step(30);
  CheckLabels(Buttons([](SceneObject&) { return true; }));  // it has none so far
  engine.LoadScene("MainMenu");
  StepSeconds(2.5);  // the rows have slid in
  // The links to social pages show only when they have addresses, which this build has not.
  SceneObject* social = FindAny("SocialRowPlace");
  ASSERT_NE(social, nullptr);
  const bool socialShown = social->activeSelf();
  const std::vector<SceneObject*> menu =
      Buttons([&](SceneObject& o) { return socialShown || !Under(o, social); });
  ASSERT_GT(menu.size(), 10u);
  CheckLabels(menu);
}

TEST_P(LabelFitTest, GamePlay) {
  LoadGame();
  WaitForIntro();
  OpenIntroSettings();  // the buttons folded under the gear come out
  SceneObject* intro = FindAny("IntroMenuGO");
  ASSERT_NE(intro, nullptr);
  CheckLabels(Buttons([&](SceneObject& o) { return Under(o, intro); }));
  Press("buttonPlayIntro");
  ASSERT_TRUE(StepUntil([&] { return !intro->activeInHierarchy(); }));
  CheckLabels(Buttons([&](SceneObject& o) { return !Under(o, intro); }));
}

TEST_P(LabelFitTest, StandInScreens) {
  LoadGame();
  Step();
  std::vector<SceneObject*> before = Buttons([](SceneObject&) { return true; });
  const std::set<SceneObject*> scene(before.begin(), before.end());
  auto screen = [&] {
    return Buttons([&](SceneObject& o) { return !scene.count(&o) && o.activeInHierarchy(); });
  };
  SceneObject& host = engine.CreateObject("adHost");

  ads().settings().fill = engine::AdFill::On;
  ads().settings().loadDelay = 0.1;
  {
    SCOPED_TRACE("interstitial");
    engine::Ref<engine::InterstitialAd> ad = ads().CreateInterstitial("p");
    ad->RegisterObject(host);
    ad->LoadAd();
    ASSERT_TRUE(StepUntil([&] { return ad->state() == engine::AdState::Loaded; }));
    ASSERT_TRUE(ad->Show());
    StepSeconds(2.5);  // the close button counts down, then says so
    CheckLabels(screen());
    Press("adCloseButton");
    Step(5);
  }
  {
    SCOPED_TRACE("rewarded video");
    engine::Ref<engine::RewardedVideoAd> ad = ads().CreateRewardedVideo("p");
    ad->RegisterObject(host);
    ad->LoadAd();
    ASSERT_TRUE(StepUntil([&] { return ad->state() == engine::AdState::Loaded; }));
    ASSERT_TRUE(ad->Show());
    StepSeconds(1.5);
    CheckLabels(screen());
    Press("adCloseButton");
    Step(5);
  }
  auto& services = *engine.GetSystem<engine::LocalGameServices>();
  {
    SCOPED_TRACE("leaderboard");
    services.ShowLeaderboardUI(services.catalogue().leaderboardId);
    Step();
    CheckLabels(screen());
    Press("servicesCloseButton");
    Step(5);
  }
  {
    SCOPED_TRACE("achievements");
    services.ShowAchievementsUI();
    Step();
    CheckLabels(screen());
    Press("servicesCloseButton");
    Step(5);
  }
  {
    SCOPED_TRACE("share sheet");
    const std::filesystem::path file = cache.path() / "shot.png";
    engine::Result<void> saved = engine::SaveScreenshot(engine, file);
    ASSERT_TRUE(saved.ok()) << saved.error();
    engine::ShareRequest request;
    request.AddFile(file).SetSubject("Tap the square").SetText("Download the app");
    standIns.share->Launch(request);
    Step(2);
    CheckLabels(screen());
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, LabelFitTest,
                         ::testing::Values(Area{270, 480}, Area{540, 960}, Area{1080, 1920}),
                         [](const ::testing::TestParamInfo<Area>& info) {
                           return std::to_string(info.param.width) + "x" +
                                  std::to_string(info.param.height);
                         });

}  // namespace
}  // namespace vorlix_test
