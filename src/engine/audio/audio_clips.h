#pragma once

#include "engine/audio/audio_clip.h"

namespace engine {

/// The game's sounds, mono PCM at `kSampleRate`, made once per process (thread-safe). Their
/// samples are synthesised only when first needed (see AudioClip): a headless run makes none.
/// Every clip starts and ends at silence, so none of them clicks; the music phrase also loops
/// without a seam.
namespace AudioClips {

inline constexpr int kSampleRate = 44100;

/// A short, soft tone for a shot: about 0.12 s.
ClipHandle Beep();
/// A falling, muted two-note phrase for a failed attempt: about 0.55 s.
ClipHandle Fail();
/// A rising major arpeggio for a completed level: about 0.75 s.
ClipHandle Success();
/// A short tick for buttons: about 0.04 s.
ClipHandle Click();
/// A calm looping phrase of four chords with a plucked melody: 8 s, made to be looped.
ClipHandle Music();

}  // namespace AudioClips

}  // namespace engine
