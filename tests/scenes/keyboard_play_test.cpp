// A player without a pointer (the keyboard, a game controller) plays as one with a finger.

#include <SDL.h>
#include <gtest/gtest.h>

#include "play/game_manager.h"
#include "support/game_fixture.h"

namespace vorlix_test {
namespace {

class KeyboardPlayTest : public GameFixture {
 protected:
  KeyboardPlayTest() : GameFixture(DrawnTarget{540, 960}) {}
  void Key(SDL_Keycode sym) {
    for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
      SDL_Event e{};
      e.type = type;
      e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
      e.key.keysym.sym = sym;
      e.key.keysym.scancode = SDL_GetScancodeFromKey(sym);
      SDL_PushEvent(&e);
      Step(2);
    }
  }
};

// The intro's play pressed from the keys (Tab to it, Enter) starts the level, and Space then
// fires the pins: the press was a tap on the button, which the game's polling hears as it
// hears a finger's, so the game knows its intro and takes the later taps.
TEST_F(KeyboardPlayTest, TheIntroPressedFromTheKeysStartsALevelThatSpaceFiresInto) {
  LoadGame();
  WaitForIntro();
  Key(SDLK_TAB);
  Key(SDLK_RETURN);
  ASSERT_TRUE(StepUntil([&] {
    auto* intro = FindAny("IntroMenuGO");
    return intro && !intro->activeSelf();
  })) << "the intro went";
  StepSeconds(0.5);
  const std::size_t waiting = game().waitingDots().size();
  ASSERT_GT(waiting, 0u);
  Key(SDLK_SPACE);
  StepSeconds(0.3);
  EXPECT_EQ(game().waitingDots().size(), waiting - 1) << "Space fired the top pin";
}

}  // namespace
}  // namespace vorlix_test
