#pragma once

#include <cstdint>
#include <vector>

#include <SDL.h>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/geometry/affine2.h"
#include "engine/geometry/shape.h"
#include "engine/render/pixel_blend.h"
#include "engine/render/raster_bands.h"
#include "engine/render/rect_set.h"
#include "engine/render/shape_cache.h"
#include "engine/render/text_cache.h"

namespace engine {

/// A text whose size is fitted to a box: the largest pixel size from its key's own down to
/// `smallest` at which it fits `box` (raster pixels). No `smallest`: the key's size stands.
struct TextFit {
  int smallest = 0;
  glm::vec2 box{0.f};
};

/// One frame's drawing, in order: anti-aliased shapes and textured quads (text, pictures).
/// Coordinates are pixels of the target's viewport, origin top left, y down.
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
/// (under maps that keep angles and proportions; rectangles, lines among them, also under a
/// stretch along their own axes); only the rest goes through the renderer, in order.
///
/// Texts are looked up in the text cache only when the list is about to be drawn (Prepare), so
/// a list that is never drawn costs no text work. Two lists can be compared (Damage): where
/// the pixels of one may differ from the other's, so that a target holding the first is
/// brought to the second by redrawing only that part.
class DrawList {
 public:
  /// `shapes` and `texts` (not owned, may be null) must outlive the list and belong to the
  /// renderer that Submit draws on; so must `target` (may be null), which must be that
  /// renderer's target. With `bands` too (not owned, may be null; it must outlive the list), a
  /// large part that the list draws all by itself is drawn in bands side by side.
  explicit DrawList(ShapeCache* shapes = nullptr, SDL_Surface* target = nullptr,
                    TextCache* texts = nullptr, RasterBands* bands = nullptr)
      : shapes_(shapes),
        texts_(texts),
        bands_(bands),
        target_(shapes && target && target->format->format == SDL_PIXELFORMAT_ARGB8888 ? target
                                                                                       : nullptr) {}

  void Clear();

  /// The size in pixels of the viewport drawn into (none: unknown). A rectangle that reaches
  /// the viewport's right or bottom edge then covers the last column or row whole.
  void SetViewSize(glm::vec2 size) { view_ = size; }

  /// Whole pixels of the viewport filled with `color` (opaque colours overwrite).
  void AddFill(const SDL_Rect& rect, SDL_Color color);

  /// A shape filling the rectangle [lo, lo + size] of a local frame that `toPixels` maps to the
  /// viewport. Edges are feathered over one pixel, so curves and turned edges look smooth.
  /// `ringThickness` is a fraction of the radius, `cornerRadius` in local units.
  void AddShape(Shape shape, glm::vec2 lo, glm::vec2 size, const Affine2& toPixels, glm::vec4 color,
                float ringThickness = 0.2f, float cornerRadius = 0.f);

  /// The text of `key` (white, tinted by `color`) laid in the rectangle [lo, lo + size] of a
  /// local frame that `toPixels` maps to the viewport: the raster is `pixelsPerUnit` raster
  /// pixels per local unit, placed at `align` within the rectangle (0: left or bottom, 1: right
  /// or top, per axis). Upright, unscaled text is blended by the list itself, on whole pixels.
  /// With `fit`, the key's size is fitted when the list is prepared.
  void AddText(TextCache::Key key, glm::vec2 lo, glm::vec2 size, glm::vec2 align,
               float pixelsPerUnit, const Affine2& toPixels, glm::vec4 color, TextFit fit = {});

  /// A picture: `texture` (not owned; it must live until Submit) stretched over the
  /// parallelogram that `toPixels` makes of [lo, lo + size], modulated by `color`, drawn by
  /// the renderer. `id` names the texture's pixels, which never change under one id (Damage
  /// compares pictures by it).
  void AddPicture(SDL_Texture* texture, std::uint64_t id, glm::vec2 lo, glm::vec2 size,
                  const Affine2& toPixels, glm::vec4 color);

  /// Looks up the texts' rasters (made now if needed, as used in `frame`). Submit and Damage
  /// see texts only after this; calling it again does nothing.
  void Prepare(std::int64_t frame);

  /// Draws everything on `renderer`, in order. With `clip` (pixels of the viewport) only that
  /// part of the target is written, each pixel as a whole draw would write it.
  void Submit(SDL_Renderer* renderer, const SDL_Rect* clip = nullptr) const;

  /// Into `parts`, the part of a `viewport`-sized target holding `before`'s pixels that must
  /// be redrawn to show `now`'s: where something changed, in rectangles apart (each one with
  /// every picture it touches whole, so a redraw of it never cuts through one), nothing when
  /// nothing did, the whole viewport when it cannot tell (text drawn turned or scaled, a list
  /// without a target, or no opaque fill of the whole viewport in `now`). Both lists must have
  /// been prepared. Each rectangle, drawn with Submit's clip, gets the pixels `now` draws.
  static void Damage(const DrawList& before, const DrawList& now, const SDL_Rect& viewport,
                     RectSet* parts);

  /// The colour of the last opaque fill of the whole `viewport` (origin 0): nothing drawn
  /// before it shows. False when there is none.
  bool BackdropColor(const SDL_Rect& viewport, SDL_Color* color) const;

  std::size_t vertexCount() const { return vertices_.size(); }
  std::size_t commandCount() const { return commands_.size(); }

  /// How many straight pieces a curve of `radiusPx` pixels is drawn with: enough that the
  /// chord never strays more than a tenth of a pixel from the arc (a 1080-pixel disc gets 164).
  static int SegmentsFor(float radiusPx, float turns = 1.f);

 private:
  enum class Kind { Triangles, Fill, Raster, Turned, Text, Picture };
  struct Command {
    Kind kind = Kind::Triangles;
    SDL_Texture* texture = nullptr;   // Raster (without a target), Text, Picture
    const Uint8* coverage = nullptr;  // Raster (with a target), Text (may be null)
    int firstIndex = 0;               // Triangles
    int indexCount = 0;
    std::size_t turnedOffset = 0;  // Turned: where its coverages start in turned_
    std::size_t turnedSize = 0;
    // Fill, Raster, Turned: whole pixels; Text: its raster's size; Picture: the whole pixels
    // it may write.
    SDL_Rect rect{};
    SDL_FRect dst{};  // Text, Picture
    double angle = 0;
    SDL_RendererFlip flip = SDL_FLIP_NONE;
    SDL_Color color{};
    ShapeCache::Key shape{};    // Raster: what its pixels are
    int text = -1;              // Text: its entry in textEntries_
    std::uint64_t picture = 0;  // Picture: its id
  };
  /// What a turned shape's coverage is made from: equal ones give equal coverages.
  struct TurnedShape {
    Shape shape = Shape::Disc;
    glm::vec2 centre{}, u{}, v{}, half{};
    float param = 0;
    std::size_t offset = 0;  // its coverage in turned_
    std::size_t size = 0;
    bool operator==(const TurnedShape& o) const {
      return shape == o.shape && centre == o.centre && u == o.u && v == o.v && half == o.half &&
             param == o.param;
    }
  };
  /// A text as added; Prepare fits and places it from its key.
  struct TextEntry {
    TextCache::Key key;
    glm::vec2 lo{}, size{}, align{};
    float pixelsPerUnit = 0;
    Affine2 toPixels;
    glm::vec4 color{};
    TextFit fit;
  };

  /// The fast paths; false when the shape does not lie upright on the grid (or no raster).
  bool AddAligned(Shape shape, glm::vec2 lo, glm::vec2 size, const Affine2& toPixels,
                  SDL_Color color, float ringThickness, float cornerRadius);
  /// The pixel box [lo, hi] filled, its partly covered rows and columns with the alpha of
  /// their coverage.
  void FillBox(glm::vec2 lo, glm::vec2 hi, SDL_Color color);
  /// An upright shape from the shape cache (AddAligned's last step); false when it has none.
  bool AddRaster(Shape shape, glm::vec2 boxLo, glm::vec2 half, SDL_Color color, float ringThickness,
                 float cornerPixels);
  /// A shape turned on the grid, rasterised now into turned_: `centre` in pixels, `u` and `v`
  /// its unit axes, `half` its half extents and `param` as ShapeCache::Coverage takes them.
  /// False when it is too large.
  bool AddTurned(Shape shape, glm::vec2 centre, glm::vec2 u, glm::vec2 v, glm::vec2 half,
                 float param, SDL_Color color);
  void SubmitDirect(SDL_Renderer* renderer, const SDL_Rect* clip) const;
  /// The coverage a command the list draws itself is blended with (null: full).
  const Uint8* CoverageOf(const Command& c) const;
  /// Whether the list draws every command from `first` on itself (none is the renderer's).
  bool AllOwn(std::size_t first) const;
  /// Draws the commands from `first` on that the list draws itself into `t` (within its
  /// clip), the viewport's origin at `origin` of the target. Touches nothing but `t`'s pixels
  /// within its clip, so it is safe on any thread.
  void DrawOwn(const PixelTarget& t, std::size_t first, SDL_Point origin) const;
  // SubmitDirect's two ways: the list's own draws in bands, or every command in turn.
  void DrawOwnInBands(const PixelTarget& t, std::size_t first, const SDL_Point& origin) const;
  void SubmitInTurn(SDL_Renderer* renderer, const PixelTarget& t, std::size_t first,
                    const SDL_Point& origin, bool& queued) const;
  /// Places a prepared text's raster: fills the command's texture, destination and turn.
  static void PlaceText(Command& c, const TextEntry& t, const TextCache::Raster& r);
  /// A texture copy as the renderer makes it (text or picture), to `c.dst` turned by `c.angle`.
  static void SubmitCopy(SDL_Renderer* renderer, const Command& c);
  /// Whether the list draws `c` into the target itself, and where (pixels of the viewport).
  bool DrawnDirectly(const Command& c, SDL_Rect* where) const;
  /// Where `c` sets every pixel to one opaque colour, whatever was there (the list's own
  /// opaque fills, and the inside of its opaque rectangle and rounded rectangle rasters), so
  /// that nothing drawn before it shows there. False when there is no such part.
  bool OpaqueCore(const Command& c, SDL_Rect* core) const;
  /// Where `c` may write, if that is known: for the list's own draws and for triangles.
  bool Bounds(const Command& c, SDL_Rect* where) const;
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  /// The last draw that fills all of `viewport` (origin 0) with an opaque colour, or kNone.
  std::size_t Backdrop(const SDL_Rect& viewport) const;
  /// The same pixels from `a` of list `la` as from `b` of list `lb`.
  static bool Same(const DrawList& la, const Command& a, const DrawList& lb, const Command& b);
  // Damage's steps: the bounds of one command added; the changes of two lists of one length, or
  // of lists where commands came or went (false: a change without bounds); the parts grown
  // over the pictures they touch.
  static bool AddBoundsTo(const DrawList& list, const Command& c, const SDL_Rect& whole,
                          RectSet* parts);
  static bool DamageInPlace(const DrawList& before, const DrawList& now, const SDL_Rect& whole,
                            RectSet* parts);
  static bool DamageBetweenEnds(const DrawList& before, const DrawList& now, const SDL_Rect& whole,
                                RectSet* parts);
  static void GrowOverPictures(const DrawList& now, const SDL_Rect& whole, RectSet* parts);
  /// `damage` grown over the whole of every picture it touches: a picture's scaled copy is
  /// the same only when no clip cuts through it.
  void CoverPictures(SDL_Rect& damage) const;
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
  TextCache* texts_;
  RasterBands* bands_;
  SDL_Surface* target_;
  glm::vec2 view_{0.f};
  std::vector<TextEntry> textEntries_;
  bool prepared_ = true;
  std::vector<SDL_Vertex> vertices_;
  std::vector<Uint8> turned_;
  std::vector<TurnedShape> turnedShapes_;
  // The turned shapes of the frame this list held before, which the next often repeats: a
  // shape that stands still is copied from there instead of being rasterised again.
  std::vector<Uint8> oldTurned_;
  std::vector<TurnedShape> oldTurnedShapes_;
  std::vector<int> indices_;
  std::vector<Command> commands_;
  std::vector<glm::vec2> scratchA_, scratchB_, scratchC_, scratchD_;
};

}  // namespace engine
