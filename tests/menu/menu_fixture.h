#pragma once

#include <string>
#include <string_view>

#include "engine/core/log.h"
#include "engine/input/input_state.h"
#include "engine/platform/house_ad_network.h"
#include "engine/platform/local_game_services.h"
#include "engine/ui/input_field.h"
#include "support/game_fixture.h"

namespace vorlix_test {

/// The real front-end scenes ("Splash", "MainMenu") headless, with the trace and the log
/// captured: routines are named in the trace when they start. The house ads fail every load,
/// so that no full-screen card covers the menu (tests of the ads turn them on).
class MenuFixture : public GameFixture {
 protected:
  MenuFixture() {
    engine::Log::SetTracing(true);
    ads().settings().fill = engine::AdFill::Off;
  }
  ~MenuFixture() override { engine::Log::SetTracing(false); }

  /// Loads `scene` and runs the frame that builds it.
  void Open(const std::string& scene) {
    engine.LoadScene(scene);
    Step();
    ASSERT_EQ(engine.sceneName(), scene);
  }
  /// The menu with a name stored, so that the name entry stays hidden, once its panels are in
  /// (the in animation takes 1.5 s for the menu's six rows).
  void OpenMenu() {
    if (!prefs().HasKey("PlayerName")) prefs().SetString("PlayerName", "ABC");
    Open("MainMenu");
    StepSeconds(1.6);
  }
  /// Types `text` into the name field: a press to focus it, then the keys.
  void Type(const std::string& text) {
    if (!field().isFocused()) Press("editText");
    engine.input().InjectText(text);
    Step();
  }
  engine::HouseAdNetwork& ads() { return *engine.GetSystem<engine::HouseAdNetwork>(); }
  engine::LocalGameServices& services() { return *engine.GetSystem<engine::LocalGameServices>(); }
  engine::InputField& field() { return *FindAny("editText")->GetComponent<engine::InputField>(); }
  bool Shown(std::string_view name) const {
    engine::SceneObject* o = FindAny(name);
    return o && o->activeInHierarchy();
  }
  void HoldBack(int frames) {
    engine.input().InjectKey(engine::Key::Escape, true);
    Step(frames);
    engine.input().InjectKey(engine::Key::Escape, false);
    Step();
  }
  /// Lines of the log that contain `text`.
  int Count(std::string_view text) const {
    int n = 0;
    for (const std::string& line : log.lines())
      if (line.find(text) != std::string::npos) ++n;
    return n;
  }

  engine::Log::Capture log;
};

}  // namespace vorlix_test
