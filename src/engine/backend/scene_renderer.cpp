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
      target_(target),
      texts_(std::make_unique<TextCache>(renderer)),
      shapes_(renderer),
      lists_{DrawList(&shapes_, target, texts_.get()), DrawList(&shapes_, target, texts_.get())} {}

SceneRenderer::~SceneRenderer() = default;

void SceneRenderer::Record(Engine& engine) {
  frame_ = engine.time().frameCount;
  if (current_ == inTarget_) current_ = 1 - current_;
  recorded_ = true;
  DrawList& list = lists_[current_];
  list.Clear();
  shapes_.BeginFrame();

  Camera* camera = Camera::main(engine);
  SDL_Color background{0, 0, 0, 255};
  if (camera) {
    const glm::vec4 bg = camera->backgroundColor();
    background = {Byte(bg.r), Byte(bg.g), Byte(bg.b), 255};
  }
  list.AddFill({0, 0, target_->w, target_->h}, background);

  ui_.Build(engine, camera ? std::optional(camera->worldToGame()) : std::nullopt);
  for (auto& [button, node] : ui_.buttons()) {
    if (Graphic* g = button->stateGraphic())
      g->SetStateTint(
          ButtonTint(*button, ui_.nodes()[static_cast<std::size_t>(node)].interactable));
  }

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
        list.AddShape(s.shape, -s.pivot * s.size, s.size, m, s.color(), s.ringThickness,
                      s.cornerRadius);
      } else {
        DrawBatch(list, *it.batch, flip);
      }
    }
  }
  for (const UITree::Batch& b : ui_.screenBatches()) DrawBatch(list, b, flip);
}

SDL_Rect SceneRenderer::Rasterise() {
  if (!recorded_ || current_ == inTarget_) return {};
  DrawList& list = lists_[current_];
  list.Prepare(frame_);
  const SDL_Rect whole{0, 0, target_->w, target_->h};
  const SDL_Rect damage = inTarget_ < 0 ? whole : DrawList::Damage(lists_[inTarget_], list, whole);
  if (damage.w > 0 && damage.h > 0) {
    SDL_RenderSetViewport(renderer_, nullptr);
    list.Submit(renderer_, &damage);
    SDL_RenderFlush(renderer_);
  }
  inTarget_ = current_;
  if (frame_ - lastSweep_ >= 60) {
    texts_->Sweep(frame_);
    lastSweep_ = frame_;
  }
  return damage.w > 0 && damage.h > 0 ? damage : SDL_Rect{};
}

void SceneRenderer::DrawBatch(DrawList& list, const UITree::Batch& batch, const Affine2& flip) {
  for (int index : batch.nodes) {
    const UITree::Node& n = ui_.nodes()[static_cast<std::size_t>(index)];
    Graphic* g = n.graphic;
    glm::vec4 color = g->color() * g->stateTint();
    color.a *= n.alpha;
    if (color.a <= 0.f) continue;
    const Affine2 m = flip * n.toGame;
    if (auto* image = dynamic_cast<Image*>(g)) {
      list.AddShape(image->shape, n.rect.min, n.rect.size, m, color, image->ringThickness,
                    image->cornerRadius);
      continue;
    }
    auto* text = dynamic_cast<Text*>(g);
    if (!text) continue;
    TextCache::Key key;
    key.text = text->text() + text->displaySuffix();
    if (key.text.empty()) continue;
    const float scale = n.canvasScale;  // raster pixels per reference unit
    key.pixelSize = static_cast<int>(std::lround(static_cast<float>(text->fontSize) * scale));
    if (text->horizontalOverflow == Text::Overflow::Wrap)
      key.wrapWidth = std::max(1, static_cast<int>(std::floor(n.rect.size.x * scale)));
    const float hx = HorizontalFraction(text->alignment);
    key.lineAlign = hx == 0.f ? 0 : hx == 1.f ? 2 : 1;
    key.bold = text->fontStyle == Text::Style::Bold;
    list.AddText(std::move(key), n.rect.min, n.rect.size, {hx, VerticalFraction(text->alignment)},
                 scale, m, color);
  }
}

}  // namespace engine
