/*
 * Reveals four scene objects one after another in a timed routine, sets the first run's saved
 * values and loads the main menu. Enabling the component starts the routine.
 */
#include "screens/splash_script.h"

#include "core/pref_keys.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/prefs/pref_store.h"

namespace keys = Quorvel::ABC::PrefKeys;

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
  // The first run's keys; "IsFirstTime" itself is the main menu's to write.
  engine::PrefStore& prefs = engine().prefs();
  // Any positive value leaves the three keys alone. The flag is not written here, so the keys are
  // set again on each splash until it turns positive.
  if (prefs.GetInt(keys::kIsFirstTime) <= 0) {
    prefs.SetInt(keys::kLife, 3);
    prefs.SetInt(keys::kVideoCount, 0);
    prefs.SetInt(keys::kBackMain, 0);
  }
  engine().LoadScene("MainMenu");
}
