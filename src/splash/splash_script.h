#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"

namespace engine {
class SceneObject;
}

/// The splash: reveals its four objects on a fixed timetable, starts its sound, makes the
/// first run's saved keys and opens "MainMenu". It starts over each time it is enabled, does
/// nothing at creation and nothing per frame, and reacts to no input.
///
/// Its own object carries an audio source that starts disabled; the timetable enables it, and
/// the source plays when enabled (the scene sets it to).
class SplashScript : public engine::Component {
 public:
  // Scene-set; each starts hidden.
  engine::Ref<engine::SceneObject> myCompany;  // second to show
  engine::Ref<engine::SceneObject> myLogo;     // third
  engine::Ref<engine::SceneObject> develop;    // fourth
  engine::Ref<engine::SceneObject> brought;    // first

 protected:
  void OnEnable() override;

 private:
  /// Waits 0.5, 1, 1 and 2 s showing one object after each (the second with the sound), then
  /// 1.5 s, makes the first run's keys and loads "MainMenu": the objects show 0.5, 1.5, 2.5
  /// and 4.5 s after the start, the menu is asked for 6.0 s after it. Scaled game time.
  engine::Routine waitForPreload();
};
