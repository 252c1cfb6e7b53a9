#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <SDL.h>

#include "engine/render/rect_set.h"
#include "engine/render/rgb_image.h"

namespace engine {

class Engine;
class SceneRenderer;

/// A display that is handed the changed parts of the picture, neither a renderer nor a
/// window's surface: the page's 2D canvas (canvas_display.h).
class PartsDisplay {
 public:
  virtual ~PartsDisplay() = default;
  /// The display's size in pixels.
  virtual SDL_Point size() const = 0;
  /// Shows `parts` of `picture` (ARGB8888; the parts in its own pixels, within it) with the
  /// picture's top-left corner at `at` of the display. With `again` the display may have lost
  /// what it showed: the bars around the picture are painted in `bars` (top, bottom, left,
  /// right; the top and bottom bars run the display's whole width), and `parts` is the whole
  /// of it. A null `picture` (nothing drawn yet) shows black.
  virtual void Show(const SDL_Surface* picture, SDL_Point at, std::span<const SDL_Rect> parts,
                    bool again, const std::array<SDL_Color, 4>& bars) = 0;
};

/// The game area's picture, drawn in software into pixels of its own (32-bit ARGB8888, the
/// size of the game area) and, in a window, shown on the window's own surface or through a
/// texture of the window's renderer.
///
/// A frame is recorded in the render phase and drawn only when its pixels are wanted: for a
/// screenshot, or to be shown. Drawing redraws only the part where the frame differs from the
/// one drawn before, and showing uploads only the part that changed since the last upload, so
/// a still picture costs no drawing at all (on a renderer, one copy). Headless and windowed
/// runs draw the same pixels.
class OffscreenFrame {
 public:
  /// `display` (not owned, may be null: headless) is the window's renderer Show puts the
  /// pictures on; it must outlive this.
  explicit OffscreenFrame(SDL_Renderer* display = nullptr);
  /// Shows on `window`'s own surface (SDL_GetWindowSurface; the window is not owned and must
  /// outlive this): Show copies into it only what changed since it last showed, and updates
  /// only that part of the window.
  explicit OffscreenFrame(SDL_Window* window);
  /// Shows on `parts` (not owned; it must outlive this): Show hands it only what changed since
  /// it last showed.
  explicit OffscreenFrame(PartsDisplay* parts);
  ~OffscreenFrame();
  OffscreenFrame(const OffscreenFrame&) = delete;
  OffscreenFrame& operator=(const OffscreenFrame&) = delete;

  /// Records what `engine` shows now, `width` x `height` pixels (a new size starts new pixels
  /// and drops the rasters of the old). Nothing is drawn yet. False, with error() saying why,
  /// when the pixels cannot be made.
  bool Record(Engine& engine, int width, int height);
  /// A frame has been recorded (and not dropped by a failed Record).
  bool recorded() const;
  /// Draws the frame recorded last into the pixels, unless they hold it already.
  void Rasterise();
  /// Rasterise, then the pixels on the display, in `rect` of its output (pixels; black around
  /// it). On a renderer the whole output is drawn, to be presented; on a window's surface the
  /// window is updated where its picture changed, or everywhere when `again` (the window may
  /// have lost what it showed). Needs a display.
  void Show(const SDL_Rect& rect, bool again = false);
  /// Rasterise, then whether the display would get another picture from Show(rect) than the
  /// one it was last given: the pixels changed since, or `rect` did, or nothing was shown yet.
  bool ChangedSinceShown(const SDL_Rect& rect);
  /// Every frame drawn is drawn whole (SceneRenderer::SetRedrawWhole).
  void SetRedrawWhole(bool on);
  /// The display's renderer lost its textures (a device reset): the next Show makes the
  /// texture again and uploads the whole picture (on a window's surface: shows it all again).
  void DisplayReset();
  /// Show puts the pictures on the window's own surface, not on a renderer.
  bool onWindowSurface() const { return window_ != nullptr; }
  /// Rasterise, then the pixels as 24-bit RGB.
  Result<RgbImage> Capture();
  /// Frees the scene's cached rasters and pictures that its frames do not use (see
  /// SceneRenderer::DropUnusedRasters); returns how many.
  std::size_t DropUnusedRasters();

  /// The colours of the bands around the game area (in a window larger than its 9:16 area):
  /// each band takes the colour that most of the picture's pixels along the edge it adjoins
  /// have (the camera's background, or a banner that runs along that edge), so that the
  /// game seems to reach the window's edges instead of sitting between black bars.
  struct Bands {
    SDL_Color top{0, 0, 0, 255}, bottom{0, 0, 0, 255}, left{0, 0, 0, 255}, right{0, 0, 0, 255};
  };
  /// Rasterise, then the bands' colours of the picture (black when nothing was recorded).
  Bands bands();
  /// The bands as Show last put them on the display (a page that paints the screen beyond its
  /// canvas follows them without drawing anything).
  const Bands& shownBands() const { return shownBands_; }

  /// Around the parts of the pixels the last Rasterise redrew (empty: none); with a display,
  /// only where the pixels came out different.
  const SDL_Rect& lastRedraw() const { return lastRedraw_; }
  const SceneRenderer* scene() const { return scene_.get(); }
  const std::string& error() const { return error_; }

 private:
  void Drop();
  /// Marks which tiles of `changed` (pixels just redrawn) show only the backdrop colour.
  void FindPlainTiles(const SDL_Rect& changed);
  /// The part of `redrawn` whose pixels differ from `was` (its pixels before, row after
  /// row): a redraw that changes nothing on screen (a change hidden under something opaque)
  /// shows nothing new.
  SDL_Rect ChangedPart(const SDL_Rect& redrawn, const Uint32* was) const;
  /// Show on the window's surface.
  void ShowOnWindow(const SDL_Rect& rect, bool again);
  // ShowOnWindow's steps, on the locked surface.
  std::array<SDL_Rect, 4> PaintBandsOnSurface(SDL_Surface* s, const SDL_Rect& area);
  void CopyUpdatesToSurface(SDL_Surface* s, const SDL_Rect& rect);
  // Show's steps on a renderer: the changed pixels into the texture (false: no texture),
  // the bands and the backdrop, the tiles that are not plain.
  bool UploadToTexture();
  void PaintBackdrop(const SDL_Rect& rect);
  void FindTileRuns();
  /// The bands of the pixels as they stand (no Rasterise).
  Bands BandsOfPixels() const;
  /// Brings shownBands_ up to the pixels, before PartsToShow takes what is unshown; true when
  /// they must be painted (`again`, or their colours changed).
  bool FollowBands(bool again);
  /// The colour most pixels of `count` pixels from `first`, `step` pixels apart, have.
  SDL_Color MostCommon(const Uint32* first, int count, std::ptrdiff_t step) const;
  /// Show on a parts display.
  void ShowParts(const SDL_Rect& rect, bool again);
  /// The parts of the picture to show at `rect` of a display whose visible part is `all`
  /// (into updates_): everything visible with `again`, else what is unshown.
  void PartsToShow(const SDL_Rect& rect, const SDL_Rect& all, bool again, SDL_Rect* area);

  SDL_Renderer* display_ = nullptr;
  SDL_Window* window_ = nullptr;
  PartsDisplay* parts_ = nullptr;
  // The window's surface as Show last wrote to it: a surface made anew (the window was resized)
  // holds nothing yet.
  SDL_Surface* surface_ = nullptr;
  int surfaceW_ = 0, surfaceH_ = 0;
  SDL_Surface* pixels_ = nullptr;
  SDL_Renderer* software_ = nullptr;  // draws into pixels_ what the draw list leaves to SDL
  std::unique_ptr<SceneRenderer> scene_;
  SDL_Texture* texture_ = nullptr;  // on display_, as big as pixels_
  RectSet unshown_;                 // changed since the last upload
  RectSet changed_;                 // what the last Rasterise changed
  SDL_Rect lastRedraw_{};
  SDL_Rect shownAt_{};  // where Show last put the picture
  Bands shownBands_{};  // the bands as the window's surface was last given them
  bool shown_ = false;
  bool redrawWhole_ = false;  // Show has put a picture on the display since the pixels were made
  // Which tiles of the pixels are all backdrop (base_): the display fills those itself.
  std::vector<char> plain_;
  Uint32 base_ = 0;
  std::vector<Uint32> baseRow_;
  std::vector<Uint32> before_;            // the pixels of the part redrawn last, as they were
  std::vector<SDL_Rect> runs_, updates_;  // Show's scratch
  std::vector<std::size_t> open_, next_;  // Show's scratch
  std::string error_;
};

}  // namespace engine
