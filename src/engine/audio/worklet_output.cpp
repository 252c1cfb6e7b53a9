// The web build's AudioWorklet output (worklet_output.h); on the desktop there is none.
#include "engine/audio/worklet_output.h"

#ifdef __EMSCRIPTEN__

#include <emscripten.h>

namespace engine::worklet {

namespace {

// clang-format off
// The processor plays the posted chunks in order, a chunk's rest first, and silence when it
// runs out; it never waits and never allocates while it plays.
EM_JS(int, StartWorklet, (int rate), {
  if (typeof AudioWorkletNode === 'undefined' || !window.AudioContext) return 0;
  let ctx;
  try {
    // The context runs at the mixer's rate because the processor copies samples one for one and
    // does not resample.
    ctx = new AudioContext({sampleRate: rate, latencyHint: 'interactive'});
  } catch (err) {
    return 0;
  }
  if (!ctx.audioWorklet) {
    ctx.close();
    return 0;
  }
  const code =
      'class VorlixOutput extends AudioWorkletProcessor {' +
      '  constructor() { super(); this.chunks = []; this.at = 0;' +
      '    this.port.onmessage = (e) => { this.chunks.push(e.data); }; }' +
      '  process(inputs, outputs) {' +
      '    const out = outputs[0][0]; let i = 0;' +
      '    while (i < out.length && this.chunks.length > 0) {' +
      '      const c = this.chunks[0]; const n = Math.min(out.length - i, c.length - this.at);' +
      '      out.set(c.subarray(this.at, this.at + n), i); i += n; this.at += n;' +
      '      if (this.at >= c.length) { this.chunks.shift(); this.at = 0; } }' +
      '    out.fill(0, i); return true; } }' +
      'registerProcessor("vorlix-output", VorlixOutput);';
  const url = URL.createObjectURL(new Blob([code], {type: 'application/javascript'}));
  const sound = {ctx: ctx, node: null, rate: rate, end: 0, waiting: [], posted: 0, failed: false};
  Module.vorlixSound = sound;
  ctx.audioWorklet.addModule(url).then(function () {
    URL.revokeObjectURL(url);
    sound.node = new AudioWorkletNode(ctx, 'vorlix-output',
                                      {numberOfInputs: 0, outputChannelCount: [1]});
    sound.node.connect(ctx.destination);
    // Loading is asynchronous, so chunks queued since StartWorklet returned are sent now, in
    // order, ahead of later ones. Listing the buffer as a transfer moves it to the audio thread
    // without a copy.
    for (const chunk of sound.waiting) sound.node.port.postMessage(chunk, [chunk.buffer]);
    sound.waiting = [];
  }).catch(function (err) {
    console.warn('vorlix: no AudioWorklet after all (' + err + '); SDL plays the sound');
    // The mixer polls this through Failed each frame, then closes the worklet and opens SDL's
    // device.
    sound.failed = true;
    ctx.close();
  });
  return 1;
});
EM_JS(int, WorkletFailed, (), {
  return Module.vorlixSound && Module.vorlixSound.failed ? 1 : 0;
});
// Estimates the sound left from the context's clock, without asking the processor: end is the
// context time at which the queued chunks run out. After an underrun this reads 0, which makes the
// mixer add its lead of silence again.
EM_JS(double, WorkletQueued, (), {
  const s = Module.vorlixSound;
  return s ? Math.max(0, s.end - s.ctx.currentTime) : 0;
});
// Shifting the byte address by 2 gives the index into HEAPF32; slice copies, so the caller may
// reuse its buffer at once. After an underrun end restarts from the present: with end 2.0,
// currentTime 2.5 and 4410 samples at 44100, it becomes 2.6.
EM_JS(void, WorkletQueue, (const float* samples, int count), {
  const s = Module.vorlixSound;
  if (!s || s.failed) return;
  const chunk = HEAPF32.slice(samples >> 2, (samples >> 2) + count);
  s.end = Math.max(s.end, s.ctx.currentTime) + count / s.rate;
  s.posted += count;
  if (s.node) s.node.port.postMessage(chunk, [chunk.buffer]);
  else s.waiting.push(chunk);
});
EM_JS(void, StopWorklet, (), {
  const s = Module.vorlixSound;
  if (!s) return;
  if (s.node) s.node.disconnect();
  s.ctx.close();
  Module.vorlixSound = null;
});
// clang-format on

}  // namespace

// True means only that start-up began; loading can still fail later, so the caller must keep
// checking Failed.
bool Open(int rate) {
  return StartWorklet(rate) != 0;
}

bool Failed() {
  return WorkletFailed() != 0;
}

double QueuedSeconds() {
  return WorkletQueued();
}

void Queue(const float* samples, std::size_t count) {
  WorkletQueue(samples, static_cast<int>(count));
}

void Close() {
  StopWorklet();
}

}  // namespace engine::worklet

#else

namespace engine::worklet {

// False sends the mixer to SDL, and it calls the functions below only after a true result.
bool Open(int) {
  return false;
}
bool Failed() {
  return false;
}
double QueuedSeconds() {
  return 0;
}
void Queue(const float*, std::size_t) {}
void Close() {}

}  // namespace engine::worklet

#endif  // __EMSCRIPTEN__
