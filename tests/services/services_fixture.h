#pragma once

#include <functional>
#include <string_view>

#include <gtest/gtest.h>

#include "app/engine_setup.h"
#include "engine/backend/ui_locator.h"
#include "engine/core/engine.h"
#include "engine/platform/house_ad_network.h"
#include "engine/platform/stand_ins.h"
#include "engine/prefs/pref_store.h"
#include "engine/render/camera.h"
#include "support/stepping.h"
#include "support/temp_folder.h"

namespace vorlix_test {

/// A headless engine as the game runs it (drawn at 540x960, UI input, tweens), with the
/// platform stand-ins, a main camera, a fresh in-memory store and a temporary cache folder:
/// for the service components on their own, without a scene.
class ServicesFixture : public ::testing::Test {
 protected:
  static constexpr double kFrame = 1.0 / 60.0;

  ServicesFixture() {
    engine.SetPrefs(engine::PrefStore());
    engine::StandInOptions platform;
    platform.cacheFolder = cache.path();
    vorlix::InstallEngineSystems(engine, /*headless=*/true, 540, 960, /*draw=*/true, platform);
    network_ = engine.GetSystem<engine::HouseAdNetwork>();
    engine::SceneObject& cam = engine.CreateObject("Main Camera");
    cam.transform().SetPosition({0.f, 0.f, -10.f});
    camera = &cam.AddComponent<engine::Camera>();
    camera->orthographicSize = 20.f;
  }

  engine::HouseAdNetwork& ads() { return *network_; }
  double now() const { return engine.time().realtimeSinceStartup; }

  void Step(int frames = 1) { StepFrames(engine, frames); }
  void StepSeconds(double seconds) { vorlix_test::StepSeconds(engine, seconds); }
  bool StepUntil(const std::function<bool()>& done, int maxFrames = 60 * 30) {
    return vorlix_test::StepUntil(engine, done, maxFrames);
  }
  /// A tap at the centre of the active UI object `name`; false when none is on screen.
  bool Press(std::string_view name) { return PressOnScreen(engine, name); }

  TempFolder cache;
  engine::Engine engine;
  engine::HouseAdNetwork* network_ = nullptr;
  engine::Camera* camera = nullptr;
};

}  // namespace vorlix_test
