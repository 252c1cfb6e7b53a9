#include "engine/backend/scene_renderer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/fast_cast.h"
#include "engine/geometry/fast_round.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_event_system.h"

namespace engine {

namespace {

// Clamping comes first, so that a colour out of range saturates instead of wrapping in the cast:
// 1.5 gives 255, 0.2 gives 51.
Uint8 Byte(float v) {
  return static_cast<Uint8>(FastRound(std::clamp(v, 0.f, 1.f) * 255.f));
}

// The tint a button's state gives its graphic.
glm::vec4 ButtonTint(const Button& b, bool groupsInteractable) {
  // Disabled wins over pressed, so a button switched off while it is held shows its disabled
  // colour at once.
  if (!b.interactable || !groupsInteractable) return b.colors.disabledColor;
  if (b.pressed()) return b.colors.pressedColor;
  return b.colors.normalColor;
}

}  // namespace

SceneRenderer::SceneRenderer(SDL_Renderer* renderer, SDL_Surface* target)
    : renderer_(renderer),
      target_(target),
      texts_(std::make_unique<TextCache>(renderer)),
      shapes_(renderer),
      lists_{DrawList(&shapes_, target, texts_.get(), &bands_),
             DrawList(&shapes_, target, texts_.get(), &bands_)} {}

SceneRenderer::~SceneRenderer() {
  // The map holds raw SDL handles, which nothing else here releases; the renderer must still exist
  // at this point.
  for (auto& [key, p] : pictures_) SDL_DestroyTexture(p.texture);
}

// Looks the pixels up by address and uploads them on a miss. The result points into the map, so it
// holds only until that entry is erased by a sweep, a drop or a replacement.
const SceneRenderer::Picture* SceneRenderer::PictureOf(
    const std::shared_ptr<const RawImage::Pixels>& pixels) {
  auto it = pictures_.find(pixels.get());
  // The address of a freed picture may come back for a new one: the weak handle tells.
  if (it != pictures_.end() && it->second.source.lock() != pixels) {
    SDL_DestroyTexture(it->second.texture);
    pictures_.erase(it);
    it = pictures_.end();
  }
  if (it == pictures_.end()) {
    // SDL_UpdateTexture reads width * 3 bytes for each row, so a buffer of another size is
    // refused: a 4 by 2 picture needs exactly 24 bytes. The casts come before the multiplication
    // to keep it out of int. A refusal is not remembered, and the next call checks again.
    if (pixels->width <= 0 || pixels->height <= 0 ||
        pixels->rgb.size() !=
            static_cast<std::size_t>(pixels->width) * static_cast<std::size_t>(pixels->height) * 3)
      return nullptr;
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STATIC,
                                       pixels->width, pixels->height);
    if (!t) return nullptr;
    SDL_UpdateTexture(t, nullptr, pixels->rgb.data(), pixels->width * 3);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    it = pictures_.emplace(pixels.get(), Picture{pixels, t, nextPicture_++, frame_}).first;
  }
  // Stamped on hits as well as on uploads; SweepPictures and DropUnusedRasters both judge by it.
  it->second.lastUsed = frame_;
  return &it->second;
}

// Record runs this on frames divisible by 60, so a picture lingers somewhat past its limit: one
// last used in frame 100 survives the sweep of frame 120 and goes in that of frame 180, when its
// age is 80.
void SceneRenderer::SweepPictures() {
  for (auto it = pictures_.begin(); it != pictures_.end();) {
    if (it->second.source.expired() || frame_ - it->second.lastUsed > 60) {
      SDL_DestroyTexture(it->second.texture);
      it = pictures_.erase(it);
    } else {
      ++it;
    }
  }
}

void SceneRenderer::Record(Engine& engine) {
  frame_ = engine.time().frameCount;
  if (current_ == inTarget_) current_ = 1 - current_;
  recorded_ = true;
  DrawList& list = lists_[current_];
  list.Clear();
  list.SetViewSize({static_cast<float>(target_->w), static_cast<float>(target_->h)});
  shapes_.BeginFrame();
  // Before this frame takes its pictures; only the list in the target may hold one that goes,
  // and it is only compared with, never drawn again.
  if (frame_ % 60 == 0) SweepPictures();

  Camera* camera = Camera::main(engine);
  SDL_Color background{0, 0, 0, 255};
  if (camera) {
    const glm::vec4 bg = camera->backgroundColor();
    background = {Byte(bg.r), Byte(bg.g), Byte(bg.b), 255};
  }
  list.AddFill({0, 0, target_->w, target_->h}, background);

  const auto* events = engine.GetSystem<UIEventSystem>();
  focused_ = events ? events->focusedButton() : nullptr;
  ui_.Build(engine, camera ? std::optional(camera->worldToGame()) : std::nullopt);
  for (auto& [button, node] : ui_.buttons()) {
    if (Graphic* g = button->stateGraphic())
      g->SetStateTint(
          ButtonTint(*button, ui_.nodes()[static_cast<std::size_t>(node)].interactable));
  }

  const float h = static_cast<float>(engine.screen().height);
  const Affine2 flip{{1.f, 0.f}, {0.f, -1.f}, {0.f, h}};  // game pixels (y up) to the viewport
  if (camera) RecordWorld(engine, *camera, flip, list);
  for (const UITree::Batch& b : ui_.screenBatches()) DrawBatch(list, b, flip);
}

// The sprites and the world-space canvases, as the camera sees them.
void SceneRenderer::RecordWorld(Engine& engine, const Camera& camera, const Affine2& flip,
                                DrawList& list) {
  const float h = static_cast<float>(engine.screen().height);
  const glm::vec2 screen{static_cast<float>(engine.screen().width), h};
  const glm::vec3 eye = camera.transform().position();
  const Affine2 worldToView = flip * Affine2::Translate(screen * 0.5f) *
                              Affine2::Scale(glm::vec2{camera.pixelsPerUnit()}) *
                              Affine2::Translate({-eye.x, -eye.y});
  // Sprites and world-space canvases together: by sorting order, a canvas after sprites of
  // its order, otherwise in the order they were made.
  struct Item {
    int order;
    int kind;
    int sequence;
    SpriteRenderer* sprite;
    const UITree::Batch* batch;
  };
  std::vector<Item> items;
  int seq = 0;
  for (auto& o : engine.objects()) {
    if (!o->alive() || !o->activeInHierarchy()) continue;
    for (auto& c : o->components())
      if (auto* s = FastCast<SpriteRenderer*>(c.get()); s && s->isActiveAndEnabled())
        items.push_back({s->sortingOrder, 0, seq++, s, nullptr});
  }
  for (const UITree::Batch& b : ui_.worldBatches())
    items.push_back({b.sortingOrder, 1, seq++, nullptr, &b});
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    if (a.order != b.order) return a.order < b.order;
    return a.kind < b.kind;
  });
  for (const Item& it : items) {
    if (it.sprite) {
      SpriteRenderer& s = *it.sprite;
      const Affine2 m = worldToView * Affine2::FromMat4(s.transform().localToWorld());
      list.AddShape(s.shape, -s.pivot * s.size, s.size, m, s.color(), s.ringThickness,
                    s.cornerRadius);
    } else {
      DrawBatch(list, *it.batch, flip);
    }
  }
}

const RectSet& SceneRenderer::Rasterise(std::vector<Uint32>* before) {
  redrawn_.Clear();
  // An empty result means that nothing is recorded yet or that the target already shows the latest
  // frame.
  if (!recorded_ || current_ == inTarget_) return redrawn_;
  DrawList& list = lists_[current_];
  list.Prepare(frame_);
  const SDL_Rect whole{0, 0, target_->w, target_->h};
  // With no earlier list to compare with, the whole target counts as changed.
  if (inTarget_ < 0 || redrawWhole_)
    redrawn_.Add(whole);
  else
    DrawList::Damage(lists_[inTarget_], list, whole, &redrawn_);
  if (!redrawn_.empty()) {
    // The copy has to precede Submit, which overwrites these pixels. The pitch is in bytes, so the
    // row is found on a byte pointer before the cast to pixels.
    if (before) {
      before->clear();
      for (const SDL_Rect& r : redrawn_.rects())
        for (int y = 0; y < r.h; ++y) {
          const auto* row = reinterpret_cast<const Uint32*>(
                                static_cast<const Uint8*>(target_->pixels) +
                                static_cast<std::ptrdiff_t>(r.y + y) * target_->pitch) +
                            r.x;
          before->insert(before->end(), row, row + r.w);
        }
    }
    SDL_RenderSetViewport(renderer_, nullptr);
    for (const SDL_Rect& r : redrawn_.rects()) list.Submit(renderer_, &r);
    // SDL may queue render commands; the flush makes sure the pixels are in the surface before the
    // caller reads them.
    SDL_RenderFlush(renderer_);
  }
  // Done even if no rectangle differed: the target then matches this list too, and the next Record
  // must move to the other one.
  inTarget_ = current_;
  drawn_ = frame_;
  if (frame_ - lastSweep_ >= 60) {
    texts_->Sweep(frame_);
    lastSweep_ = frame_;
  }
  return redrawn_;
}

std::size_t SceneRenderer::DropUnusedRasters() {
  std::size_t pictures = 0;
  for (auto it = pictures_.begin(); it != pictures_.end();) {
    // Pictures taken by the last recorded frame carry its number, so a smaller stamp means that
    // frame did not need them.
    if (it->second.source.expired() || it->second.lastUsed < frame_) {
      SDL_DestroyTexture(it->second.texture);
      it = pictures_.erase(it);
      ++pictures;
    } else {
      ++it;
    }
  }
  // Before the first draw there is no frame to measure text use against, so no text is dropped.
  const std::size_t texts = drawn_ < 0 ? 0 : texts_->DropUnusedSince(drawn_);
  return texts + shapes_.DropUnused() + pictures;
}

void SceneRenderer::DrawFocus(DrawList& list, const UITree::Node& n, const Affine2& m,
                              const Graphic* g) {
  // A halo of the button's own shape around it, drawn under it: amber, which shows on the
  // light screens and the dark dialogs alike, a few pixels wide at any size.
  constexpr glm::vec4 kHalo{0.96f, 0.65f, 0.14f, 1.f};
  const float scale = m.scale();
  if (scale <= 0.f) return;
  // Three pixels plus a twentieth of the shorter side as shown, divided by the scale to return to
  // the rectangle's own units. A 200 by 60 button at scale 2 gives (3 + 6) / 2 = 4.5 units, or 9
  // pixels. The division is why a scale of zero returns early.
  const float grow = (3.f + 0.05f * std::min(n.rect.size.x, n.rect.size.y) * scale) / scale;
  const auto* image = dynamic_cast<const Image*>(g);
  Shape shape = Shape::RoundedRectangle;
  float corner = grow;
  if (image && (image->shape == Shape::Disc || image->shape == Shape::Ring)) shape = Shape::Disc;
  // The radius grows with the rectangle, which keeps the halo's corners concentric with the
  // button's.
  if (image && image->shape == Shape::RoundedRectangle) corner = image->cornerRadius + grow;
  list.AddShape(shape, n.rect.min - glm::vec2{grow}, n.rect.size + glm::vec2{2.f * grow}, m, kHalo,
                0.2f, corner);
}

void SceneRenderer::DrawBatch(DrawList& list, const UITree::Batch& batch, const Affine2& flip) {
  for (int index : batch.nodes) {
    const UITree::Node& n = ui_.nodes()[static_cast<std::size_t>(index)];
    Graphic* g = n.graphic;
    glm::vec4 color = g->color() * g->stateTint();
    color.a *= n.alpha;
    // A fully transparent graphic is skipped before the focus test, so it gets no halo either.
    if (color.a <= 0.f) continue;
    const Affine2 m = flip * n.toGame;
    if (focused_ && n.object == &focused_->object()) DrawFocus(list, n, m, g);
    if (auto* image = FastCast<Image*>(g)) {
      list.AddShape(image->shape, n.rect.min, n.rect.size, m, color, image->ringThickness,
                    image->cornerRadius);
      continue;
    }
    if (auto* raw = FastCast<RawImage*>(g)) {
      if (raw->pixels())
        if (const Picture* p = PictureOf(raw->pixels()))
          list.AddPicture(p->texture, p->id, n.rect.min, n.rect.size, m, color);
      continue;
    }
    auto* text = FastCast<Text*>(g);
    if (!text) continue;
    TextCache::Key key;
    key.text = text->text() + text->displaySuffix();
    if (key.text.empty()) continue;
    // Raster pixels per unit of the text's own rectangle: the canvas's scale and every scale
    // between the canvas and the text, so that a text under a scaled parent is rasterised at
    // the size it is shown, as sharp as any other.
    const float scale = n.toGame.scale();
    key.pixelSize = static_cast<int>(FastRound(static_cast<float>(text->fontSize) * scale));
    // A best-fit text's size is found when it is drawn (measuring needs the fonts): from its
    // own size down to its smallest, in a box of the rectangle's raster pixels.
    TextFit fit;
    if (text->resizeTextForBestFit) {
      fit.smallest = std::max(
          1, static_cast<int>(FastRound(static_cast<float>(text->resizeTextMinSize) * scale)));
      fit.box = n.rect.size * scale;
    } else if (text->horizontalOverflow == Text::Overflow::Wrap) {
      // Rounded down so that a wrapped line never exceeds the rectangle, but kept at 1 or more:
      // 100.9 pixels wrap at 100. Best-fit text leaves this unset and passes its box instead.
      key.wrapWidth = std::max(1, static_cast<int>(std::floor(n.rect.size.x * scale)));
    }
    const float hx = HorizontalFraction(text->alignment);
    // 0, 1 and 2 stand for a fraction of 0, anything between, and 1.
    key.lineAlign = hx == 0.f ? 0 : hx == 1.f ? 2 : 1;
    key.bold = text->fontStyle == Text::Style::Bold;
    list.AddText(std::move(key), n.rect.min, n.rect.size, {hx, VerticalFraction(text->alignment)},
                 scale, m, color, fit);
  }
}

}  // namespace engine
