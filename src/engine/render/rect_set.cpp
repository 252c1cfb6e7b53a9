/*
 * Keeps a short list of rectangles that never overlap. Each non-empty rectangle added goes to the
 * end of the list, and Settle then joins pairs until the rules hold again. Clip only shrinks
 * rectangles, which cannot create an overlap or a longer list, so it does not need Settle.
 */
#include "engine/render/rect_set.h"

#include <cstdint>

namespace engine {

namespace {

std::int64_t Area(const SDL_Rect& r) {
  // Widened before multiplying, so a large width times height does not overflow int.
  return static_cast<std::int64_t>(r.w) * r.h;
}

SDL_Rect Union(const SDL_Rect& a, const SDL_Rect& b) {
  SDL_Rect u;
  SDL_UnionRect(&a, &b, &u);
  return u;
}

}  // namespace

void RectSet::Add(const SDL_Rect& r) {
  if (r.w <= 0 || r.h <= 0) return;
  rects_.push_back(r);
  Settle();
}

void RectSet::Add(const RectSet& other) {
  for (const SDL_Rect& r : other.rects_) Add(r);
}

void RectSet::Clip(const SDL_Rect& bounds) {
  std::size_t kept = 0;
  for (const SDL_Rect& r : rects_) {
    SDL_Rect in;
    // `kept` never runs ahead of the entry being read, so writing in place overwrites only entries
    // already handled.
    if (SDL_IntersectRect(&r, &bounds, &in)) rects_[kept++] = in;
  }
  rects_.resize(kept);
}

SDL_Rect RectSet::Bounds() const {
  if (rects_.empty()) return {};
  SDL_Rect all = rects_.front();
  for (const SDL_Rect& r : rects_) all = Union(all, r);
  return all;
}

void RectSet::Settle() {
  // The union of two may overlap a third: look again after every join.
  for (bool joined = true; joined;) {
    joined = false;
    for (std::size_t i = 0; i < rects_.size() && !joined; ++i)
      for (std::size_t j = i + 1; j < rects_.size() && !joined; ++j)
        if (SDL_HasIntersection(&rects_[i], &rects_[j])) {
          rects_[i] = Union(rects_[i], rects_[j]);
          rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(j));
          joined = true;
        }
    // After a join the search starts over; with no join and few enough rectangles, `joined` is
    // false and this ends the loop.
    if (joined || rects_.size() <= kMost) continue;
    std::size_t bi = 0, bj = 1;
    std::int64_t least = -1;
    for (std::size_t i = 0; i < rects_.size(); ++i)
      for (std::size_t j = i + 1; j < rects_.size(); ++j) {
        // Two 10x10 squares with a gap of 10 between them have a 30x10 union: 300 - 100 - 100 =
        // 100 added. No two overlap here, so the result is never negative and -1 can mean "none
        // yet".
        const std::int64_t added =
            Area(Union(rects_[i], rects_[j])) - Area(rects_[i]) - Area(rects_[j]);
        if (least < 0 || added < least) {
          least = added;
          bi = i;
          bj = j;
        }
      }
    rects_[bi] = Union(rects_[bi], rects_[bj]);
    rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(bj));
    // The larger rectangle may now cover others, so the overlap search has to run again.
    joined = true;
  }
}

}  // namespace engine
