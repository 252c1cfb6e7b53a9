// Headless runs draw only the frames they capture. Whether the frames between two captures
// were drawn or skipped must not show in the pictures: a seeded game played by the bot gives
// the same bytes either way, through the intro, play, landings, failures and level changes.

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "app/auto_player.h"
#include "app/engine_setup.h"
#include "engine/backend/presentation.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/prefs/pref_store.h"
#include "save/pref_keys.h"
#include "scenes/scene_list.h"

namespace vorlix {
namespace {

class BotGame {
 public:
  explicit BotGame(bool drawEveryFrame) {
    e_.random().Seed(1);
    namespace keys = Quorvel::ABC::PrefKeys;
    e_.prefs().SetInt(keys::kLife, 3);
    e_.prefs().SetInt(keys::kSoundOn, 0);
    InstallEngineSystems(e_, /*headless=*/true, 540, 960);
    e_.GetSystem<engine::PresentationSystem>()->SetDrawEveryFrame(drawEveryFrame);
    e_.AddSystem(std::make_unique<AutoPlayer>());
    RegisterScenes(e_);
    e_.LoadScene("GamePlay");
  }
  void Frame() { e_.Frame(1.0 / 60); }
  engine::RgbImage Shot() {
    auto img = engine::CaptureFrame(e_);
    EXPECT_TRUE(img) << img.error();
    return img ? *img : engine::RgbImage{};
  }

 private:
  engine::Log::Capture quiet_;
  engine::Engine e_;
};

// Captures close together and far apart, so that a capture redraws after one frame or after
// hundreds.
const std::vector<int> kShots = {1, 2, 3, 30, 60, 61, 90, 140, 141, 142, 300, 450, 451, 700, 1100};

// One game at a time: the game's events and pools are process-wide.
std::vector<engine::RgbImage> Play(bool drawEveryFrame) {
  BotGame game(drawEveryFrame);
  std::vector<engine::RgbImage> shots;
  int frame = 0;
  for (int at : kShots) {
    for (; frame < at; ++frame) game.Frame();
    shots.push_back(game.Shot());
  }
  return shots;
}

TEST(UncapturedFramesTest, SkippingThemChangesNoCapturedPixel) {
  const auto everyFrame = Play(true);
  const auto onDemand = Play(false);
  ASSERT_EQ(everyFrame.size(), onDemand.size());
  int distinct = 0;
  for (std::size_t i = 0; i < kShots.size(); ++i) {
    EXPECT_TRUE(everyFrame[i].pixels == onDemand[i].pixels) << "frame " << kShots[i];
    if (i == 0 || everyFrame[i].pixels != everyFrame[i - 1].pixels) ++distinct;
  }
  EXPECT_GE(distinct, 10) << "the run should show changing pictures";
}

}  // namespace
}  // namespace vorlix
