#include "app/engine_setup.h"

#include "engine/audio/audio_mixer.h"
#include "engine/physics/physics_world.h"
#include "engine/tween/tween_engine.h"

namespace vorlix {

void InstallEngineSystems(engine::Engine& engine, bool headless, int width, int height) {
  engine.headless = headless;
  engine.screen() = {width, height};
  engine.AddSystem(std::make_unique<engine::TweenEngine>());
  engine::InstallPhysics(engine);
  engine::InstallAudio(engine);
}

}  // namespace vorlix
