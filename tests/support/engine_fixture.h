#pragma once

#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/prefs/pref_store.h"

namespace vorlix_test {

/// A headless engine with an in-memory preference store (fresh for every test), stepped in
/// frames of 1/60 s. For tests of single components without a whole scene.
class EngineFixture : public ::testing::Test {
 protected:
  static constexpr double kFrame = 1.0 / 60.0;

  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) engine.Frame(kFrame);
  }

  /// A root object made by a recipe, so that it can be copied; `build` adds its components
  /// and children and is run again for every copy.
  template <class Build>
  engine::SceneObject& MakeTemplate(std::string name, Build build) {
    return engine.CreateFromRecipe(
        [name = std::move(name), build](engine::Engine& e) -> engine::SceneObject& {
          engine::SceneObject& o = e.CreateObject(name);
          build(o);
          return o;
        });
  }

  engine::PrefStore& prefs() { return engine.prefs(); }

  engine::Engine engine;
};

}  // namespace vorlix_test
