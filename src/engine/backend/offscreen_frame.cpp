#include "engine/backend/offscreen_frame.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "engine/backend/scene_renderer.h"
#include "engine/core/engine.h"

namespace engine {

namespace {

bool Empty(const SDL_Rect& r) {
  return r.w <= 0 || r.h <= 0;
}

bool Same(const SDL_Color& a, const SDL_Color& b) {
  return a.r == b.r && a.g == b.g && a.b == b.b;
}

bool Same(const OffscreenFrame::Bands& a, const OffscreenFrame::Bands& b) {
  return Same(a.top, b.top) && Same(a.bottom, b.bottom) && Same(a.left, b.left) &&
         Same(a.right, b.right);
}

// The bars around `area` in an output of w x h: top, bottom, left, right.
std::array<SDL_Rect, 4> Bars(const SDL_Rect& area, int w, int h) {
  return {SDL_Rect{0, 0, w, area.y}, SDL_Rect{0, area.y + area.h, w, h - area.y - area.h},
          SDL_Rect{0, area.y, area.x, area.h},
          SDL_Rect{area.x + area.w, area.y, w - area.x - area.w, area.h}};
}

// The most distinct colours counted along an edge: an edge is one colour with a few things
// crossing it, so a handful is plenty, and the count stays cheap whatever is drawn there.
constexpr std::size_t kEdgeColours = 8;

// The picture is shown from the texture in whole tiles of this many pixels: few copies,
// each a little larger than what it must show.
constexpr int kTile = 32;

}  // namespace

OffscreenFrame::OffscreenFrame(SDL_Renderer* display) : display_(display) {}

OffscreenFrame::OffscreenFrame(SDL_Window* window) : window_(window) {}

OffscreenFrame::OffscreenFrame(PartsDisplay* parts) : parts_(parts) {}

OffscreenFrame::~OffscreenFrame() {
  Drop();
}

// Goes back to the state before the first Record. The software renderer is destroyed before the
// surface it draws into. error_ and redrawWhole_ are left alone: Record sets its message before
// calling this, and the redraw setting must reach the next scene.
void OffscreenFrame::Drop() {
  scene_.reset();  // its textures belong to software_
  if (software_) SDL_DestroyRenderer(software_);
  if (pixels_) SDL_FreeSurface(pixels_);
  if (texture_) SDL_DestroyTexture(texture_);
  software_ = nullptr;
  pixels_ = nullptr;
  texture_ = nullptr;
  unshown_.Clear();
  lastRedraw_ = shownAt_ = {};
  shown_ = false;
  plain_.clear();
}

bool OffscreenFrame::Record(Engine& engine, int width, int height) {
  // An unchanged size keeps the surface and scene, so Rasterise can compare with the previous
  // picture. After a failure pixels_ is null, so the next call tries again.
  if (!pixels_ || pixels_->w != width || pixels_->h != height) {
    Drop();
    pixels_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!pixels_) {
      error_ = std::string("no offscreen pixels: ") + SDL_GetError();
      return false;
    }
    software_ = SDL_CreateSoftwareRenderer(pixels_);
    if (!software_) {
      error_ = std::string("no software renderer: ") + SDL_GetError();
      Drop();
      return false;
    }
    scene_ = std::make_unique<SceneRenderer>(software_, pixels_);
    scene_->SetRedrawWhole(redrawWhole_);
    error_.clear();
  }
  scene_->Record(engine);
  return true;
}

bool OffscreenFrame::recorded() const {
  return scene_ && scene_->recorded();
}

void OffscreenFrame::Rasterise() {
  if (!recorded()) return;
  if (!display_ && !window_ && !parts_) {
    lastRedraw_ = scene_->Rasterise().Bounds();
    return;
  }
  const RectSet& redrawn = scene_->Rasterise(&before_);
  changed_.Clear();
  std::size_t at = 0;
  for (const SDL_Rect& r : redrawn.rects()) {
    changed_.Add(ChangedPart(r, before_.data() + at));
    at += static_cast<std::size_t>(r.w) * static_cast<std::size_t>(r.h);
  }
  lastRedraw_ = changed_.Bounds();
  unshown_.Add(changed_);
  if (!display_) return;
  if (changed_.empty()) FindPlainTiles({});
  for (const SDL_Rect& r : changed_.rects()) FindPlainTiles(r);
}

// Returns the smallest rectangle around the pixels that differ, or an empty one. For an 8x8 area
// at (10, 20) where only its pixels (2, 3) and (5, 4) differ, the result is at (12, 23), 4 wide
// and 2 high.
SDL_Rect OffscreenFrame::ChangedPart(const SDL_Rect& redrawn, const Uint32* before) const {
  if (Empty(redrawn)) return {};
  const std::size_t w = static_cast<std::size_t>(redrawn.w);
  int top = -1, bottom = -1, left = redrawn.w, right = -1;
  for (int y = 0; y < redrawn.h; ++y) {
    const Uint32* was = before + static_cast<std::size_t>(y) * w;
    const auto* now = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(pixels_->pixels) +
                                                      static_cast<std::ptrdiff_t>(redrawn.y + y) *
                                                          pixels_->pitch) +
                      redrawn.x;
    if (std::memcmp(was, now, w * 4) == 0) continue;
    if (top < 0) top = y;
    bottom = y;
    // Neither scan needs a bounds check: the memcmp above has shown that this row differs
    // somewhere.
    int x = 0;
    while (was[x] == now[x]) ++x;
    left = std::min(left, x);
    x = redrawn.w - 1;
    while (was[x] == now[x]) --x;
    right = std::max(right, x);
  }
  if (top < 0) return {};
  return {redrawn.x + left, redrawn.y + top, right - left + 1, bottom - top + 1};
}

void OffscreenFrame::FindPlainTiles(const SDL_Rect& changed) {
  // Rounded up so that a partial tile at the edge counts: 1080 pixels give 34 columns, the last
  // one 24 pixels wide.
  const int cols = (pixels_->w + kTile - 1) / kTile, rows = (pixels_->h + kTile - 1) / kTile;
  SDL_Color c{};
  const bool hasBase = scene_->drawList().BackdropColor({0, 0, pixels_->w, pixels_->h}, &c);
  const Uint32 base = hasBase ? SDL_MapRGBA(pixels_->format, c.r, c.g, c.b, 255) : 0;
  SDL_Rect check = changed;
  // Old flags hold only for the same grid and the same backdrop colour; otherwise every tile is
  // looked at again.
  if (plain_.size() != static_cast<std::size_t>(cols) * static_cast<std::size_t>(rows) ||
      !hasBase || base != base_) {
    plain_.assign(static_cast<std::size_t>(cols) * static_cast<std::size_t>(rows), 0);
    check = {0, 0, pixels_->w, pixels_->h};
  }
  base_ = base;
  // Without a single backdrop colour all flags stay 0, and Show copies every tile.
  if (!hasBase || Empty(check)) return;
  baseRow_.assign(kTile, base);
  // The last row and column are found from the last pixel inside: y 30 with height 4 ends at 33
  // and so touches tile rows 0 and 1.
  for (int ty = check.y / kTile; ty <= (check.y + check.h - 1) / kTile; ++ty) {
    for (int tx = check.x / kTile; tx <= (check.x + check.w - 1) / kTile; ++tx) {
      const int x0 = tx * kTile, w = std::min(kTile, pixels_->w - x0);
      const int y0 = ty * kTile, y1 = std::min(y0 + kTile, pixels_->h);
      bool plain = true;
      for (int y = y0; y < y1 && plain; ++y) {
        const auto* row = static_cast<const Uint8*>(pixels_->pixels) +
                          static_cast<std::ptrdiff_t>(y) * pixels_->pitch + x0 * 4;
        plain = std::memcmp(row, baseRow_.data(), static_cast<std::size_t>(w) * 4) == 0;
      }
      plain_[static_cast<std::size_t>(ty) * cols + tx] = plain;
    }
  }
}

bool OffscreenFrame::ChangedSinceShown(const SDL_Rect& rect) {
  if (!recorded()) return !shown_ || !SDL_RectEquals(&rect, &shownAt_);
  Rasterise();
  // A missing texture counts as a change, so Show is asked for again after DisplayReset or a
  // failed texture creation.
  return !shown_ || (display_ && !texture_) || !unshown_.empty() ||
         !SDL_RectEquals(&rect, &shownAt_);
}

void OffscreenFrame::SetRedrawWhole(bool on) {
  // Remembered here as well, because Record may create the scene later.
  redrawWhole_ = on;
  if (scene_) scene_->SetRedrawWhole(on);
}

// Discards only what lives on the display; the picture in pixels_ stays, and the next Show uploads
// it whole to a new texture.
void OffscreenFrame::DisplayReset() {
  if (texture_) SDL_DestroyTexture(texture_);
  texture_ = nullptr;
  shown_ = false;
}

SDL_Color OffscreenFrame::MostCommon(const Uint32* first, int count, std::ptrdiff_t step) const {
  std::array<std::pair<Uint32, int>, kEdgeColours> seen{};
  std::size_t kinds = 0;
  for (int i = 0; i < count; ++i) {
    const Uint32 c = first[static_cast<std::ptrdiff_t>(i) * step];
    std::size_t k = 0;
    while (k < kinds && seen[k].first != c) ++k;
    if (k < kinds) {
      ++seen[k].second;
    } else if (kinds < seen.size()) {
      seen[kinds++] = {c, 1};
    }
  }
  SDL_Color out{0, 0, 0, 255};
  if (kinds == 0) return out;
  const auto best =
      std::max_element(seen.begin(), seen.begin() + static_cast<std::ptrdiff_t>(kinds),
                       [](const auto& a, const auto& b) { return a.second < b.second; });
  SDL_GetRGB(best->first, pixels_->format, &out.r, &out.g, &out.b);
  return out;
}

OffscreenFrame::Bands OffscreenFrame::bands() {
  if (!recorded()) return {};
  Rasterise();
  return BandsOfPixels();
}

OffscreenFrame::Bands OffscreenFrame::BandsOfPixels() const {
  if (!recorded()) return {};
  const auto* px = static_cast<const Uint32*>(pixels_->pixels);
  const std::ptrdiff_t row = pixels_->pitch / 4;
  const int w = pixels_->w, h = pixels_->h;
  Bands b;
  b.top = MostCommon(px, w, 1);
  b.bottom = MostCommon(px + (h - 1) * row, w, 1);
  b.left = MostCommon(px, h, row);
  b.right = MostCommon(px + (w - 1), h, row);
  return b;
}

bool OffscreenFrame::FollowBands(bool again) {
  // The edges can have changed only where the pixels did since the last Show (unshown_).
  if (!again && unshown_.empty()) return false;
  const Bands bands = BandsOfPixels();
  const bool changed = again || !Same(bands, shownBands_);
  shownBands_ = bands;
  return changed;
}

void OffscreenFrame::PartsToShow(const SDL_Rect& rect, const SDL_Rect& all, bool again,
                                 SDL_Rect* area) {
  *area = {};
  if (recorded()) SDL_IntersectRect(&rect, &all, area);
  // The parts of the picture to copy, in its own pixels.
  updates_.clear();
  if (!Empty(*area)) {
    SDL_Rect visible{area->x - rect.x, area->y - rect.y, area->w, area->h};
    const SDL_Rect picture{0, 0, pixels_->w, pixels_->h};
    SDL_IntersectRect(&visible, &picture, &visible);
    if (again) {
      updates_.push_back(visible);
    } else {
      for (const SDL_Rect& r : unshown_.rects()) {
        SDL_Rect part;
        if (SDL_IntersectRect(&r, &visible, &part)) updates_.push_back(part);
      }
    }
  }
  unshown_.Clear();
}

void OffscreenFrame::ShowParts(const SDL_Rect& rect, bool again) {
  const SDL_Point size = parts_->size();
  const SDL_Rect all{0, 0, size.x, size.y};
  // What the display holds is known only when Show last showed at this very place on a
  // display of this very size.
  again = again || !shown_ || size.x != surfaceW_ || size.y != surfaceH_ ||
          !SDL_RectEquals(&rect, &shownAt_);
  shown_ = true;
  shownAt_ = rect;
  surfaceW_ = size.x;
  surfaceH_ = size.y;
  if (recorded()) Rasterise();
  // The bars follow the picture's edges: a change of their colours shows all of it again.
  if (FollowBands(again)) again = true;
  SDL_Rect area;
  PartsToShow(rect, all, again, &area);
  if (!again && updates_.empty()) return;
  const Bands& bands = shownBands_;
  parts_->Show(recorded() ? pixels_ : nullptr, {rect.x, rect.y}, updates_, again,
               {bands.top, bands.bottom, bands.left, bands.right});
}

void OffscreenFrame::ShowOnWindow(const SDL_Rect& rect, bool again) {
  SDL_Surface* s = SDL_GetWindowSurface(window_);
  if (!s) {
    error_ = std::string("no window surface to show the frame: ") + SDL_GetError();
    return;
  }
  const SDL_Rect all{0, 0, s->w, s->h};
  SDL_Rect area{};
  // What the window's surface holds is known only when Show last wrote this very surface.
  again = again || !shown_ || s != surface_ || s->w != surfaceW_ || s->h != surfaceH_ ||
          !SDL_RectEquals(&rect, &shownAt_);
  shown_ = true;
  shownAt_ = rect;
  surface_ = s;
  surfaceW_ = s->w;
  surfaceH_ = s->h;
  if (recorded()) Rasterise();
  // The bands follow the picture's edges: painted again when those changed colour.
  const bool newBands = FollowBands(again);
  PartsToShow(rect, all, again, &area);
  if (!again && updates_.empty() && !newBands) return;
  const bool locked = SDL_MUSTLOCK(s);
  if (locked && SDL_LockSurface(s) != 0) {
    error_ = std::string("cannot write the window surface: ") + SDL_GetError();
    return;
  }
  const std::array<SDL_Rect, 4> bandRects =
      newBands ? PaintBandsOnSurface(s, area) : std::array<SDL_Rect, 4>{};
  CopyUpdatesToSurface(s, rect);
  if (locked) SDL_UnlockSurface(s);
  if (again) {
    SDL_UpdateWindowSurface(window_);
    return;
  }
  for (const SDL_Rect& band : bandRects)
    if (!Empty(band)) updates_.push_back(band);
  SDL_UpdateWindowSurfaceRects(window_, updates_.data(), static_cast<int>(updates_.size()));
}

// The bands around `area` in the colours of the picture's edges (all black when the picture
// has no room); where they are.
std::array<SDL_Rect, 4> OffscreenFrame::PaintBandsOnSurface(SDL_Surface* s, const SDL_Rect& area) {
  std::array<SDL_Rect, 4> bandRects{};
  if (Empty(area)) {
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0, 0, 0));
    return bandRects;
  }
  const Bands& bands = shownBands_;
  bandRects = Bars(area, s->w, s->h);
  const SDL_Color colours[4] = {bands.top, bands.bottom, bands.left, bands.right};
  for (int i = 0; i < 4; ++i)
    if (!Empty(bandRects[static_cast<std::size_t>(i)]))
      SDL_FillRect(s, &bandRects[static_cast<std::size_t>(i)],
                   SDL_MapRGB(s->format, colours[i].r, colours[i].g, colours[i].b));
  return bandRects;
}

// The parts of the picture that changed, into the locked surface at `rect`; each part then
// names where it is in the window.
void OffscreenFrame::CopyUpdatesToSurface(SDL_Surface* s, const SDL_Rect& rect) {
  const Uint32 f = s->format->format;
  for (SDL_Rect& part : updates_) {
    const auto* from = static_cast<const Uint8*>(pixels_->pixels) +
                       static_cast<std::ptrdiff_t>(part.y) * pixels_->pitch + part.x * 4;
    auto* to = static_cast<Uint8*>(s->pixels) +
               static_cast<std::ptrdiff_t>(rect.y + part.y) * s->pitch +
               static_cast<std::ptrdiff_t>(rect.x + part.x) * s->format->BytesPerPixel;
    if (f == SDL_PIXELFORMAT_ARGB8888 || f == SDL_PIXELFORMAT_RGB888) {
      // The same bytes (the picture is opaque; RGB888 leaves the top byte unused).
      for (int y = 0; y < part.h; ++y)
        std::memcpy(to + static_cast<std::ptrdiff_t>(y) * s->pitch,
                    from + static_cast<std::ptrdiff_t>(y) * pixels_->pitch,
                    static_cast<std::size_t>(part.w) * 4);
    } else {
      SDL_ConvertPixels(part.w, part.h, pixels_->format->format, from, pixels_->pitch, f, to,
                        s->pitch);
    }
    part.x += rect.x;  // where it is in the window
    part.y += rect.y;
  }
}

void OffscreenFrame::Show(const SDL_Rect& rect, bool again) {
  if (window_) {
    ShowOnWindow(rect, again);
    return;
  }
  if (parts_) {
    ShowParts(rect, again);
    return;
  }
  if (!display_) return;
  shown_ = true;
  shownAt_ = rect;
  if (!recorded() || Empty(rect)) {
    SDL_SetRenderDrawColor(display_, 0, 0, 0, 255);
    SDL_RenderClear(display_);
    return;
  }
  Rasterise();
  if (!UploadToTexture()) return;
  PaintBackdrop(rect);
  FindTileRuns();
  for (const SDL_Rect& t : runs_) {
    const SDL_Rect dst{rect.x + t.x, rect.y + t.y, t.w, t.h};
    SDL_RenderCopy(display_, texture_, &t, &dst);
  }
}

bool OffscreenFrame::UploadToTexture() {
  if (!texture_) {
    texture_ = SDL_CreateTexture(display_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                 pixels_->w, pixels_->h);
    if (!texture_) {
      error_ = std::string("no texture to show the frame: ") + SDL_GetError();
      return false;
    }
    SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
    unshown_.Clear();
    unshown_.Add({0, 0, pixels_->w, pixels_->h});
  }
  for (const SDL_Rect& r : unshown_.rects()) {
    const auto* first = static_cast<const Uint8*>(pixels_->pixels) +
                        static_cast<std::ptrdiff_t>(r.y) * pixels_->pitch + r.x * 4;
    SDL_UpdateTexture(texture_, &r, first, pixels_->pitch);
  }
  unshown_.Clear();
  return true;
}

// Where the picture is plain backdrop the display fills the colour itself, which costs far
// less than copying those pixels; only the other tiles come from the texture.
void OffscreenFrame::PaintBackdrop(const SDL_Rect& rect) {
  int outW = 0, outH = 0;
  SDL_GetRendererOutputSize(display_, &outW, &outH);
  Uint8 r = 0, g = 0, b = 0, a = 0;
  SDL_GetRGBA(base_, pixels_->format, &r, &g, &b, &a);
  SDL_SetRenderDrawBlendMode(display_, SDL_BLENDMODE_NONE);
  if (rect.x <= 0 && rect.y <= 0 && rect.x + rect.w >= outW && rect.y + rect.h >= outH) {
    shownBands_ = BandsOfPixels();  // no band on the display, but a page may paint beyond it
    SDL_SetRenderDrawColor(display_, r, g, b, 255);
    SDL_RenderClear(display_);
    return;
  }
  // The bands in the colours of the picture's edges, then the backdrop under the picture.
  const Bands bands = shownBands_ = BandsOfPixels();
  const SDL_Color colours[4] = {bands.top, bands.bottom, bands.left, bands.right};
  const std::array<SDL_Rect, 4> bars = Bars(rect, outW, outH);
  for (int i = 0; i < 4; ++i) {
    if (Empty(bars[static_cast<std::size_t>(i)])) continue;
    SDL_SetRenderDrawColor(display_, colours[i].r, colours[i].g, colours[i].b, 255);
    SDL_RenderFillRect(display_, &bars[static_cast<std::size_t>(i)]);
  }
  SDL_SetRenderDrawColor(display_, r, g, b, 255);
  SDL_RenderFillRect(display_, &rect);
}

// Runs of tiles along each row that are not plain, each run grown down over the rows below
// that have the very same run.
void OffscreenFrame::FindTileRuns() {
  const int cols = (pixels_->w + kTile - 1) / kTile, rows = (pixels_->h + kTile - 1) / kTile;
  runs_.clear();
  open_.clear();  // runs ending at the row above
  for (int ty = 0; ty < rows; ++ty) {
    next_.clear();
    for (int tx = 0; tx < cols;) {
      if (plain_[static_cast<std::size_t>(ty) * cols + tx]) {
        ++tx;
        continue;
      }
      int end = tx;
      while (end < cols && !plain_[static_cast<std::size_t>(ty) * cols + end]) ++end;
      const SDL_Rect run{tx * kTile, ty * kTile, std::min(end * kTile, pixels_->w) - tx * kTile,
                         std::min((ty + 1) * kTile, pixels_->h) - ty * kTile};
      std::size_t into = runs_.size();
      for (std::size_t i : open_)
        if (runs_[i].x == run.x && runs_[i].w == run.w) into = i;
      if (into == runs_.size())
        runs_.push_back(run);
      else
        runs_[into].h += run.h;
      next_.push_back(into);
      tx = end;
    }
    std::swap(open_, next_);
  }
}

std::size_t OffscreenFrame::DropUnusedRasters() {
  return scene_ ? scene_->DropUnusedRasters() : 0;
}

Result<RgbImage> OffscreenFrame::Capture() {
  if (!recorded()) return Fail("no frame has been drawn yet");
  Rasterise();
  RgbImage img;
  img.width = pixels_->w;
  img.height = pixels_->h;
  img.pixels.resize(static_cast<std::size_t>(img.width) * static_cast<std::size_t>(img.height) * 3);
  if (SDL_ConvertPixels(img.width, img.height, pixels_->format->format, pixels_->pixels,
                        pixels_->pitch, SDL_PIXELFORMAT_RGB24, img.pixels.data(),
                        img.width * 3) != 0)
    return Fail(std::string("cannot read the frame: ") + SDL_GetError());
  return img;
}

}  // namespace engine
