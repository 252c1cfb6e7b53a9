#pragma once

#include <type_traits>

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/ref.h"

namespace Quorvel::ABC {

class Constant;
class IntroMenu;
class LevelManager;
class SoundManager;

/// Base of the gameplay components: lazy, cached access to the four components of which the
/// game scene holds one each.
///
/// Each lookup searches the loaded scene for the first active component of its type when its
/// cache is empty or names an object that has since been destroyed, stores what it found (even
/// nothing) and returns it. A cached component stays the answer while its object is merely
/// inactive; only destruction makes the next access search again. Nothing found is not an
/// error: the lookup returns an empty handle, writes no message, and searches again next time.
/// A caller that uses an empty answer without testing it stops the program with a message
/// (the scene lacks the component), never touches memory it should not.
///
/// The lookups are templates only so that each is compiled where the caller includes the type
/// it asks for: this folder knows the four types by name, not by their headers. The template
/// argument is fixed; callers write `levelManager()`, never `levelManager<X>()`.
class SceneHelper : public engine::Component {
 public:
  template <class T = LevelManager>
  engine::Ref<T> levelManager() {
    static_assert(std::is_same_v<T, LevelManager>);
    return Lookup<T>(_levelManager);
  }
  template <class T = Constant>
  engine::Ref<T> constant() {
    static_assert(std::is_same_v<T, Constant>);
    return Lookup<T>(_constant);
  }
  template <class T = IntroMenu>
  engine::Ref<T> introMenu() {
    static_assert(std::is_same_v<T, IntroMenu>);
    return Lookup<T>(_introMenu);
  }
  template <class T = SoundManager>
  engine::Ref<T> soundManager() {
    static_assert(std::is_same_v<T, SoundManager>);
    return Lookup<T>(_soundManager);
  }

 private:
  template <class T>
  engine::Ref<T> Lookup(engine::Ref<T>& cache) {
    if (!cache) cache = engine().FindFirst<T>();
    return cache;
  }

  engine::Ref<LevelManager> _levelManager;
  engine::Ref<Constant> _constant;
  engine::Ref<IntroMenu> _introMenu;
  engine::Ref<SoundManager> _soundManager;
};

}  // namespace Quorvel::ABC
