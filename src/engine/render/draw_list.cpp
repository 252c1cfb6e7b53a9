#include "engine/render/draw_list.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/geometry/fast_round.h"

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;
// Half the width of the soft edge: coverage falls from full to none over one pixel.
constexpr float kFeather = 0.5f;

Uint8 ToByte(float v) {
  return static_cast<Uint8>(FastRound(std::clamp(v, 0.f, 1.f) * 255.f));
}

SDL_Color ToColor(glm::vec4 c) {
  return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
}

float Cross(glm::vec2 a, glm::vec2 b) {
  return a.x * b.y - a.y * b.x;
}

bool Contains(const SDL_Rect& outer, const SDL_Rect& inner) {
  return outer.x <= inner.x && outer.y <= inner.y && outer.x + outer.w >= inner.x + inner.w &&
         outer.y + outer.h >= inner.y + inner.h;
}

// Outward offsets (length: the miter for a unit-wide edge band) of a closed outline.
void OutwardOffsets(const std::vector<glm::vec2>& pts, std::vector<glm::vec2>& out) {
  const std::size_t n = pts.size();
  out.assign(n, glm::vec2{0.f});
  float area = 0.f;
  for (std::size_t i = 0; i < n; ++i) area += Cross(pts[i], pts[(i + 1) % n]);
  const float side = area >= 0.f ? 1.f : -1.f;
  auto edgeNormal = [&](std::size_t i) {
    glm::vec2 d = pts[(i + 1) % n] - pts[i];
    const float len = glm::length(d);
    if (len < 1e-6f) return glm::vec2{0.f};
    d /= len;
    return glm::vec2{d.y, -d.x} * side;
  };
  for (std::size_t i = 0; i < n; ++i) {
    const glm::vec2 a = edgeNormal((i + n - 1) % n);
    const glm::vec2 b = edgeNormal(i);
    glm::vec2 m = a + b;
    const float len = glm::length(m);
    if (len < 1e-6f) {
      out[i] = b;
      continue;
    }
    m /= len;
    const float c = glm::dot(m, b);
    out[i] = m * std::min(1.f / std::max(c, 1e-3f), 4.f);
  }
}

void Ellipse(glm::vec2 c, glm::vec2 r, int segments, const Affine2& m,
             std::vector<glm::vec2>& out) {
  out.clear();
  for (int i = 0; i < segments; ++i) {
    const float t = 2.f * kPi * static_cast<float>(i) / static_cast<float>(segments);
    out.push_back(m({c.x + r.x * std::cos(t), c.y + r.y * std::sin(t)}));
  }
}

void RoundedRect(glm::vec2 lo, glm::vec2 size, float radius, const Affine2& m, float pxPerUnit,
                 std::vector<glm::vec2>& out) {
  out.clear();
  const int quarter = std::max(2, DrawList::SegmentsFor(radius * pxPerUnit, 0.25f));
  const glm::vec2 hi = lo + size;
  const glm::vec2 centres[4] = {{hi.x - radius, lo.y + radius},
                                {hi.x - radius, hi.y - radius},
                                {lo.x + radius, hi.y - radius},
                                {lo.x + radius, lo.y + radius}};
  for (int k = 0; k < 4; ++k) {
    const float start = -0.5f * kPi + 0.5f * kPi * static_cast<float>(k);
    for (int i = 0; i <= quarter; ++i) {
      const float t = start + 0.5f * kPi * static_cast<float>(i) / static_cast<float>(quarter);
      out.push_back(m(centres[k] + radius * glm::vec2{std::cos(t), std::sin(t)}));
    }
  }
}

}  // namespace

void DrawList::Clear() {
  vertices_.clear();
  indices_.clear();
  commands_.clear();
  turned_.swap(oldTurned_);
  turnedShapes_.swap(oldTurnedShapes_);
  turned_.clear();
  turnedShapes_.clear();
  textEntries_.clear();
  prepared_ = true;
}

void DrawList::AddFill(const SDL_Rect& rect, SDL_Color color) {
  if (color.a == 0 || rect.w <= 0 || rect.h <= 0) return;
  Command cmd;
  cmd.kind = Kind::Fill;
  cmd.rect = rect;
  cmd.color = color;
  commands_.push_back(cmd);
}

int DrawList::SegmentsFor(float radiusPx, float turns) {
  const float full = kPi * std::sqrt(5.f * std::max(radiusPx, 0.f));
  return std::clamp(static_cast<int>(std::ceil(full * turns)),
                    std::max(2, static_cast<int>(12 * turns)), static_cast<int>(720 * turns) + 1);
}

int DrawList::AddVertex(glm::vec2 p, SDL_Color c) {
  vertices_.push_back(SDL_Vertex{{p.x, p.y}, c, {0.f, 0.f}});
  return static_cast<int>(vertices_.size()) - 1;
}

void DrawList::AddTriangle(int a, int b, int c) {
  indices_.push_back(a);
  indices_.push_back(b);
  indices_.push_back(c);
  commands_.back().indexCount += 3;
}

DrawList::Command& DrawList::GeometryCommand() {
  if (commands_.empty() || commands_.back().kind != Kind::Triangles) {
    Command c;
    c.firstIndex = static_cast<int>(indices_.size());
    commands_.push_back(c);
  }
  return commands_.back();
}

void DrawList::AddShape(Shape shape, glm::vec2 lo, glm::vec2 size, const Affine2& m,
                        glm::vec4 color, float ringThickness, float cornerRadius) {
  if (color.a <= 0.f || size.x <= 0.f || size.y <= 0.f) return;
  const float sx = glm::length(m.x), sy = glm::length(m.y);
  const float thickness = std::min(size.x * sx, size.y * sy);  // narrowest side, in pixels
  if (thickness <= 0.f || std::abs(m.determinant()) < 1e-12f) return;
  // The shapes that are others in disguise draw as those.
  if (shape == Shape::RoundedRectangle) {
    cornerRadius = std::clamp(cornerRadius, 0.f, std::min(size.x, size.y) * 0.5f);
    if (cornerRadius <= 0.f) shape = Shape::Rectangle;
  }
  if (shape == Shape::Ring) {
    ringThickness = std::clamp(ringThickness, 0.f, 1.f);
    if (ringThickness <= 0.f) return;
    if (ringThickness >= 1.f) shape = Shape::Disc;
  }
  SDL_Color c = ToColor(color);
  if (shapes_ && AddAligned(shape, lo, size, m, c, ringThickness, cornerRadius)) return;
  const glm::vec2 centre = lo + size * 0.5f;
  const glm::vec2 radius = size * 0.5f;
  const float radiusPx = std::max(radius.x * sx, radius.y * sy);
  switch (shape) {
    case Shape::Rectangle:
      scratchA_ = {m(lo), m({lo.x + size.x, lo.y}), m(lo + size), m({lo.x, lo.y + size.y})};
      FillConvex(scratchA_, c, thickness);
      break;
    case Shape::RoundedRectangle:
      RoundedRect(lo, size, cornerRadius, m, std::max(sx, sy), scratchA_);
      FillConvex(scratchA_, c, thickness);
      break;
    case Shape::Disc:
      Ellipse(centre, radius, SegmentsFor(radiusPx), m, scratchA_);
      FillConvex(scratchA_, c, thickness);
      break;
    case Shape::Ring: {
      const int segments = SegmentsFor(radiusPx);
      Ellipse(centre, radius, segments, m, scratchA_);
      Ellipse(centre, radius * (1.f - ringThickness), segments, m, scratchB_);
      FillBand(scratchA_, scratchB_, c);
      break;
    }
  }
}

bool DrawList::AddAligned(Shape shape, glm::vec2 lo, glm::vec2 size, const Affine2& m,
                          SDL_Color color, float ringThickness, float cornerRadius) {
  const float sx = glm::length(m.x), sy = glm::length(m.y);
  const float eps = 1e-4f * (sx + sy);
  const bool sameScale = std::abs(sx - sy) <= 1e-3f * (sx + sy);
  // The renderer's triangle fill shows, on average, the picture half a pixel up and to the
  // left of the pixel squares (it snaps to the grid). These paths do the same without the
  // snapping, so a shape looks alike on either path and shapes drawn by both line up.
  const glm::vec2 centre = m(lo + size * 0.5f) - glm::vec2{0.5f};
  // Far off the target or not a number: leave it to the general path, which clips.
  constexpr float kFar = 1 << 20;
  if (!(std::abs(centre.x) < kFar && std::abs(centre.y) < kFar)) return false;
  // Half the shape's extent along the viewport's axes, if it is upright there.
  glm::vec2 half;
  if (std::abs(m.x.y) <= eps && std::abs(m.y.x) <= eps) {
    half = {sx * size.x * 0.5f, sy * size.y * 0.5f};
  } else if (std::abs(m.x.x) <= eps && std::abs(m.y.y) <= eps) {  // a quarter turn
    half = {sy * size.y * 0.5f, sx * size.x * 0.5f};
  } else if ((shape == Shape::Disc || shape == Shape::Ring) && sameScale &&
             std::abs(glm::dot(m.x, m.y)) <= eps * (sx + sy) &&
             std::abs(size.x - size.y) <= 1e-4f * (size.x + size.y)) {
    half = glm::vec2{sx * size.x * 0.5f};  // a circle looks the same at any turn
  } else if (target_ && (sameScale || shape == Shape::Rectangle) &&
             std::abs(glm::dot(m.x, m.y)) <= eps * (sx + sy)) {
    // A turned rectangle keeps its right angles under a stretch along its own axes, so a thin
    // bar (a line) is rasterised by its coverage too: the same soft edge and the same width
    // at every angle, where the renderer's triangles would snap it to the grid.
    const float param = shape == Shape::Ring ? ringThickness : cornerRadius * sx;
    return AddTurned(shape, centre, m.x / sx, m.y / sy, {sx * size.x * 0.5f, sy * size.y * 0.5f},
                     param, color);
  } else {
    return false;
  }
  if (!(half.x < kFar && half.y < kFar)) return false;
  const glm::vec2 boxLo = centre - half, boxHi = centre + half;
  if (shape == Shape::Rectangle) {
    // Past the view's far edges there is nothing to show the half-pixel offset against: a
    // fill that reaches them covers the last column and row whole, as it covers the first.
    glm::vec2 hi = boxHi;
    constexpr float kReach = 1e-3f;
    if (view_.x > 0.f && hi.x + 0.5f >= view_.x - kReach) hi.x = std::max(hi.x, view_.x);
    if (view_.y > 0.f && hi.y + 0.5f >= view_.y - kReach) hi.y = std::max(hi.y, view_.y);
    FillBox(boxLo, hi, color);
    return true;
  }
  if (shape == Shape::RoundedRectangle && !sameScale) return false;  // corners would be oval
  return AddRaster(shape, boxLo, half, color, ringThickness, cornerRadius * sx);
}

// An upright shape of half extent `half` from `boxLo`, from the shape cache at its quarter- or
// half-pixel phase; false when the cache has no raster for it (the general path draws it).
bool DrawList::AddRaster(Shape shape, glm::vec2 boxLo, glm::vec2 half, SDL_Color color,
                         float ringThickness, float cornerPixels) {
  ShapeCache::Key key;
  key.shape = shape;
  key.width8 = static_cast<int>(FastRound(2.f * half.x * 8.f));
  key.height8 = static_cast<int>(FastRound(2.f * half.y * 8.f));
  if (key.width8 <= 0 || key.height8 <= 0) return true;  // less than a sixteenth of a pixel
  if (shape == Shape::Ring) key.param = static_cast<int>(FastRound(ringThickness * 1024.f));
  if (shape == Shape::RoundedRectangle) key.param = static_cast<int>(FastRound(cornerPixels * 8.f));
  // Small shapes keep quarter-pixel placement, so moving ones glide; large ones half-pixel
  // placement (a raster per phase costs memory, and a quarter pixel does not show on them).
  const int steps = std::max(key.width8, key.height8) <= 128 * 8 ? 4 : 2;
  auto place = [steps](float v, int& phase4) {
    float whole = std::floor(v);
    int q = static_cast<int>(FastRound((v - whole) * static_cast<float>(steps)));
    if (q == steps) {
      whole += 1.f;
      q = 0;
    }
    phase4 = q * (4 / steps);
    return static_cast<int>(whole);
  };
  const int x = place(boxLo.x, key.phaseX4);
  const int y = place(boxLo.y, key.phaseY4);
  const ShapeCache::Raster r = shapes_->Get(key, target_ == nullptr);
  if (!r.coverage || (!target_ && !r.texture)) return false;
  Command cmd;
  cmd.kind = Kind::Raster;
  cmd.texture = r.texture;
  cmd.coverage = r.coverage;
  cmd.rect = {x, y, r.width, r.height};
  cmd.color = color;
  cmd.shape = key;
  commands_.push_back(cmd);
  return true;
}

void DrawList::FillBox(glm::vec2 lo, glm::vec2 hi, SDL_Color color) {
  // Along one axis: the partly covered first and last pixel and the full run between them.
  struct Span {
    int start = 0;
    int length = 0;
    float coverage = 0.f;
  };
  constexpr float kFull = 1.f - 0.5f / 255.f;
  auto spans = [](float a, float b, Span* out) {
    if (!(b > a)) return 0;
    const int first = static_cast<int>(std::floor(a));
    const int end = static_cast<int>(std::ceil(b));
    if (end - first <= 1) {
      out[0] = {first, 1, b - a};
      return 1;
    }
    const float head = static_cast<float>(first + 1) - a;
    const float tail = b - static_cast<float>(end - 1);
    int n = 0, runStart = first + 1, runEnd = end - 1;
    if (head >= kFull)
      runStart = first;
    else
      out[n++] = {first, 1, head};
    if (tail >= kFull) runEnd = end;
    if (runEnd > runStart) out[n++] = {runStart, runEnd - runStart, 1.f};
    if (tail < kFull) out[n++] = {end - 1, 1, tail};
    return n;
  };
  Span xs[3], ys[3];
  const int nx = spans(lo.x, hi.x, xs);
  const int ny = spans(lo.y, hi.y, ys);
  for (int j = 0; j < ny; ++j) {
    for (int i = 0; i < nx; ++i) {
      const float coverage = xs[i].coverage * ys[j].coverage;
      Command cmd;
      cmd.kind = Kind::Fill;
      cmd.color = color;
      if (coverage < kFull)
        cmd.color.a = static_cast<Uint8>(FastRound(static_cast<float>(color.a) * coverage));
      if (cmd.color.a == 0) continue;
      cmd.rect = {xs[i].start, ys[j].start, xs[i].length, ys[j].length};
      commands_.push_back(cmd);
    }
  }
}

namespace {

// The coverage of a turned shape into `out`, the `box.w` x `box.h` bytes of the pixel box
// `box`: `centre` in pixels, `u` and `v` its unit axes, `half` its half extents, `reach` the
// half size of its box with the soft edge.
void RasteriseTurned(Shape shape, glm::vec2 centre, glm::vec2 u, glm::vec2 v, glm::vec2 half,
                     float param, const SDL_Rect& box, glm::vec2 reach, Uint8* out) {
  const int x0 = box.x, y0 = box.y, w = box.w, h = box.h;
  const glm::vec2 edge = half + glm::vec2{0.5f};  // coverage ends half a pixel outside
  for (int j = 0; j < h; ++j) {
    const float dy = static_cast<float>(y0 + j) + 0.5f - centre.y;
    // Along the row, where the centre of a pixel is inside the box grown by the soft edge:
    // |(dx, dy) . axis| <= edge for both axes.
    float lo = -reach.x - 1.f, hi = reach.x + 1.f;
    auto clip = [&](glm::vec2 axis, float limit) {
      const float k = dy * axis.y;
      if (std::abs(axis.x) < 1e-6f) {
        if (std::abs(k) > limit) hi = lo - 1.f;
        return;
      }
      float a = (-limit - k) / axis.x, b = (limit - k) / axis.x;
      if (a > b) std::swap(a, b);
      lo = std::max(lo, a);
      hi = std::min(hi, b);
    };
    clip(u, edge.x);
    clip(v, edge.y);
    if (hi < lo) continue;
    const float fx = static_cast<float>(x0) + 0.5f - centre.x;  // dx of column 0
    const int first = std::max(0, static_cast<int>(std::floor(lo - fx)));
    const int last = std::min(w - 1, static_cast<int>(std::ceil(hi - fx)));
    Uint8* row = out + static_cast<std::size_t>(j) * static_cast<std::size_t>(w);
    for (int i = first; i <= last; ++i) {
      const glm::vec2 d{fx + static_cast<float>(i), dy};
      const float c = ShapeCache::Coverage(shape, {glm::dot(d, u), glm::dot(d, v)}, half, param);
      row[i] = static_cast<Uint8>(FastRound(c * 255.f));
    }
  }
}

}  // namespace

bool DrawList::AddTurned(Shape shape, glm::vec2 centre, glm::vec2 u, glm::vec2 v, glm::vec2 half,
                         float param, SDL_Color color) {
  // The box around the shape and its soft edge.
  const glm::vec2 reach{std::abs(u.x) * half.x + std::abs(v.x) * half.y + 1.f,
                        std::abs(u.y) * half.x + std::abs(v.y) * half.y + 1.f};
  if (reach.x > static_cast<float>(ShapeCache::kMaxExtent) / 2 ||
      reach.y > static_cast<float>(ShapeCache::kMaxExtent) / 2)
    return false;
  const int x0 = static_cast<int>(std::floor(centre.x - reach.x));
  const int y0 = static_cast<int>(std::floor(centre.y - reach.y));
  const int w = static_cast<int>(std::ceil(centre.x + reach.x)) - x0;
  const int h = static_cast<int>(std::ceil(centre.y + reach.y)) - y0;
  const std::size_t offset = turned_.size();
  const std::size_t size = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
  TurnedShape turned{shape, centre, u, v, half, param, offset, size};
  Command cmd;
  cmd.kind = Kind::Turned;
  cmd.turnedOffset = offset;
  cmd.turnedSize = size;
  cmd.rect = {x0, y0, w, h};
  cmd.color = color;
  for (const TurnedShape& old : oldTurnedShapes_) {
    if (!(old == turned) || old.size != size) continue;
    const auto from = oldTurned_.begin() + static_cast<std::ptrdiff_t>(old.offset);
    turned_.insert(turned_.end(), from, from + static_cast<std::ptrdiff_t>(size));
    turnedShapes_.push_back(turned);
    commands_.push_back(cmd);
    return true;
  }
  turned_.resize(offset + size, 0);
  Uint8* out = turned_.data() + offset;
  RasteriseTurned(shape, centre, u, v, half, param, {x0, y0, w, h}, reach, out);
  turnedShapes_.push_back(turned);
  commands_.push_back(cmd);
  return true;
}

void DrawList::FillConvex(const std::vector<glm::vec2>& pts, SDL_Color color, float thicknessPx) {
  const std::size_t n = pts.size();
  if (n < 3) return;
  // A shape thinner than the soft edge would turn inside out: shrink the inner edge to its
  // middle and fade it by the coverage it really has.
  float inner = kFeather;
  if (thicknessPx < 2.f * kFeather) {
    inner = thicknessPx * 0.5f;
    color.a = static_cast<Uint8>(color.a * std::max(thicknessPx, 0.f) / (2.f * kFeather));
  }
  OutwardOffsets(pts, scratchC_);
  GeometryCommand();
  SDL_Color clear = color;
  clear.a = 0;
  const int base = static_cast<int>(vertices_.size());
  for (std::size_t i = 0; i < n; ++i) {
    AddVertex(pts[i] - scratchC_[i] * inner, color);
    AddVertex(pts[i] + scratchC_[i] * kFeather, clear);
  }
  const int ni = static_cast<int>(n);
  for (int i = 1; i + 1 < ni; ++i) AddTriangle(base, base + 2 * i, base + 2 * (i + 1));
  for (int i = 0; i < ni; ++i) {
    const int j = (i + 1) % ni;
    const int in0 = base + 2 * i, out0 = in0 + 1, in1 = base + 2 * j, out1 = in1 + 1;
    AddTriangle(in0, out0, out1);
    AddTriangle(in0, out1, in1);
  }
}

void DrawList::FillBand(const std::vector<glm::vec2>& outer, const std::vector<glm::vec2>& inner,
                        SDL_Color color) {
  const std::size_t n = outer.size();
  if (n < 3 || inner.size() != n) return;
  OutwardOffsets(outer, scratchC_);
  OutwardOffsets(inner, scratchD_);
  GeometryCommand();
  SDL_Color clear = color;
  clear.a = 0;
  const int base = static_cast<int>(vertices_.size());
  for (std::size_t i = 0; i < n; ++i) {
    AddVertex(outer[i] + scratchC_[i] * kFeather, clear);
    AddVertex(outer[i] - scratchC_[i] * kFeather, color);
    AddVertex(inner[i] + scratchD_[i] * kFeather, color);
    AddVertex(inner[i] - scratchD_[i] * kFeather, clear);
  }
  const int ni = static_cast<int>(n);
  for (int i = 0; i < ni; ++i) {
    const int a = base + 4 * i, b = base + 4 * ((i + 1) % ni);
    for (int k = 0; k < 3; ++k) {
      AddTriangle(a + k, a + k + 1, b + k + 1);
      AddTriangle(a + k, b + k + 1, b + k);
    }
  }
}

void DrawList::AddText(TextCache::Key key, glm::vec2 lo, glm::vec2 size, glm::vec2 align,
                       float pixelsPerUnit, const Affine2& toPixels, glm::vec4 color, TextFit fit) {
  if (key.text.empty() || color.a <= 0.f) return;
  Command cmd;
  cmd.kind = Kind::Text;
  cmd.text = static_cast<int>(textEntries_.size());
  commands_.push_back(cmd);
  textEntries_.push_back({std::move(key), lo, size, align, pixelsPerUnit, toPixels, color, fit});
  prepared_ = false;
}

void DrawList::AddPicture(SDL_Texture* texture, std::uint64_t id, glm::vec2 lo, glm::vec2 size,
                          const Affine2& m, glm::vec4 color) {
  if (!texture || color.a <= 0.f) return;
  const glm::vec2 px = m.x * size.x;
  const glm::vec2 py = m.y * size.y;
  const float w = glm::length(px), h = glm::length(py);
  if (w < 1e-3f || h < 1e-3f) return;
  // Far off the target or not a number: nothing of it could show.
  constexpr float kFar = 1 << 20;
  const glm::vec2 corners[4] = {m(lo), m(lo + glm::vec2{size.x, 0.f}), m(lo + size),
                                m(lo + glm::vec2{0.f, size.y})};
  glm::vec2 boxLo{kFar}, boxHi{-kFar};
  for (const glm::vec2& p : corners) {
    if (!(std::abs(p.x) < kFar && std::abs(p.y) < kFar)) return;
    boxLo = glm::min(boxLo, p);
    boxHi = glm::max(boxHi, p);
  }
  const glm::vec2 c = m(lo + size * 0.5f);
  Command cmd;
  cmd.kind = Kind::Picture;
  cmd.texture = texture;
  cmd.picture = id;
  cmd.dst = {c.x - w * 0.5f, c.y - h * 0.5f, w, h};
  cmd.angle = std::atan2(px.y, px.x) * 180.0 / kPi;
  // The texture's rows run down the screen; the local frame's y should point up it.
  const glm::vec2 down{-px.y / w, px.x / w};
  cmd.flip = glm::dot(py, down) > 0.f ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE;
  cmd.color = ToColor(color);
  // Where the renderer may write: the corners' box, with a pixel to spare for its rounding.
  const int x0 = static_cast<int>(std::floor(boxLo.x)) - 1;
  const int y0 = static_cast<int>(std::floor(boxLo.y)) - 1;
  cmd.rect = {x0, y0, static_cast<int>(std::ceil(boxHi.x)) + 2 - x0,
              static_cast<int>(std::ceil(boxHi.y)) + 2 - y0};
  commands_.push_back(cmd);
}

void DrawList::Prepare(std::int64_t frame) {
  if (prepared_) return;
  prepared_ = true;
  for (Command& c : commands_) {
    if (c.kind != Kind::Text) continue;
    TextEntry& t = textEntries_[static_cast<std::size_t>(c.text)];
    c.texture = nullptr;  // draws nothing unless placed below
    if (!texts_) continue;
    if (t.fit.smallest > 0) {
      t.key.pixelSize =
          texts_->FitSize(t.key.text, t.key.bold, t.key.pixelSize, t.fit.smallest, t.fit.box);
      t.fit = {};  // fitted once: a second Prepare finds the size in the key
    }
    const TextCache::Raster r = texts_->Get(t.key, frame);
    if (r.texture && t.pixelsPerUnit > 0.f) PlaceText(c, t, r);
  }
}

void DrawList::PlaceText(Command& cmd, const TextEntry& t, const TextCache::Raster& r) {
  const float scale = t.pixelsPerUnit;
  const glm::vec2 size{static_cast<float>(r.width) / scale, static_cast<float>(r.height) / scale};
  const glm::vec2 lo{t.lo.x + (t.size.x - size.x) * t.align.x,
                     t.lo.y + (t.size.y - size.y) * t.align.y};
  const Affine2& m = t.toPixels;
  const glm::vec2 px = m.x * size.x;
  const glm::vec2 py = m.y * size.y;
  const float w = glm::length(px), h = glm::length(py);
  if (w < 1e-3f || h < 1e-3f) return;
  const glm::vec2 c = m(lo + size * 0.5f);
  cmd.texture = r.texture;
  cmd.dst = {c.x - w * 0.5f, c.y - h * 0.5f, w, h};
  cmd.angle = std::atan2(px.y, px.x) * 180.0 / kPi;
  // The texture's rows run down the screen; the local frame's y should point up it.
  const glm::vec2 down{-px.y / w, px.x / w};
  cmd.flip = glm::dot(py, down) > 0.f ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE;
  cmd.color = ToColor(t.color);
  if (r.coverage && r.width > 0 && r.height > 0) {
    cmd.coverage = r.coverage;
    cmd.rect.w = r.width;
    cmd.rect.h = r.height;
  }
}

void DrawList::SubmitTriangles(SDL_Renderer* renderer, const Command& c) const {
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
  SDL_RenderGeometry(renderer, nullptr, vertices_.data(), static_cast<int>(vertices_.size()),
                     indices_.data() + c.firstIndex, c.indexCount);
}

void DrawList::Submit(SDL_Renderer* renderer, const SDL_Rect* clip) const {
  if (target_) {
    SubmitDirect(renderer, clip);
    return;
  }
  for (const Command& c : commands_) {
    switch (c.kind) {
      case Kind::Triangles:
        if (c.indexCount > 0) SubmitTriangles(renderer, c);
        break;
      case Kind::Fill:
        // Opaque fills overwrite, which the software renderer does many times faster.
        SDL_SetRenderDrawBlendMode(renderer,
                                   c.color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer, c.color.r, c.color.g, c.color.b, c.color.a);
        SDL_RenderFillRect(renderer, &c.rect);
        break;
      case Kind::Turned:  // made only with a target
        break;
      case Kind::Raster:
        SDL_SetTextureColorMod(c.texture, c.color.r, c.color.g, c.color.b);
        SDL_SetTextureAlphaMod(c.texture, c.color.a);
        SDL_RenderCopy(renderer, c.texture, nullptr, &c.rect);
        break;
      case Kind::Text:
      case Kind::Picture:
        if (c.texture) SubmitCopy(renderer, c);
        break;
    }
  }
}

void DrawList::SubmitCopy(SDL_Renderer* renderer, const Command& c) {
  SDL_SetTextureColorMod(c.texture, c.color.r, c.color.g, c.color.b);
  SDL_SetTextureAlphaMod(c.texture, c.color.a);
  if (std::abs(c.angle) < 0.01 && c.flip == SDL_FLIP_NONE) {
    // Upright copies land on whole pixels, so text stays as sharp as it was rasterised.
    const SDL_FRect dst{std::round(c.dst.x), std::round(c.dst.y), c.dst.w, c.dst.h};
    SDL_RenderCopyF(renderer, c.texture, nullptr, &dst);
  } else {
    SDL_RenderCopyExF(renderer, c.texture, nullptr, &c.dst, c.angle, nullptr, c.flip);
  }
}

bool DrawList::DrawnDirectly(const Command& c, SDL_Rect* where) const {
  *where = {};
  switch (c.kind) {
    case Kind::Triangles:
      return c.indexCount == 0;
    case Kind::Fill:
    case Kind::Raster:
    case Kind::Turned:
      *where = c.rect;
      return target_ != nullptr;
    case Kind::Picture:
      return false;
    case Kind::Text: {
      if (!c.texture) return true;  // nothing to draw
      const bool upright = std::abs(c.angle) < 0.01 && c.flip == SDL_FLIP_NONE;
      if (!target_ || !c.coverage || !upright || !(std::abs(c.dst.x) < 1e6f) ||
          !(std::abs(c.dst.y) < 1e6f) ||
          !(std::abs(c.dst.w - static_cast<float>(c.rect.w)) < 0.5f) ||
          !(std::abs(c.dst.h - static_cast<float>(c.rect.h)) < 0.5f))
        return false;
      // Upright text lands on whole pixels, so it stays as sharp as it was rasterised.
      *where = {static_cast<int>(FastRound(c.dst.x)), static_cast<int>(FastRound(c.dst.y)),
                c.rect.w, c.rect.h};
      return true;
    }
  }
  return false;
}

bool DrawList::Bounds(const Command& c, SDL_Rect* where) const {
  if (DrawnDirectly(c, where)) return true;
  if (c.kind == Kind::Picture) {
    *where = c.rect;
    return target_ != nullptr;
  }
  if (c.kind != Kind::Triangles || !target_) return false;
  // The software renderer fills the pixels whose centres lie in the triangles of its whole
  // pixel corners: a pixel around the vertices' box holds them all.
  glm::vec2 lo{1e30f}, hi{-1e30f};
  for (int k = 0; k < c.indexCount; ++k) {
    const SDL_FPoint p =
        vertices_[static_cast<std::size_t>(indices_[static_cast<std::size_t>(c.firstIndex + k)])]
            .position;
    lo = glm::min(lo, glm::vec2{p.x, p.y});
    hi = glm::max(hi, glm::vec2{p.x, p.y});
  }
  constexpr float kFar = 1 << 20;
  if (!(lo.x > -kFar && lo.y > -kFar && hi.x < kFar && hi.y < kFar)) return false;
  const int x0 = static_cast<int>(std::floor(lo.x)) - 1,
            y0 = static_cast<int>(std::floor(lo.y)) - 1;
  *where = {x0, y0, static_cast<int>(std::ceil(hi.x)) + 2 - x0,
            static_cast<int>(std::ceil(hi.y)) + 2 - y0};
  return true;
}

void DrawList::SubmitDirect(SDL_Renderer* renderer, const SDL_Rect* clip) const {
  SDL_Rect viewport{};
  SDL_RenderGetViewport(renderer, &viewport);
  const SDL_Rect bounds{0, 0, target_->w, target_->h};
  PixelTarget t;
  t.pixels = static_cast<Uint32*>(target_->pixels);
  t.pitch = target_->pitch / 4;
  if (!SDL_IntersectRect(&viewport, &bounds, &t.clip)) return;
  auto place = [&](SDL_Rect r) {
    r.x += viewport.x;
    r.y += viewport.y;
    return r;
  };
  if (clip) {
    const SDL_Rect part = place(*clip);
    const SDL_Rect all = t.clip;
    if (!SDL_IntersectRect(&all, &part, &t.clip)) return;
  }
  // The renderer's own draws keep to the same part (its triangles fill the same pixels
  // clipped or not).
  const bool clipRenderer =
      clip && !(clip->x <= 0 && clip->y <= 0 && clip->x + clip->w >= viewport.w &&
                clip->y + clip->h >= viewport.h);
  if (clipRenderer) SDL_RenderSetClipRect(renderer, clip);
  // The renderer queues its draws: they must land before the list writes over them. What the
  // caller queued before Submit counts too.
  bool queued = true;
  auto own = [&] {
    if (queued) SDL_RenderFlush(renderer);
    queued = false;
  };
  // What lies under the last opaque fill of the whole viewport does not show.
  const std::size_t backdrop = Backdrop({0, 0, viewport.w, viewport.h});
  const std::size_t first = backdrop == kNone ? 0 : backdrop;
  // Bands only pay where the part is large (DrawOwnInBands).
  constexpr std::int64_t kBandedPixels = 1 << 17;
  const SDL_Point origin{viewport.x, viewport.y};
  if (bands_ && static_cast<std::int64_t>(t.clip.w) * t.clip.h >= kBandedPixels && AllOwn(first)) {
    own();
    DrawOwnInBands(t, first, origin);
  } else {
    SubmitInTurn(renderer, t, first, origin, queued);
  }
  if (clipRenderer) {
    SDL_RenderFlush(renderer);
    SDL_RenderSetClipRect(renderer, nullptr);
  }
}

// A large part the list draws all by itself goes in bands of a few rows, each band drawn by
// every draw over it while it is in the cache; each pixel is written by the same draws in the
// same order as in one pass. Only a picture far larger than the cache gains from being drawn
// side by side on several threads (its drawing waits on memory, theirs too); below that their
// wake-up and their fetches cost more than they save.
void DrawList::DrawOwnInBands(const PixelTarget& t, std::size_t first,
                              const SDL_Point& origin) const {
  constexpr std::int64_t kSharedPixels = 1 << 20;
  constexpr int kBandBytes = 64 << 10;
  const std::int64_t pixels = static_cast<std::int64_t>(t.clip.w) * t.clip.h;
  const int rows = std::max(8, kBandBytes / (4 * t.clip.w));
  bands_->Run(
      t.clip.y, t.clip.y + t.clip.h, rows,
      [&](int top, int bottom) {
        PixelTarget band = t;
        band.clip.y = top;
        band.clip.h = bottom - top;
        DrawOwn(band, first, origin);
      },
      pixels >= kSharedPixels);
}

// The commands one after the other: what the list blends itself straight into the pixels
// (after the renderer's queue has landed), the rest through the renderer.
void DrawList::SubmitInTurn(SDL_Renderer* renderer, const PixelTarget& t, std::size_t first,
                            const SDL_Point& origin, bool& queued) const {
  for (std::size_t i = first; i < commands_.size(); ++i) {
    const Command& c = commands_[i];
    SDL_Rect where;
    if (DrawnDirectly(c, &where)) {
      if (where.w <= 0 || where.h <= 0) continue;
      if (queued) SDL_RenderFlush(renderer);
      queued = false;
      where.x += origin.x;
      where.y += origin.y;
      BlendRect(t, where, c.color, CoverageOf(c));
      continue;
    }
    if (c.kind == Kind::Triangles) {
      SubmitTriangles(renderer, c);
      queued = true;
      continue;
    }
    // Pictures, and text the list cannot blend itself (turned, scaled or without its coverage).
    SubmitCopy(renderer, c);
    queued = true;
  }
}

bool DrawList::AllOwn(std::size_t first) const {
  SDL_Rect where;
  for (std::size_t i = first; i < commands_.size(); ++i)
    if (!DrawnDirectly(commands_[i], &where)) return false;
  return true;
}

void DrawList::DrawOwn(const PixelTarget& t, std::size_t first, SDL_Point origin) const {
  for (std::size_t i = first; i < commands_.size(); ++i) {
    const Command& c = commands_[i];
    SDL_Rect where;
    if (!DrawnDirectly(c, &where) || where.w <= 0 || where.h <= 0) continue;
    where.x += origin.x;
    where.y += origin.y;
    BlendRect(t, where, c.color, CoverageOf(c));
  }
}

const Uint8* DrawList::CoverageOf(const Command& c) const {
  return c.kind == Kind::Turned ? turned_.data() + c.turnedOffset
         : c.kind == Kind::Fill ? nullptr
                                : c.coverage;
}

bool DrawList::Same(const DrawList& la, const Command& a, const DrawList& lb, const Command& b) {
  if (a.kind != b.kind) return false;
  auto sameColor = [](SDL_Color x, SDL_Color y) {
    return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
  };
  auto sameRect = [](const SDL_Rect& x, const SDL_Rect& y) {
    return x.x == y.x && x.y == y.y && x.w == y.w && x.h == y.h;
  };
  switch (a.kind) {
    case Kind::Triangles: {
      if (a.indexCount != b.indexCount) return false;
      for (int k = 0; k < a.indexCount; ++k) {
        const SDL_Vertex& va = la.vertices_[static_cast<std::size_t>(
            la.indices_[static_cast<std::size_t>(a.firstIndex + k)])];
        const SDL_Vertex& vb = lb.vertices_[static_cast<std::size_t>(
            lb.indices_[static_cast<std::size_t>(b.firstIndex + k)])];
        if (va.position.x != vb.position.x || va.position.y != vb.position.y ||
            !sameColor(va.color, vb.color))
          return false;
      }
      return true;
    }
    case Kind::Fill:
      return sameRect(a.rect, b.rect) && sameColor(a.color, b.color);
    case Kind::Raster:
      // Equal keys give equal rasters.
      return sameRect(a.rect, b.rect) && sameColor(a.color, b.color) && a.shape == b.shape;
    case Kind::Turned:
      return sameRect(a.rect, b.rect) && sameColor(a.color, b.color) &&
             a.turnedSize == b.turnedSize &&
             std::equal(
                 la.turned_.begin() + static_cast<std::ptrdiff_t>(a.turnedOffset),
                 la.turned_.begin() + static_cast<std::ptrdiff_t>(a.turnedOffset + a.turnedSize),
                 lb.turned_.begin() + static_cast<std::ptrdiff_t>(b.turnedOffset));
    case Kind::Text: {
      if (!a.texture || !b.texture) return !a.texture && !b.texture;
      // Equal keys give equal rasters, and a prepared text is drawn from its command alone.
      const auto& ka = la.textEntries_[static_cast<std::size_t>(a.text)].key;
      const auto& kb = lb.textEntries_[static_cast<std::size_t>(b.text)].key;
      return ka == kb && sameColor(a.color, b.color) && a.rect.w == b.rect.w &&
             a.rect.h == b.rect.h && (a.coverage == nullptr) == (b.coverage == nullptr) &&
             a.dst.x == b.dst.x && a.dst.y == b.dst.y && a.dst.w == b.dst.w && a.dst.h == b.dst.h &&
             a.angle == b.angle && a.flip == b.flip;
    }
    case Kind::Picture:
      return a.picture == b.picture && sameColor(a.color, b.color) && a.dst.x == b.dst.x &&
             a.dst.y == b.dst.y && a.dst.w == b.dst.w && a.dst.h == b.dst.h && a.angle == b.angle &&
             a.flip == b.flip;
  }
  return false;
}

void DrawList::CoverPictures(SDL_Rect& damage) const {
  if (damage.w <= 0 || damage.h <= 0) return;
  // Each pass that grows may reach another picture.
  for (bool grew = true; grew;) {
    grew = false;
    for (const Command& c : commands_) {
      if (c.kind != Kind::Picture || !SDL_HasIntersection(&damage, &c.rect)) continue;
      SDL_Rect both;
      SDL_UnionRect(&damage, &c.rect, &both);
      if (both.x != damage.x || both.y != damage.y || both.w != damage.w || both.h != damage.h) {
        damage = both;
        grew = true;
      }
    }
  }
}

void DrawList::Damage(const DrawList& before, const DrawList& now, const SDL_Rect& viewport,
                      RectSet* parts) {
  parts->Clear();
  const SDL_Rect whole{0, 0, viewport.w, viewport.h};
  auto everything = [&] { parts->Add(whole); };
  if (!before.target_ || !now.target_ || !before.prepared_ || !now.prepared_) return everything();
  const auto& n = now.commands_;
  // A pixel's final value depends only on the draws that touch it once the first draw
  // overwrites it.
  if (n.empty() || now.Backdrop(whole) == kNone) return everything();
  SDL_Rect where;
  for (const Command& c : n)
    if (!now.Bounds(c, &where)) return everything();
  const bool found = before.commands_.size() == n.size()
                         ? DamageInPlace(before, now, whole, parts)
                         : DamageBetweenEnds(before, now, whole, parts);
  if (!found) return everything();
  GrowOverPictures(now, whole, parts);
}

bool DrawList::AddBoundsTo(const DrawList& list, const Command& c, const SDL_Rect& whole,
                           RectSet* parts) {
  SDL_Rect r, in;
  if (!list.Bounds(c, &r)) return false;
  if (SDL_IntersectRect(&r, &whole, &in)) parts->Add(in);
  return true;
}

// The lists draw the same commands in the same places but for some: those changed, unless an
// opaque draw that is the same in both lists lies over them (a turning circle under a panel
// leaves the pixels as they are). False when a change has no bounds.
bool DrawList::DamageInPlace(const DrawList& before, const DrawList& now, const SDL_Rect& whole,
                             RectSet* parts) {
  const auto& b = before.commands_;
  const auto& n = now.commands_;
  std::vector<bool> same(n.size());
  struct Cover {
    std::size_t index;
    SDL_Rect core;
  };
  std::vector<Cover> covers;
  for (std::size_t i = 0; i < n.size(); ++i) {
    same[i] = Same(before, b[i], now, n[i]);
    SDL_Rect core;
    if (same[i] && now.OpaqueCore(n[i], &core)) covers.push_back({i, core});
  }
  auto hidden = [&](std::size_t i) {
    SDL_Rect was, is;
    if (!before.Bounds(b[i], &was) || !now.Bounds(n[i], &is)) return false;
    for (const Cover& c : covers)
      if (c.index > i && Contains(c.core, was) && Contains(c.core, is)) return true;
    return false;
  };
  for (std::size_t i = 0; i < n.size(); ++i)
    if (!same[i] && !hidden(i) &&
        (!AddBoundsTo(before, b[i], whole, parts) || !AddBoundsTo(now, n[i], whole, parts)))
      return false;
  return true;
}

// Something came or went: what lies between the common start and the common end changed.
bool DrawList::DamageBetweenEnds(const DrawList& before, const DrawList& now, const SDL_Rect& whole,
                                 RectSet* parts) {
  const auto& b = before.commands_;
  const auto& n = now.commands_;
  const std::size_t shorter = std::min(b.size(), n.size());
  std::size_t head = 0;
  while (head < shorter && Same(before, b[head], now, n[head])) ++head;
  std::size_t tail = 0;
  while (tail < shorter - head && Same(before, b[b.size() - 1 - tail], now, n[n.size() - 1 - tail]))
    ++tail;
  for (std::size_t i = head; i < b.size() - tail; ++i)
    if (!AddBoundsTo(before, b[i], whole, parts)) return false;
  for (std::size_t i = head; i < n.size() - tail; ++i)
    if (!AddBoundsTo(now, n[i], whole, parts)) return false;
  return true;
}

// The parts to redraw, within the viewport, each with every picture it touches whole: a part
// grown over a picture, or two joined, may reach another.
void DrawList::GrowOverPictures(const DrawList& now, const SDL_Rect& whole, RectSet* parts) {
  for (bool grew = !parts->empty(); grew;) {
    grew = false;
    RectSet next;
    for (SDL_Rect r : parts->rects()) {
      const SDL_Rect was = r;
      now.CoverPictures(r);
      grew = grew || !SDL_RectEquals(&r, &was);
      next.Add(r);
    }
    grew = grew || next.rects().size() != parts->rects().size();
    *parts = next;
  }
  parts->Clip(whole);  // the parts lay in it before they grew
}

bool DrawList::OpaqueCore(const Command& c, SDL_Rect* core) const {
  SDL_Rect where;
  if (c.color.a != 255 || !DrawnDirectly(c, &where)) return false;
  if (c.kind == Kind::Fill) {
    *core = c.rect;
    return true;
  }
  if (c.kind != Kind::Raster || !c.coverage ||
      (c.shape.shape != Shape::Rectangle && c.shape.shape != Shape::RoundedRectangle))
    return false;
  // Well inside the corners and the soft edge; the raster itself tells whether that part is
  // wholly covered: its border is, and the covered part of a convex shape is convex.
  const int inset = (c.shape.shape == Shape::RoundedRectangle ? (c.shape.param + 7) / 8 : 0) + 2;
  const SDL_Rect inner{inset, inset, c.rect.w - 2 * inset, c.rect.h - 2 * inset};
  if (inner.w <= 0 || inner.h <= 0) return false;
  const Uint8* cov = c.coverage;
  auto at = [&](int x, int y) {
    return cov[static_cast<std::size_t>(y) * static_cast<std::size_t>(c.rect.w) +
               static_cast<std::size_t>(x)];
  };
  for (int x = inner.x; x < inner.x + inner.w; ++x)
    if (at(x, inner.y) != 255 || at(x, inner.y + inner.h - 1) != 255) return false;
  for (int y = inner.y; y < inner.y + inner.h; ++y)
    if (at(inner.x, y) != 255 || at(inner.x + inner.w - 1, y) != 255) return false;
  *core = {c.rect.x + inner.x, c.rect.y + inner.y, inner.w, inner.h};
  return true;
}

std::size_t DrawList::Backdrop(const SDL_Rect& viewport) const {
  for (std::size_t i = commands_.size(); i-- > 0;) {
    const Command& c = commands_[i];
    if (c.kind == Kind::Fill && c.color.a == 255 && Contains(c.rect, viewport)) return i;
  }
  return kNone;
}

bool DrawList::BackdropColor(const SDL_Rect& viewport, SDL_Color* color) const {
  const std::size_t i = Backdrop(viewport);
  if (i == kNone) return false;
  *color = commands_[i].color;
  return true;
}

}  // namespace engine
