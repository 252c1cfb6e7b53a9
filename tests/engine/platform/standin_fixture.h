#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "../backend/presentation_fixture.h"
#include "engine/backend/ui_locator.h"
#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/platform/desktop_share_sheet.h"
#include "engine/platform/house_ad_network.h"
#include "engine/platform/local_game_services.h"
#include "engine/platform/stand_ins.h"
#include "support/stepping.h"

namespace engine::testing {

/// What a stand-in told the game, in order, with the frame it came in: "focus lost@61".
using Journal = std::vector<std::string>;

/// A game component on the `host` object: writes the application notices it hears into the
/// journal, and whether the game's own polling saw a press in each frame.
class HostRecorder : public Component {
 public:
  Journal* journal = nullptr;
  int pressesSeen = 0;
  /// Frames in which the game saw the back key held, or text typed.
  int backSeen = 0;
  int textSeen = 0;

  void Note(std::string what) {
    journal->push_back(what + "@" + std::to_string(engine().time().frameCount));
  }

 protected:
  void OnUpdate() override {
    if (engine().input().GetMouseButtonDown(0)) ++pressesSeen;
    if (engine().input().GetKey(Key::Escape)) ++backSeen;
    if (!engine().input().textTyped().empty()) ++textSeen;
  }
  void OnApplicationPause(bool paused) override { Note(paused ? "pause" : "resume"); }
  void OnApplicationFocus(bool focused) override { Note(focused ? "focus gained" : "focus lost"); }
};

/// A headless engine at 540x960 with the presentation, the UI's input pass and the platform
/// stand-ins, and a host object whose component records what the game hears.
class StandInFixture : public PresentationFixture {
 protected:
  StandInFixture() : standIns(InstallPlatformStandIns(engine, {})) {
    host = &engine.CreateObject("host");
    recorder = &host->AddComponent<HostRecorder>();
    recorder->journal = &journal;
  }

  // The stand-ins as what they are: tests script them through their own settings.
  HouseAdNetwork& ads() { return *engine.GetSystem<HouseAdNetwork>(); }
  LocalGameServices& localServices() { return *engine.GetSystem<LocalGameServices>(); }
  DesktopShareSheet& desktopSheet() { return *engine.GetSystem<DesktopShareSheet>(); }
  std::int64_t frame() const { return engine.time().frameCount; }
  double now() const { return engine.time().realtimeSinceStartup; }

  void StepSeconds(double seconds) { vorlix_test::StepSeconds(engine, seconds); }
  bool StepUntil(const std::function<bool()>& done, int maxFrames = 60 * 30) {
    return vorlix_test::StepUntil(engine, done, maxFrames);
  }
  /// A tap at the centre of the active object `name`; returns after the release's frame.
  /// False when no such object is on screen.
  bool Press(std::string_view name) { return vorlix_test::PressOnScreen(engine, name); }
  /// The journal's entries without their frames.
  Journal Events() const {
    Journal out;
    for (const std::string& e : journal) out.push_back(e.substr(0, e.find('@')));
    return out;
  }

  StandIns standIns;
  SceneObject* host = nullptr;
  HostRecorder* recorder = nullptr;
  Journal journal;
};

}  // namespace engine::testing
