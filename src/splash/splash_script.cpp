/*
 * Plays the splash as one timed routine, started on enabling, that shows the objects in turn and
 * ends by opening the main menu.
 */
#include "splash/splash_script.h"

#include "base/scene_names.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/prefs/pref_store.h"
#include "save/progress.h"

void SplashScript::OnEnable() {
  engine::Log::Trace("routine waitForPreload started");
  StartRoutine(waitForPreload());
}

engine::Routine SplashScript::waitForPreload() {
  co_await engine::WaitSeconds{0.5f};
  brought->SetActive(true);
  co_await engine::WaitSeconds{1.f};
  myCompany->SetActive(true);
  engine::Required(GetComponent<engine::AudioSource>()).set_enabled(true);
  co_await engine::WaitSeconds{1.f};
  myLogo->SetActive(true);
  co_await engine::WaitSeconds{2.f};
  develop->SetActive(true);
  co_await engine::WaitSeconds{1.5f};
  // Comes before the scene load is asked for, so that the menu finds the first run's keys already
  // in place.
  Quorvel::ABC::Progress::Of(engine()).FirstRun();
  engine().LoadScene(Quorvel::ABC::SceneNames::kMainMenu);
}
