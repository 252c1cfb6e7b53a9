#include "engine/backend/canvas_display.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include <emscripten.h>

namespace engine {

namespace {

// clang-format off
EM_JS(int, CanvasWidth, (), { return Module.canvas ? Module.canvas.width : 0; });
EM_JS(int, CanvasHeight, (), { return Module.canvas ? Module.canvas.height : 0; });

// Puts `count` parts (x, y, w, h each, in the picture's pixels) of the picture at `pixels`
// (w x h, RGBA) at (atX, atY) of the canvas; `again` first paints the bars around it in `bars`
// (0xRRGGBB of the top, bottom, left and right bars; black with no picture). The ImageData over
// the page's memory is made again when the memory grew (its buffer changes).
EM_JS(void, PutParts, (const void* pixels, int w, int h, int atX, int atY, const int* parts,
                       int count, int again, const int* bars), {
  const canvas = Module.canvas;
  let state = Module.vorlixCanvas2d;
  if (!state || state.canvas !== canvas) {
    state = Module.vorlixCanvas2d = {canvas: canvas, ctx: canvas.getContext('2d', {alpha: false}),
                                     image: null};
  }
  const ctx = state.ctx;
  if (!ctx) return;
  if (!state.image || state.image.data.buffer !== HEAPU8.buffer || state.ptr !== pixels ||
      state.image.width !== w || state.image.height !== h) {
    state.image = w > 0 && h > 0 ? new ImageData(new Uint8ClampedArray(HEAPU8.buffer, pixels, w * h * 4), w, h) : null;
    state.ptr = pixels;
  }
  if (again) {
    const cw = canvas.width, ch = canvas.height;
    if (!bars || w <= 0 || h <= 0) {
      ctx.fillStyle = '#000';
      ctx.fillRect(0, 0, cw, ch);
    } else {
      const rects = [[0, 0, cw, atY], [0, atY + h, cw, ch - atY - h], [0, atY, atX, h],
                     [atX + w, atY, cw - atX - w, h]];
      for (let i = 0; i < 4; i++) {
        const r = rects[i];
        if (r[2] <= 0 || r[3] <= 0) continue;
        ctx.fillStyle = '#' + (HEAP32[(bars >> 2) + i] >>> 0).toString(16).padStart(6, '0');
        ctx.fillRect(r[0], r[1], r[2], r[3]);
      }
    }
  }
  if (!state.image) return;
  for (let i = 0; i < count; i++) {
    const p = (parts >> 2) + i * 4;
    ctx.putImageData(state.image, atX, atY, HEAP32[p], HEAP32[p + 1], HEAP32[p + 2], HEAP32[p + 3]);
  }
});

// 1 for a 2D canvas, 0 for WebGL; the reason in `why` (room bytes).
EM_JS(int, ChoosePictures, (int w, int h, char* why, int room), {
  let canvas2d = 1;
  let reason = "";
  let asked = null;
  try {
    asked = new URLSearchParams(location.search).get('pictures');
  } catch (e) {
    asked = null;
  }
  if (asked === 'canvas' || asked === 'webgl') {
    canvas2d = asked === 'canvas' ? 1 : 0;
    reason = "the page's address asks for it (pictures=" + asked + ")";
  } else {
    const probe = document.createElement('canvas');
    probe.width = w;
    probe.height = h;
    const gl = probe.getContext('webgl', {alpha: false, antialias: false});
    if (!gl) {
      reason = 'the browser has no WebGL';
    } else {
      const info = gl.getExtension('WEBGL_debug_renderer_info');
      const renderer = String(gl.getParameter(info ? info.UNMASKED_RENDERER_WEBGL : gl.RENDERER));
      if (/SwiftShader|llvmpipe|softpipe|software/i.test(renderer)) {
        reason = 'WebGL is drawn on the CPU (' + renderer + '), where the browser composes a ' +
                 'WebGL canvas at many times the cost of a 2D one';
      } else {
        // The main thread's time for one picture of the game area's size, each way (a few
        // times, the best of them), taken up to the point where the browser has it.
        const pixels = new Uint8ClampedArray(w * h * 4);
        const image = new ImageData(pixels, w, h);
        const flat = document.createElement('canvas');
        flat.width = w;
        flat.height = h;
        const ctx = flat.getContext('2d', {alpha: false});
        const texture = gl.createTexture();
        gl.bindTexture(gl.TEXTURE_2D, texture);
        gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, w, h, 0, gl.RGBA, gl.UNSIGNED_BYTE, null);
        let best2d = Infinity;
        let bestGl = Infinity;
        for (let i = 0; i < 4; i++) {
          pixels[i] = i;
          let t = performance.now();
          ctx.putImageData(image, 0, 0);
          ctx.getImageData(0, 0, 1, 1);
          best2d = Math.min(best2d, performance.now() - t);
          t = performance.now();
          gl.texSubImage2D(gl.TEXTURE_2D, 0, 0, 0, w, h, gl.RGBA, gl.UNSIGNED_BYTE, pixels);
          gl.finish();
          bestGl = Math.min(bestGl, performance.now() - t);
        }
        gl.deleteTexture(texture);
        canvas2d = best2d <= bestGl ? 1 : 0;
        reason = 'a picture of ' + w + 'x' + h + ' took the main thread ' + best2d.toFixed(2) +
                 ' ms on a 2D canvas, ' + bestGl.toFixed(2) + ' ms on WebGL (' + renderer + ')';
      }
      const lose = gl.getExtension('WEBGL_lose_context');
      if (lose) lose.loseContext();
    }
  }
  stringToUTF8(reason, why, room);
  return canvas2d;
});
// clang-format on

constexpr int kReasonRoom = 512;

}  // namespace

SDL_Point CanvasDisplay::size() const {
  return {CanvasWidth(), CanvasHeight()};
}

void CanvasDisplay::Show(const SDL_Surface* picture, SDL_Point at, std::span<const SDL_Rect> parts,
                         bool again, const std::array<SDL_Color, 4>& bars) {
  if (!picture) {
    PutParts(nullptr, 0, 0, 0, 0, nullptr, 0, 1, nullptr);
    return;
  }
  if (picture->w != width_ || picture->h != height_) {
    width_ = picture->w;
    height_ = picture->h;
    rgba_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0);
  }
  // ARGB8888 is B, G, R, A in memory; the canvas takes R, G, B, A. The picture is opaque.
  for (const SDL_Rect& r : parts) {
    for (int y = r.y; y < r.y + r.h; ++y) {
      const auto* from =
          reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(picture->pixels) +
                                          static_cast<std::ptrdiff_t>(y) * picture->pitch) +
          r.x;
      Uint32* to = rgba_.data() + static_cast<std::size_t>(y) * width_ + r.x;
      for (int x = 0; x < r.w; ++x) {
        const Uint32 p = from[x];
        to[x] = 0xFF000000u | (p & 0x0000FF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16);
      }
    }
  }
  static_assert(sizeof(SDL_Rect) == 4 * sizeof(int));
  std::array<int, 4> colours{};
  for (std::size_t i = 0; i < colours.size(); ++i)
    colours[i] = (int(bars[i].r) << 16) | (int(bars[i].g) << 8) | int(bars[i].b);
  PutParts(rgba_.data(), width_, height_, at.x, at.y, reinterpret_cast<const int*>(parts.data()),
           static_cast<int>(parts.size()), again ? 1 : 0, colours.data());
}

bool PagePicturesOnCanvas(int width, int height, std::string* why) {
  std::string reason(kReasonRoom, '\0');
  const bool canvas =
      ChoosePictures(std::max(width, 1), std::max(height, 1), reason.data(), kReasonRoom) != 0;
  reason.resize(reason.find('\0') == std::string::npos ? reason.size() : reason.find('\0'));
  if (why) *why = reason;
  return canvas;
}

}  // namespace engine
