/*
 * Builds the splash in one pass: camera and music, a canvas with four blocks of text and emblem,
 * then the object that carries the chime and the script. The blocks are filled first and hidden
 * last, as they are handed to the script, whose references are how it brings them back.
 */
#include "scenes/splash_scene.h"

#include "engine/audio/audio_clips.h"
#include "engine/audio/audio_source.h"
#include "engine/ui/text.h"
#include "scenes/look.h"
#include "scenes/scene_kit.h"
#include "splash/splash_script.h"

namespace vorlix {

using engine::Engine;
using engine::SceneObject;
using namespace kit;

namespace {

/// An object of the timetable: hidden until the splash shows it.
SceneObject& Hidden(SceneObject& o) {
  o.SetActive(false);
  return o;
}

}  // namespace

void BuildSplash(Engine& e) {
  MakeCamera(e);

  MakeMusic(e);  // the one music of the game, kept from the first scene on

  SceneObject& canvas = ScreenCanvas(e, "SplashCanvas");
  SceneObject& brought = Rect(e, "brought", canvas, {0.5f, 0.5f}, {0.f, 560.f}, {1000.f, 80.f});
  AddText(brought, "brought to you by", 46, look::kMuted);
  SceneObject& company = Rect(e, "myCompany", canvas, {0.5f, 0.5f}, {0.f, 440.f}, {1000.f, 150.f});
  AddText(company, "QUORVEL", 120, look::kInk, true);

  SceneObject& logo = Rect(e, "myLogo", canvas, {0.5f, 0.5f}, {0.f, -60.f}, {1000.f, 680.f});
  // Hung from the block's top, the mark covers 20 to 440 of its 680 units; the name, measured from
  // the bottom, covers 460 to 640, so the two stay 20 apart.
  RimMark(e, "Mark", logo, {0.5f, 1.f}, {0.f, -230.f}, 420.f);
  AddText(Rect(e, "Name", logo, {0.5f, 0.f}, {0.f, 130.f}, {1000.f, 180.f}), "VORLIX", 150,
          look::kInk, true);

  SceneObject& develop = Rect(e, "develop", canvas, {0.5f, 0.f}, {0.f, 260.f}, {1000.f, 140.f});
  AddText(Rect(e, "Line1", develop, {0.5f, 0.5f}, {0.f, 30.f}, {1000.f, 60.f}), "developed in C++",
          40, look::kMuted);
  AddText(Rect(e, "Line2", develop, {0.5f, 0.5f}, {0.f, -30.f}, {1000.f, 60.f}),
          "with SDL2, Box2D and GLM", 40, look::kMuted);

  SceneObject& splash = e.CreateObject("Splash");
  auto& chime = splash.AddComponent<engine::AudioSource>();
  chime.set_clip(engine::AudioClips::Success());
  // Works together with the disabled state set below: switching the source on is what should start
  // the clip.
  chime.playOnAwake = true;
  chime.set_enabled(false);  // the timetable enables it
  auto& script = splash.AddComponent<SplashScript>();
  // Hidden returns its argument, so each block is hidden and handed over in one step.
  script.brought = &Hidden(brought);
  script.myCompany = &Hidden(company);
  script.myLogo = &Hidden(logo);
  script.develop = &Hidden(develop);
}

}  // namespace vorlix
