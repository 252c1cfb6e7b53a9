#pragma once

#include <vector>

#include <SDL.h>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/geometry/affine2.h"
#include "engine/geometry/shape.h"
#include "engine/render/pixel_blend.h"
#include "engine/render/shape_cache.h"

namespace engine {

/// One frame's drawing, in order: anti-aliased shapes and textured quads (text). Coordinates
/// are pixels of the target's viewport, origin top left, y down.
///
/// With a shape cache, shapes that land on the pixel grid upright take the fast paths:
/// rectangles as solid fills (opaque ones without blending; their fractional edges as one-pixel
/// strips of the coverage they have), discs, rings and rounded rectangles as cached coverage
/// rasters drawn unscaled at the shape's pixel size, tinted. Circles and circular rings do so
/// at any rotation. Everything else, and everything without a cache, is drawn as feathered
/// triangles; consecutive triangle shapes go to the renderer as one geometry call.
///
/// With a `target` too (the 32-bit ARGB8888 surface a software renderer draws into), the list
/// blends fills, rasters and upright text into the target's pixels itself, which is many
/// times faster than the software renderer's blending, and rasterises turned shapes there too
/// (under maps that keep angles and proportions); only the rest goes through the renderer, in
/// order.
class DrawList {
 public:
  /// `shapes` (not owned, may be null) must outlive the list and belong to the renderer that
  /// Submit draws on; so must `target` (may be null), which must be that renderer's target.
  explicit DrawList(ShapeCache* shapes = nullptr, SDL_Surface* target = nullptr)
      : shapes_(shapes),
        target_(shapes && target && target->format->format == SDL_PIXELFORMAT_ARGB8888 ? target
                                                                                       : nullptr) {}

  void Clear();

  /// The size in pixels of the viewport drawn into (none: unknown). A rectangle that reaches
  /// the viewport's right or bottom edge then covers the last column or row whole.
  void SetViewSize(glm::vec2 size) { view_ = size; }

  /// A shape filling the rectangle [lo, lo + size] of a local frame that `toPixels` maps to the
  /// viewport. Edges are feathered over one pixel, so curves and turned edges look smooth.
  /// `ringThickness` is a fraction of the radius, `cornerRadius` in local units.
  void AddShape(Shape shape, glm::vec2 lo, glm::vec2 size, const Affine2& toPixels, glm::vec4 color,
                float ringThickness = 0.2f, float cornerRadius = 0.f);

  /// A texture drawn on the parallelogram that `toPixels` makes of [lo, lo + size], modulated by
  /// `color`. The texture is not owned and must live until Submit. `coverage` (may be null,
  /// not owned, lives as long) is the texture's alpha, `width` x `height` bytes, for a white
  /// texture such as text: with it, upright unscaled draws are blended by the list itself.
  void AddTexture(SDL_Texture* texture, glm::vec2 lo, glm::vec2 size, const Affine2& toPixels,
                  glm::vec4 color, const Uint8* coverage = nullptr, int width = 0, int height = 0);

  /// Draws everything on `renderer`, in order.
  void Submit(SDL_Renderer* renderer) const;

  std::size_t vertexCount() const { return vertices_.size(); }
  std::size_t commandCount() const { return commands_.size(); }

  /// How many straight pieces a curve of `radiusPx` pixels is drawn with: enough that the
  /// chord never strays more than a tenth of a pixel from the arc (a 1080-pixel disc gets 164).
  static int SegmentsFor(float radiusPx, float turns = 1.f);

 private:
  enum class Kind { Triangles, Fill, Raster, Turned, Texture };
  struct Command {
    Kind kind = Kind::Triangles;
    SDL_Texture* texture = nullptr;   // Raster (without a target), Texture
    const Uint8* coverage = nullptr;  // Raster (with a target), Texture (may be null)
    int firstIndex = 0;               // Triangles
    int indexCount = 0;
    std::size_t turnedOffset = 0;  // Turned: where its coverages start in turned_
    SDL_Rect rect{};               // Fill, Raster, Turned: whole pixels; Texture: its size
    SDL_FRect dst{};               // Texture
    double angle = 0;
    SDL_RendererFlip flip = SDL_FLIP_NONE;
    SDL_Color color{};
  };

  /// The fast paths; false when the shape does not lie upright on the grid (or no raster).
  bool AddAligned(Shape shape, glm::vec2 lo, glm::vec2 size, const Affine2& toPixels,
                  SDL_Color color, float ringThickness, float cornerRadius);
  /// The pixel box [lo, hi] filled, its partly covered rows and columns with the alpha of
  /// their coverage.
  void FillBox(glm::vec2 lo, glm::vec2 hi, SDL_Color color);
  /// A shape turned on the grid, rasterised now into turned_: `centre` in pixels, `u` and `v`
  /// its unit axes, `half` its half extents and `param` as ShapeCache::Coverage takes them.
  /// False when it is too large.
  bool AddTurned(Shape shape, glm::vec2 centre, glm::vec2 u, glm::vec2 v, glm::vec2 half,
                 float param, SDL_Color color);
  void SubmitDirect(SDL_Renderer* renderer) const;
  void SubmitTriangles(SDL_Renderer* renderer, const Command& c) const;
  /// A convex polygon (pixels), feathered outward and inward by half a pixel.
  void FillConvex(const std::vector<glm::vec2>& pts, SDL_Color color, float thicknessPx);
  /// The band between two closed outlines of the same point count.
  void FillBand(const std::vector<glm::vec2>& outer, const std::vector<glm::vec2>& inner,
                SDL_Color color);
  int AddVertex(glm::vec2 p, SDL_Color c);
  void AddTriangle(int a, int b, int c);
  Command& GeometryCommand();

  ShapeCache* shapes_;
  SDL_Surface* target_;
  glm::vec2 view_{0.f};
  std::vector<SDL_Vertex> vertices_;
  std::vector<Uint8> turned_;
  std::vector<int> indices_;
  std::vector<Command> commands_;
  std::vector<glm::vec2> scratchA_, scratchB_, scratchC_, scratchD_;
};

}  // namespace engine
