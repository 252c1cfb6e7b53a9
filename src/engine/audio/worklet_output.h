#pragma once

#include <cstddef>

/// The web page's sound through an AudioWorklet, where the browser has one: the mixer's
/// samples (mono float) are posted each frame to a small processor on the browser's audio
/// thread, which plays them in order and silence when none are left, so that nothing of the
/// sound runs on the page's main thread between frames (SDL's web sound runs a deprecated
/// ScriptProcessorNode there). Compiled to nothing off the web (worklet_output.cpp); the
/// page's script resumes and suspends the context with the player's first touch and the
/// page's visibility (shell.html).
namespace engine::worklet {

/// Starts the browser's audio context at `rate` samples a second with the processor; false
/// where the browser has no AudioWorklet (then SDL's sound serves).
bool Open(int rate);
/// The processor could not be started after all (its module was refused): the caller goes
/// back to SDL's sound.
bool Failed();
/// Seconds of sound posted and not yet played.
double QueuedSeconds();
/// Posts `count` samples to be played after those posted before.
void Queue(const float* samples, std::size_t count);
/// Stops the sound and lets the context go.
void Close();

}  // namespace engine::worklet
