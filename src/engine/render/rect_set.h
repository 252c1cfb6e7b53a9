#pragma once

#include <vector>

#include <SDL.h>

namespace engine {

/// A part of a picture as a few rectangles that do not overlap: changes in places far apart
/// stay apart, so that redrawing and showing them touches little more than what changed. Two
/// that overlap become their union; past kMost rectangles, the two whose union adds the least
/// area become one.
class RectSet {
 public:
  static constexpr std::size_t kMost = 8;

  void Clear() { rects_.clear(); }
  /// Adds `r` (empty ones are nothing).
  void Add(const SDL_Rect& r);
  /// Adds every rectangle of `other`.
  void Add(const RectSet& other);
  /// Each rectangle cut to `bounds`; those left empty go.
  void Clip(const SDL_Rect& bounds);

  bool empty() const { return rects_.empty(); }
  const std::vector<SDL_Rect>& rects() const { return rects_; }
  /// The smallest rectangle holding them all (empty: none).
  SDL_Rect Bounds() const;

 private:
  /// Joins overlapping rectangles until none overlap, then the closest while too many.
  void Settle();

  std::vector<SDL_Rect> rects_;
};

}  // namespace engine
