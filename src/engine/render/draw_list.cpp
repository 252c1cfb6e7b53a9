#include "engine/render/draw_list.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;
// Half the width of the soft edge: coverage falls from full to none over one pixel.
constexpr float kFeather = 0.5f;

Uint8 ToByte(float v) {
  return static_cast<Uint8>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f));
}

SDL_Color ToColor(glm::vec4 c) {
  return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
}

float Cross(glm::vec2 a, glm::vec2 b) {
  return a.x * b.y - a.y * b.x;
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
  turned_.clear();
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
  } else if (target_ && sameScale && std::abs(glm::dot(m.x, m.y)) <= eps * (sx + sy)) {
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

  ShapeCache::Key key;
  key.shape = shape;
  key.width8 = static_cast<int>(std::lround(2.f * half.x * 8.f));
  key.height8 = static_cast<int>(std::lround(2.f * half.y * 8.f));
  if (key.width8 <= 0 || key.height8 <= 0) return true;  // less than a sixteenth of a pixel
  if (shape == Shape::Ring) key.param = static_cast<int>(std::lround(ringThickness * 1024.f));
  if (shape == Shape::RoundedRectangle)
    key.param = static_cast<int>(std::lround(cornerRadius * sx * 8.f));
  // Small shapes keep quarter-pixel placement, so moving ones glide; large ones half-pixel
  // placement (a raster per phase costs memory, and a quarter pixel does not show on them).
  const int steps = std::max(key.width8, key.height8) <= 128 * 8 ? 4 : 2;
  auto place = [steps](float v, int& phase4) {
    float whole = std::floor(v);
    int q = static_cast<int>(std::lround((v - whole) * static_cast<float>(steps)));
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
        cmd.color.a = static_cast<Uint8>(std::lround(static_cast<float>(color.a) * coverage));
      if (cmd.color.a == 0) continue;
      cmd.rect = {xs[i].start, ys[j].start, xs[i].length, ys[j].length};
      commands_.push_back(cmd);
    }
  }
}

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
  turned_.resize(offset + static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
  Uint8* out = turned_.data() + offset;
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
      row[i] = static_cast<Uint8>(std::lround(c * 255.f));
    }
  }
  Command cmd;
  cmd.kind = Kind::Turned;
  cmd.turnedOffset = offset;
  cmd.rect = {x0, y0, w, h};
  cmd.color = color;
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

void DrawList::AddTexture(SDL_Texture* texture, glm::vec2 lo, glm::vec2 size, const Affine2& m,
                          glm::vec4 color, const Uint8* coverage, int width, int height) {
  if (!texture || color.a <= 0.f) return;
  const glm::vec2 px = m.x * size.x;
  const glm::vec2 py = m.y * size.y;
  const float w = glm::length(px), h = glm::length(py);
  if (w < 1e-3f || h < 1e-3f) return;
  const glm::vec2 c = m(lo + size * 0.5f);
  Command cmd;
  cmd.kind = Kind::Texture;
  cmd.texture = texture;
  cmd.dst = {c.x - w * 0.5f, c.y - h * 0.5f, w, h};
  cmd.angle = std::atan2(px.y, px.x) * 180.0 / kPi;
  // The texture's rows run down the screen; the local frame's y should point up it.
  const glm::vec2 down{-px.y / w, px.x / w};
  if (glm::dot(py, down) > 0.f) cmd.flip = SDL_FLIP_VERTICAL;
  cmd.color = ToColor(color);
  if (coverage && width > 0 && height > 0) {
    cmd.coverage = coverage;
    cmd.rect.w = width;
    cmd.rect.h = height;
  }
  commands_.push_back(cmd);
}

void DrawList::SubmitTriangles(SDL_Renderer* renderer, const Command& c) const {
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
  SDL_RenderGeometry(renderer, nullptr, vertices_.data(), static_cast<int>(vertices_.size()),
                     indices_.data() + c.firstIndex, c.indexCount);
}

void DrawList::Submit(SDL_Renderer* renderer) const {
  if (target_) {
    SubmitDirect(renderer);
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
      case Kind::Texture:
        SDL_SetTextureColorMod(c.texture, c.color.r, c.color.g, c.color.b);
        SDL_SetTextureAlphaMod(c.texture, c.color.a);
        if (std::abs(c.angle) < 0.01 && c.flip == SDL_FLIP_NONE) {
          // Upright text lands on whole pixels, so it stays as sharp as it was rasterised.
          const SDL_FRect dst{std::round(c.dst.x), std::round(c.dst.y), c.dst.w, c.dst.h};
          SDL_RenderCopyF(renderer, c.texture, nullptr, &dst);
        } else {
          SDL_RenderCopyExF(renderer, c.texture, nullptr, &c.dst, c.angle, nullptr, c.flip);
        }
        break;
    }
  }
}

void DrawList::SubmitDirect(SDL_Renderer* renderer) const {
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
  // The renderer queues its draws: they must land before the list writes over them. What the
  // caller queued before Submit (the background) counts too.
  bool queued = true;
  auto own = [&] {
    if (queued) SDL_RenderFlush(renderer);
    queued = false;
  };
  for (const Command& c : commands_) {
    switch (c.kind) {
      case Kind::Triangles:
        if (c.indexCount > 0) {
          SubmitTriangles(renderer, c);
          queued = true;
        }
        break;
      case Kind::Fill:
        own();
        BlendRect(t, place(c.rect), c.color, nullptr);
        break;
      case Kind::Raster:
        own();
        BlendRect(t, place(c.rect), c.color, c.coverage);
        break;
      case Kind::Turned:
        own();
        BlendRect(t, place(c.rect), c.color, turned_.data() + c.turnedOffset);
        break;
      case Kind::Texture: {
        const bool upright = std::abs(c.angle) < 0.01 && c.flip == SDL_FLIP_NONE;
        if (c.coverage && upright && std::abs(c.dst.x) < 1e6f && std::abs(c.dst.y) < 1e6f &&
            std::abs(c.dst.w - static_cast<float>(c.rect.w)) < 0.5f &&
            std::abs(c.dst.h - static_cast<float>(c.rect.h)) < 0.5f) {
          // Upright text lands on whole pixels, so it stays as sharp as it was rasterised.
          own();
          const SDL_Rect r{static_cast<int>(std::lround(c.dst.x)),
                           static_cast<int>(std::lround(c.dst.y)), c.rect.w, c.rect.h};
          BlendRect(t, place(r), c.color, c.coverage);
          break;
        }
        SDL_SetTextureColorMod(c.texture, c.color.r, c.color.g, c.color.b);
        SDL_SetTextureAlphaMod(c.texture, c.color.a);
        if (upright) {
          const SDL_FRect dst{std::round(c.dst.x), std::round(c.dst.y), c.dst.w, c.dst.h};
          SDL_RenderCopyF(renderer, c.texture, nullptr, &dst);
        } else {
          SDL_RenderCopyExF(renderer, c.texture, nullptr, &c.dst, c.angle, nullptr, c.flip);
        }
        queued = true;
        break;
      }
    }
  }
}

}  // namespace engine
