#include "engine/render/pixel_blend.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {

namespace {

// x / 255, rounded, for x in 0..65025 + 127.
inline unsigned Div255(unsigned x) {
  x += 128;
  return (x + (x >> 8)) >> 8;
}

inline Uint32 BlendPixel(Uint32 dst, const unsigned src[4], unsigned a) {
  Uint32 out = 0;
  for (int k = 0; k < 4; ++k) {
    const unsigned d = (dst >> (8 * k)) & 0xFFu;
    out |= Div255(src[k] * a + d * (255u - a)) << (8 * k);
  }
  return out;
}

// One row: `n` pixels from `row`, coverage from `coverage` (null: full).
void BlendRow(Uint32* row, int n, const unsigned src[4], unsigned alpha, const Uint8* coverage) {
  int i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i c255 = _mm_set1_epi16(255);
  const __m128i c128 = _mm_set1_epi16(128);
  // Two pixels' channels as 16-bit lanes, in memory order (b, g, r, a).
  const __m128i colour = _mm_setr_epi16(static_cast<short>(src[0]), static_cast<short>(src[1]),
                                        static_cast<short>(src[2]), static_cast<short>(src[3]),
                                        static_cast<short>(src[0]), static_cast<short>(src[1]),
                                        static_cast<short>(src[2]), static_cast<short>(src[3]));
  const __m128i alpha16 = _mm_set1_epi16(static_cast<short>(alpha));
  auto div255 = [&](__m128i x) {
    x = _mm_add_epi16(x, c128);
    return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
  };
  auto blend2 = [&](__m128i d, __m128i a) {  // d: 2 pixels unpacked, a: their alphas
    const __m128i v =
        _mm_add_epi16(_mm_mullo_epi16(colour, a), _mm_mullo_epi16(d, _mm_sub_epi16(c255, a)));
    return div255(v);
  };
  // Where the whole run is covered, colour * alpha is the same for every pixel; an opaque
  // colour there is the colour itself (the rounded blend of alpha 255 is exact).
  const __m128i full = _mm_mullo_epi16(colour, alpha16);
  const __m128i keep = _mm_sub_epi16(c255, alpha16);
  const bool opaque = alpha == 255;
  const __m128i solid =
      _mm_set1_epi32(static_cast<int>(src[0] | src[1] << 8 | src[2] << 16 | src[3] << 24));
  // Four pixels from row + j, `m` their four coverages.
  auto four = [&](int j, int m) __attribute__((always_inline)) {
    if (m == 0) return;  // nothing covered: the pixels stay as they are
    __m128i* at = reinterpret_cast<__m128i*>(row + j);
    if (m == -1 && opaque) {
      _mm_storeu_si128(at, solid);
      return;
    }
    const __m128i d = _mm_loadu_si128(at);
    if (m == -1) {
      const __m128i lo =
          div255(_mm_add_epi16(full, _mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), keep)));
      const __m128i hi =
          div255(_mm_add_epi16(full, _mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), keep)));
      _mm_storeu_si128(at, _mm_packus_epi16(lo, hi));
      return;
    }
    // Four alphas in 16-bit lanes 0..3.
    const __m128i a =
        div255(_mm_mullo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(m), zero), alpha16));
    const __m128i a01 = _mm_unpacklo_epi16(a, a);  // a0 a0 a1 a1 a2 a2 a3 a3
    const __m128i alo = _mm_unpacklo_epi32(a01, a01);
    const __m128i ahi = _mm_unpackhi_epi32(a01, a01);
    const __m128i lo = blend2(_mm_unpacklo_epi8(d, zero), alo);
    const __m128i hi = blend2(_mm_unpackhi_epi8(d, zero), ahi);
    _mm_storeu_si128(at, _mm_packus_epi16(lo, hi));
  };
  if (coverage) {
    // Sixteen coverages at a time: the rims and letters are mostly runs of none and of whole
    // coverage.
    const __m128i ones = _mm_set1_epi8(static_cast<char>(0xFF));
    for (; i + 16 <= n; i += 16) {
      const __m128i cov = _mm_loadu_si128(reinterpret_cast<const __m128i*>(coverage + i));
      if (_mm_movemask_epi8(_mm_cmpeq_epi8(cov, zero)) == 0xFFFF) continue;
      if (opaque && _mm_movemask_epi8(_mm_cmpeq_epi8(cov, ones)) == 0xFFFF) {
        for (int k = 0; k < 16; k += 4)
          _mm_storeu_si128(reinterpret_cast<__m128i*>(row + i + k), solid);
        continue;
      }
      for (int k = 0; k < 16; k += 4) {
        int m = 0;
        std::memcpy(&m, coverage + i + k, 4);
        four(i + k, m);
      }
    }
  }
  for (; i + 4 <= n; i += 4) {
    int m = -1;
    if (coverage) std::memcpy(&m, coverage + i, 4);
    four(i, m);
  }
#endif
  for (; i < n; ++i) {
    const unsigned a = coverage ? Div255(coverage[i] * alpha) : alpha;
    if (a) row[i] = BlendPixel(row[i], src, a);
  }
}

// One row of `n` pixels set to `value`, sixteen bytes a store: the compiler leaves a plain
// loop scalar at this optimisation level.
void FillRow(Uint32* row, std::ptrdiff_t n, Uint32 value) {
#if defined(__x86_64__)
  // Long runs with the processor's string store, which writes whole cache lines without
  // first reading them (several times faster than vector stores once the picture is larger
  // than the cache).
  if (n >= 256) {
    void* to = row;
    std::size_t count = static_cast<std::size_t>(n);
    asm volatile("rep stosl" : "+D"(to), "+c"(count) : "a"(value) : "memory");
    return;
  }
#endif
  std::ptrdiff_t i = 0;
#if defined(__SSE2__)
  const __m128i v = _mm_set1_epi32(static_cast<int>(value));
  for (; i + 8 <= n; i += 8) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(row + i), v);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(row + i + 4), v);
  }
#endif
  for (; i < n; ++i) row[i] = value;
}

}  // namespace

void BlendRect(const PixelTarget& target, const SDL_Rect& rect, SDL_Color color,
               const Uint8* coverage) {
  if (!target.pixels || color.a == 0) return;
  const int x0 = std::max(rect.x, target.clip.x);
  const int y0 = std::max(rect.y, target.clip.y);
  const int x1 = std::min(rect.x + rect.w, target.clip.x + target.clip.w);
  const int y1 = std::min(rect.y + rect.h, target.clip.y + target.clip.h);
  if (x0 >= x1 || y0 >= y1) return;
  // ARGB8888 in memory on a little-endian machine: b, g, r, a.
  const unsigned src[4] = {color.b, color.g, color.r, 255u};
  const auto pitch = static_cast<std::ptrdiff_t>(target.pitch);
  if (!coverage && color.a == 255 && x1 - x0 == target.pitch) {
    // Whole rows: one run.
    FillRow(target.pixels + pitch * y0, pitch * (y1 - y0),
            (255u << 24) | (Uint32{color.r} << 16) | (Uint32{color.g} << 8) | color.b);
    return;
  }
  for (int y = y0; y < y1; ++y) {
    Uint32* row = target.pixels + pitch * y + x0;
    if (!coverage && color.a == 255) {
      FillRow(row, x1 - x0,
              (255u << 24) | (Uint32{color.r} << 16) | (Uint32{color.g} << 8) | color.b);
      continue;
    }
    const Uint8* cov =
        coverage ? coverage + static_cast<std::ptrdiff_t>(y - rect.y) * rect.w + (x0 - rect.x)
                 : nullptr;
    BlendRow(row, x1 - x0, src, color.a, cov);
  }
}

}  // namespace engine
