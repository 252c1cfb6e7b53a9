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
  if (commands_.empty() || commands_.back().texture != nullptr) {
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
  SDL_Color c = ToColor(color);
  const glm::vec2 centre = lo + size * 0.5f;
  const glm::vec2 radius = size * 0.5f;
  const float radiusPx = std::max(radius.x * sx, radius.y * sy);
  switch (shape) {
    case Shape::Rectangle:
      scratchA_ = {m(lo), m({lo.x + size.x, lo.y}), m(lo + size), m({lo.x, lo.y + size.y})};
      FillConvex(scratchA_, c, thickness);
      break;
    case Shape::RoundedRectangle: {
      const float r = std::clamp(cornerRadius, 0.f, std::min(size.x, size.y) * 0.5f);
      if (r <= 0.f) {
        AddShape(Shape::Rectangle, lo, size, m, color);
        return;
      }
      RoundedRect(lo, size, r, m, std::max(sx, sy), scratchA_);
      FillConvex(scratchA_, c, thickness);
      break;
    }
    case Shape::Disc:
      Ellipse(centre, radius, SegmentsFor(radiusPx), m, scratchA_);
      FillConvex(scratchA_, c, thickness);
      break;
    case Shape::Ring: {
      const float t = std::clamp(ringThickness, 0.f, 1.f);
      if (t >= 1.f) {
        AddShape(Shape::Disc, lo, size, m, color);
        return;
      }
      if (t <= 0.f) return;
      const int segments = SegmentsFor(radiusPx);
      Ellipse(centre, radius, segments, m, scratchA_);
      Ellipse(centre, radius * (1.f - t), segments, m, scratchB_);
      FillBand(scratchA_, scratchB_, c);
      break;
    }
  }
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
                          glm::vec4 color) {
  if (!texture || color.a <= 0.f) return;
  const glm::vec2 px = m.x * size.x;
  const glm::vec2 py = m.y * size.y;
  const float w = glm::length(px), h = glm::length(py);
  if (w < 1e-3f || h < 1e-3f) return;
  const glm::vec2 c = m(lo + size * 0.5f);
  Command cmd;
  cmd.texture = texture;
  cmd.dst = {c.x - w * 0.5f, c.y - h * 0.5f, w, h};
  cmd.angle = std::atan2(px.y, px.x) * 180.0 / kPi;
  // The texture's rows run down the screen; the local frame's y should point up it.
  const glm::vec2 down{-px.y / w, px.x / w};
  if (glm::dot(py, down) > 0.f) cmd.flip = SDL_FLIP_VERTICAL;
  cmd.color = ToColor(color);
  commands_.push_back(cmd);
}

void DrawList::Submit(SDL_Renderer* renderer) const {
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
  for (const Command& c : commands_) {
    if (!c.texture) {
      if (c.indexCount > 0)
        SDL_RenderGeometry(renderer, nullptr, vertices_.data(), static_cast<int>(vertices_.size()),
                           indices_.data() + c.firstIndex, c.indexCount);
      continue;
    }
    SDL_SetTextureColorMod(c.texture, c.color.r, c.color.g, c.color.b);
    SDL_SetTextureAlphaMod(c.texture, c.color.a);
    if (std::abs(c.angle) < 0.01 && c.flip == SDL_FLIP_NONE) {
      // Upright text lands on whole pixels, so it stays as sharp as it was rasterised.
      const SDL_FRect dst{std::round(c.dst.x), std::round(c.dst.y), c.dst.w, c.dst.h};
      SDL_RenderCopyF(renderer, c.texture, nullptr, &dst);
    } else
      SDL_RenderCopyExF(renderer, c.texture, nullptr, &c.dst, c.angle, nullptr, c.flip);
  }
}

}  // namespace engine
