/*
 * Passes a component's state changes and routines on to the engine, which runs the hooks and the
 * scheduler. Its accessors go through object_, so they need a component already attached to an
 * object.
 */
#include "engine/core/component.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace engine {

Component::~Component() = default;

Transform& Component::transform() const {
  return object_->transform();
}
Engine& Component::engine() const {
  return object_->engine();
}

void Component::set_enabled(bool enabled) {
  if (enabled_ == enabled) return;
  // Recorded before the early return: a component not yet created, or on an inactive object, is
  // enabled from this flag later.
  enabled_ = enabled;
  if (!created_ || !object_->activeInHierarchy() || !alive()) return;
  if (enabled)
    engine().EnableComponent(*this);
  else if (enabledCalled_)
    engine().DisableComponent(*this);
}

void Component::StartRoutine(Routine routine) {
  if (!object_->activeInHierarchy() || !alive()) {
    Log::Warn("routine not started: object '{}' is inactive or destroyed", object_->name());
    return;
  }
  engine().routines().Start(*this, std::move(routine));
}

bool Component::StartRoutine(std::string_view name) {
  auto it = namedRoutines_.find(name);
  if (it == namedRoutines_.end()) {
    Log::Warn("no routine named '{}' on object '{}'", name, object_->name());
    return false;
  }
  // The factory makes a new routine on each call, so one name can be started repeatedly.
  StartRoutine(it->second());
  return true;
}

void Component::StopAllRoutines() {
  if (routineCount_ > 0) engine().routines().StopAll(*this);
}

void Component::RegisterRoutine(std::string name, std::function<Routine()> factory) {
  namedRoutines_[std::move(name)] = std::move(factory);
}

}  // namespace engine
