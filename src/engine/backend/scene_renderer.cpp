#include "engine/backend/scene_renderer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace engine {

namespace {

Uint8 Byte(float v) {
  return static_cast<Uint8>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f));
}

// The tint a button's state gives its graphic.
glm::vec4 ButtonTint(const Button& b, bool groupsInteractable) {
  if (!b.interactable || !groupsInteractable) return b.colors.disabledColor;
  if (b.pressed()) return b.colors.pressedColor;
  return b.colors.normalColor;
}

}  // namespace

SceneRenderer::SceneRenderer(SDL_Renderer* renderer, SDL_Surface* target)
    : renderer_(renderer),
      texts_(std::make_unique<TextCache>(renderer)),
      shapes_(renderer),
      list_(&shapes_, target) {}

SceneRenderer::~SceneRenderer() {
  for (auto& [key, p] : pictures_) SDL_DestroyTexture(p.texture);
}

SDL_Texture* SceneRenderer::PictureTexture(const std::shared_ptr<const RawImage::Pixels>& pixels,
                                           std::int64_t frame) {
  auto it = pictures_.find(pixels.get());
  // The address of a freed picture may come back for a new one: the weak handle tells.
  if (it != pictures_.end() && it->second.source.lock() != pixels) {
    SDL_DestroyTexture(it->second.texture);
    pictures_.erase(it);
    it = pictures_.end();
  }
  if (it == pictures_.end()) {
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
    it = pictures_.emplace(pixels.get(), Picture{pixels, t, frame}).first;
  }
  it->second.lastUsed = frame;
  return it->second.texture;
}

void SceneRenderer::SweepPictures(std::int64_t frame) {
  for (auto it = pictures_.begin(); it != pictures_.end();) {
    if (it->second.source.expired() || frame - it->second.lastUsed > 60) {
      SDL_DestroyTexture(it->second.texture);
      it = pictures_.erase(it);
    } else {
      ++it;
    }
  }
}

void SceneRenderer::Draw(Engine& engine, const GameRect& area) {
  const std::int64_t frame = engine.time().frameCount;
  lastDrawn_ = frame;
  shapes_.BeginFrame();
  SDL_RenderSetViewport(renderer_, nullptr);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);  // opaque fills take the fast path
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  if (area.empty()) return;
  const SDL_Rect viewport{area.x, area.y, area.width, area.height};
  SDL_RenderSetViewport(renderer_, &viewport);

  Camera* camera = Camera::main(engine);
  if (camera) {
    const glm::vec4 bg = camera->backgroundColor();
    SDL_SetRenderDrawColor(renderer_, Byte(bg.r), Byte(bg.g), Byte(bg.b), 255);
    SDL_RenderFillRect(renderer_, nullptr);
  }

  ui_.Build(engine, camera ? std::optional(camera->worldToGame()) : std::nullopt);
  for (auto& [button, node] : ui_.buttons()) {
    if (Graphic* g = button->stateGraphic())
      g->SetStateTint(
          ButtonTint(*button, ui_.nodes()[static_cast<std::size_t>(node)].interactable));
  }

  list_.Clear();
  list_.SetViewSize({static_cast<float>(area.width), static_cast<float>(area.height)});
  const float h = static_cast<float>(engine.screen().height);
  const Affine2 flip{{1.f, 0.f}, {0.f, -1.f}, {0.f, h}};  // game pixels (y up) to the viewport

  if (camera) {
    const glm::vec2 screen{static_cast<float>(engine.screen().width), h};
    const glm::vec3 eye = camera->transform().position();
    const Affine2 worldToView = flip * Affine2::Translate(screen * 0.5f) *
                                Affine2::Scale(glm::vec2{camera->pixelsPerUnit()}) *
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
        if (auto* s = dynamic_cast<SpriteRenderer*>(c.get()); s && s->isActiveAndEnabled())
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
        list_.AddShape(s.shape, -s.pivot * s.size, s.size, m, s.color(), s.ringThickness,
                       s.cornerRadius);
      } else {
        DrawBatch(*it.batch, flip, frame);
      }
    }
  }
  for (const UITree::Batch& b : ui_.screenBatches()) DrawBatch(b, flip, frame);

  list_.Submit(renderer_);
  if (frame % 60 == 0) {
    texts_->Sweep(frame);
    SweepPictures(frame);
  }
}

int SceneRenderer::BestFit(const Text& text, const TextCache::Key& key, glm::vec2 box,
                           float scale) {
  const int smallest = std::max(
      1, static_cast<int>(std::lround(static_cast<float>(text.resizeTextMinSize) * scale)));
  int size = key.pixelSize;  // the largest it may take
  while (size > smallest) {
    const auto [w, h] = texts_->Measure(key.text, size, key.bold);
    if (w <= 0 || (static_cast<float>(w) <= box.x && static_cast<float>(h) <= box.y)) break;
    // Glyphs scale about linearly with the size: jump near the answer, then step down.
    const float fit =
        std::min(box.x / static_cast<float>(w), box.y / static_cast<float>(std::max(h, 1)));
    size = std::max(
        smallest, std::min(size - 1, static_cast<int>(std::floor(static_cast<float>(size) * fit))));
  }
  return size;
}

std::size_t SceneRenderer::DropUnusedRasters() {
  std::size_t pictures = 0;
  for (auto it = pictures_.begin(); it != pictures_.end();) {
    if (it->second.source.expired() || it->second.lastUsed < lastDrawn_) {
      SDL_DestroyTexture(it->second.texture);
      it = pictures_.erase(it);
      ++pictures;
    } else {
      ++it;
    }
  }
  return texts_->DropUnusedSince(lastDrawn_) + shapes_.DropUnused() + pictures;
}

void SceneRenderer::DrawBatch(const UITree::Batch& batch, const Affine2& flip, std::int64_t frame) {
  for (int index : batch.nodes) {
    const UITree::Node& n = ui_.nodes()[static_cast<std::size_t>(index)];
    Graphic* g = n.graphic;
    glm::vec4 color = g->color() * g->stateTint();
    color.a *= n.alpha;
    if (color.a <= 0.f) continue;
    const Affine2 m = flip * n.toGame;
    if (auto* image = dynamic_cast<Image*>(g)) {
      list_.AddShape(image->shape, n.rect.min, n.rect.size, m, color, image->ringThickness,
                     image->cornerRadius);
      continue;
    }
    if (auto* raw = dynamic_cast<RawImage*>(g)) {
      if (raw->pixels())
        if (SDL_Texture* t = PictureTexture(raw->pixels(), frame))
          list_.AddTexture(t, n.rect.min, n.rect.size, m, color);
      continue;
    }
    auto* text = dynamic_cast<Text*>(g);
    if (!text) continue;
    TextCache::Key key;
    key.text = text->text() + text->displaySuffix();
    if (key.text.empty()) continue;
    const float scale = n.canvasScale;  // raster pixels per reference unit
    key.pixelSize = static_cast<int>(std::lround(static_cast<float>(text->fontSize) * scale));
    if (text->resizeTextForBestFit) {
      key.pixelSize = BestFit(*text, key, n.rect.size * scale, scale);
    } else if (text->horizontalOverflow == Text::Overflow::Wrap) {
      key.wrapWidth = std::max(1, static_cast<int>(std::floor(n.rect.size.x * scale)));
    }
    const float hx = HorizontalFraction(text->alignment);
    key.lineAlign = hx == 0.f ? 0 : hx == 1.f ? 2 : 1;
    key.bold = text->fontStyle == Text::Style::Bold;
    const TextCache::Raster r = texts_->Get(key, frame);
    if (!r.texture || scale <= 0.f) continue;
    const glm::vec2 size{static_cast<float>(r.width) / scale, static_cast<float>(r.height) / scale};
    const float vy = VerticalFraction(text->alignment);
    const glm::vec2 lo{n.rect.min.x + (n.rect.size.x - size.x) * hx,
                       n.rect.min.y + (n.rect.size.y - size.y) * vy};
    list_.AddTexture(r.texture, lo, size, m, color, r.coverage, r.width, r.height);
  }
}

}  // namespace engine
