/*
 * Settles at creation which music object survives: the first records itself in the session and
 * outlives scene loads, a later one destroys its own object.
 */
#include "audio/music_player.h"

#include "base/game_session.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"

engine::Ref<MusicPlayer> MusicPlayer::instance(engine::Engine& engine) {
  return Quorvel::ABC::GameSession::Of(engine).keptMusic;
}

void MusicPlayer::OnCreate() {
  if (instance(engine())) {
    engine().Destroy(object());
    // Leaving here keeps keptMusic on the earlier player.
    return;
  }
  Quorvel::ABC::GameSession::Of(engine()).keptMusic = this;
  engine().DontDestroyOnLoad(object());
}
