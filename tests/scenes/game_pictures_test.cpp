// Pictures of the game scene, drawn headless: what the player sees at its edges and in the
// centre disc.

#include <cmath>
#include <optional>
#include <string>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/backend/offscreen_frame.h"
#include "engine/backend/presentation.h"
#include "engine/render/camera.h"
#include "engine/render/rgb_image.h"
#include "engine/tween/tween_engine.h"
#include "play/dot_manager.h"
#include "play/game_manager.h"
#include "save/pref_keys.h"
#include "support/game_fixture.h"

namespace vorlix_test {
namespace {

namespace keys = Quorvel::ABC::PrefKeys;

/// A level with pins in its rim and the widest rim there is.
constexpr int kWideRimLevel = 10;

struct Rgb {
  int r, g, b;
  bool operator==(const Rgb&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Rgb& c) {
  return os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

class GamePictureTest : public GameFixture {
 protected:
  GamePictureTest() : GameFixture(DrawnTarget{540, 960}) {}

  engine::RgbImage Frame() {
    engine::Result<engine::RgbImage> img = engine::CaptureFrame(engine);
    EXPECT_TRUE(img.ok()) << img.error();
    return img.value_or(engine::RgbImage{});
  }
  // Column x and row y from the top left.
  static Rgb At(const engine::RgbImage& img, int x, int y) {
    const std::size_t i =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(img.width) + x) * 3;
    return {img.pixels[i], img.pixels[i + 1], img.pixels[i + 2]};
  }
  // Each corner pixel shows what the pixels a little inside it show.
  static void ExpectCornersLikeInside(const engine::RgbImage& img) {
    ASSERT_GT(img.width, 8);
    const int w = img.width, h = img.height;
    struct Corner {
      const char* name;
      int x, y, dx, dy;
    } corners[] = {{"top left", 0, 0, 1, 1},
                   {"top right", w - 1, 0, -1, 1},
                   {"bottom left", 0, h - 1, 1, -1},
                   {"bottom right", w - 1, h - 1, -1, -1}};
    for (const Corner& c : corners) {
      const Rgb inside = At(img, c.x + 4 * c.dx, c.y + 4 * c.dy);
      EXPECT_EQ(At(img, c.x, c.y), inside) << c.name;
      EXPECT_EQ(At(img, c.x, c.y + 4 * c.dy), inside) << c.name << ", its column";
      EXPECT_EQ(At(img, c.x + 4 * c.dx, c.y), inside) << c.name << ", its row";
    }
  }
};

// Full-screen fills cover every pixel: the opening cover over the intro and the dimming shade
// of a panel leave no light line along the right and bottom edges.
TEST_F(GamePictureTest, FullScreenCoversReachEveryEdge) {
  engine.LoadScene("GamePlay");
  Step(3);
  {
    SCOPED_TRACE("the opening cover");
    ExpectCornersLikeInside(Frame());
  }
  StartPlaying();
  engine::SceneObject* panel = FindAny("gameOver");
  ASSERT_NE(panel, nullptr);
  panel->SetActive(true);
  StepSeconds(1.0);  // it has faded in
  SCOPED_TRACE("the game-over shade");
  const engine::RgbImage img = Frame();
  ExpectCornersLikeInside(img);
  EXPECT_NE(At(img, 0, 0), (Rgb{238, 241, 244})) << "the shade is not drawn";
}

// The centre disc's number fits the disc on one line for every level, four digits too: the
// light pixels of the number lie inside the disc, in a band no taller than a line.
TEST_F(GamePictureTest, TheNumberOfLevel1200FitsTheCentreDisc) {
  prefs().SetInt(keys::kLevelPlayed, 1200);
  prefs().SetInt(keys::kLevel, 1200);
  StartPlaying();
  Step();
  const engine::RgbImage img = Frame();
  engine::Camera& cam = camera();
  const glm::vec3 world = game().CircleTransform->position();
  const glm::vec2 game = cam.worldToGame()({world.x, world.y});
  const glm::vec2 centre{game.x, static_cast<float>(img.height) - game.y};  // rows go down
  const float radius = 0.9f * cam.pixelsPerUnit();
  ASSERT_GT(radius, 10.f);

  int light = 0, outside = 0;
  float top = 1e9f, bottom = -1e9f;
  const int reach = static_cast<int>(std::ceil(radius * 3.f));
  for (int y = static_cast<int>(centre.y) - reach; y <= static_cast<int>(centre.y) + reach; ++y) {
    for (int x = static_cast<int>(centre.x) - reach; x <= static_cast<int>(centre.x) + reach; ++x) {
      if (x < 0 || y < 0 || x >= img.width || y >= img.height) continue;
      const Rgb c = At(img, x, y);
      if (c.r < 250 || c.g < 250 || c.b < 250) continue;  // the number is white
      ++light;
      const glm::vec2 p{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
      if (glm::distance(p, centre) > radius) ++outside;
      top = std::min(top, p.y);
      bottom = std::max(bottom, p.y);
    }
  }
  ASSERT_GT(light, 20) << "no number drawn in the disc";
  EXPECT_EQ(outside, 0) << "the number spills over the disc";
  EXPECT_LT(bottom - top, radius) << "the number takes more than one line";
}

// A resting rim pin's line is drawn at one width whatever angle the rim stands at: the ink
// across the line's open middle (between the pin's head and the centre disc), divided by that
// stretch's length, is the same at every angle and is the line's width.
TEST_F(GamePictureTest, ARestingLineHasOneWidthAtEveryAngle) {
  // A level whose rim is wide enough to leave a long stretch of line in view.
  prefs().SetInt(keys::kLevelPlayed, kWideRimLevel);
  prefs().SetInt(keys::kLevel, kWideRimLevel);
  StartPlaying();
  StepSeconds(1.5);    // past the lines' pulse at the start of the turn
  tweens().KillAll();  // the rim rests where it is put
  std::vector<Quorvel::ABC::DotManager*> pins = RimPins();
  ASSERT_FALSE(pins.empty());
  Quorvel::ABC::DotManager& pin = *pins.front();
  engine::Camera& cam = camera();
  const float ppu = cam.pixelsPerUnit();
  const float expected = 0.08f * ppu;  // the line's width in the scene, in pixels
  ASSERT_GT(expected, 1.f);

  float narrowest = 1e9f, widest = 0.f;
  for (float angle = 0.f; angle < 180.f; angle += 7.f) {
    SCOPED_TRACE(testing::Message() << "rim at " << angle << " degrees");
    game().CircleBorder->SetLocalAngle(angle);
    Step();
    const engine::RgbImage img = Frame();
    auto toPixels = [&](glm::vec3 w) {
      const glm::vec2 g = cam.worldToGame()({w.x, w.y});
      return glm::vec2{g.x, static_cast<float>(img.height) - g.y};  // rows go down
    };
    const glm::vec2 head = toPixels(pin.transform().position());
    const glm::vec2 centre = toPixels(game().CircleBorder->position());
    const float length = glm::distance(head, centre);
    const glm::vec2 along = (centre - head) / length;
    // From a little past the pin's head to a little before the centre disc.
    const float from = 0.3f * ppu, to = length - 1.05f * ppu;
    ASSERT_GT(to - from, 10.f) << "too little of the line in view to measure";
    float ink = 0.f;
    const glm::ivec2 lo = glm::floor(glm::min(head, centre)) - glm::vec2(8.f);
    const glm::ivec2 hi = glm::ceil(glm::max(head, centre)) + glm::vec2(8.f);
    for (int y = std::max(lo.y, 0); y < std::min(hi.y, img.height); ++y) {
      for (int x = std::max(lo.x, 0); x < std::min(hi.x, img.width); ++x) {
        const glm::vec2 d =
            glm::vec2{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f} - head;
        const float t = glm::dot(d, along);
        const float side = d.x * along.y - d.y * along.x;
        if (t < from || t >= to || std::abs(side) > 6.f) continue;
        // Coverage from the red channel, between the background (238) and the ink (30).
        ink += std::clamp((238.f - static_cast<float>(At(img, x, y).r)) / (238.f - 30.f), 0.f, 1.f);
      }
    }
    const float width = ink / (to - from);
    EXPECT_NEAR(width, expected, 0.15f * expected);
    narrowest = std::min(narrowest, width);
    widest = std::max(widest, width);
  }
  EXPECT_LT(widest - narrowest, 0.2f) << "from " << narrowest << " to " << widest << " pixels";
}

// The moment the last life goes: the shade comes up over the game while the fail flash runs.
// Every frame of it is shown whole: what a window shows (drawn only where the frame changed,
// uploaded only where it was redrawn, plain parts filled by the display) is the picture drawn
// afresh, shade and all that lies under it.
TEST_F(GamePictureTest, EveryFrameOfTheGameOverIsShownWhole) {
  prefs().SetInt(keys::kLevelPlayed, kWideRimLevel);
  prefs().SetInt(keys::kLevel, kWideRimLevel);
  prefs().SetInt(keys::kLife, 1);
  StartPlaying();
  const int w = engine.screen().width, h = engine.screen().height;
  // A window's renderer, drawing into pixels the test reads.
  SDL_Surface* screen = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  ASSERT_NE(screen, nullptr) << SDL_GetError();
  SDL_Renderer* display = SDL_CreateSoftwareRenderer(screen);
  ASSERT_NE(display, nullptr) << SDL_GetError();
  {
    engine::OffscreenFrame window(display);
    auto show = [&] {
      ASSERT_TRUE(window.Record(engine, w, h)) << window.error();
      SDL_SetRenderDrawColor(display, 0, 0, 0, 255);
      SDL_RenderClear(display);
      window.Show({0, 0, w, h});
      SDL_RenderFlush(display);
    };
    show();
    ASSERT_TRUE(ShootIntoRimPin());
    ASSERT_TRUE(StepUntil(
        [&] {
          show();
          return !outcomes.failStart.empty();
        },
        600));
    engine::SceneObject* panel = FindAny("gameOver");
    ASSERT_NE(panel, nullptr);
    // The flash shows plainly before the shade covers it, and the shade, once up, stays.
    bool flashSeen = false;
    for (int frame = 0; frame < 90; ++frame) {
      SCOPED_TRACE(testing::Message() << "frame " << frame << " of the game over");
      show();
      const auto* corner = static_cast<const Uint32*>(screen->pixels) + 4 * w + 4;
      const int red = static_cast<int>((*corner >> 16) & 0xFF);
      const int green = static_cast<int>((*corner >> 8) & 0xFF);
      if (red - green > 80) flashSeen = true;
      engine::OffscreenFrame fresh;
      ASSERT_TRUE(fresh.Record(engine, w, h)) << fresh.error();
      const engine::Result<engine::RgbImage> whole = fresh.Capture();
      ASSERT_TRUE(whole.ok()) << whole.error();
      int differ = 0;
      for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(
            static_cast<const Uint8*>(screen->pixels) + y * screen->pitch);
        for (int x = 0; x < w; ++x) {
          const Uint32 p = row[x];
          const std::size_t i = (static_cast<std::size_t>(y) * w + x) * 3;
          if (((p >> 16) & 0xFF) != whole->pixels[i] || ((p >> 8) & 0xFF) != whole->pixels[i + 1] ||
              (p & 0xFF) != whole->pixels[i + 2])
            ++differ;
        }
      }
      EXPECT_EQ(differ, 0);
      EXPECT_TRUE(panel->activeInHierarchy());
      Step();
    }
    EXPECT_TRUE(flashSeen) << "the shade dims the fail flash from its first frame";
    const auto* corner = static_cast<const Uint32*>(screen->pixels) + 4 * w + 4;
    EXPECT_LT(static_cast<int>((*corner >> 16) & 0xFF), 100) << "the shade is up at the end";
  }
  SDL_DestroyRenderer(display);
  SDL_FreeSurface(screen);
}

}  // namespace
}  // namespace vorlix_test
