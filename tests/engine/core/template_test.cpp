/*
 * Builds an object tree from a recipe, copies it with Instantiate and checks where the copy's
 * references point and which state it takes over. Part carries the evidence in its two references
 * and a flag set in OnCreate.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.h"

namespace engine {
namespace {

// A pin-like part: one reference inside its own hierarchy, one to an outside object.
class Part : public Component {
 public:
  Ref<SceneObject> line;     // a child of the part's own object
  Ref<SceneObject> outside;  // an object of the scene
  int number = 0;
  bool sawFieldsAtCreate = false;
  // The recipe fills the fields only after AddComponent has returned, so a creation run inside
  // that call would leave the flag false.
  void OnCreate() override { sawFieldsAtCreate = line && number == 7; }
};

TEST(TemplateCopy, RerunsTheRecipeWithInsideReferencesRemappedAndOutsideKept) {
  Engine e;
  auto& board = e.CreateObject("board");
  // Instantiate runs this again, so the board captured by reference must still exist at each copy.
  SceneObject& tmpl = e.CreateFromRecipe([&board](Engine& en) -> SceneObject& {
    auto& root = en.CreateObject("DotTemplate");
    auto& line = en.CreateObject("line", &root);
    line.transform().SetLocalPosition({0, 1, 0});
    auto& part = root.AddComponent<Part>();
    part.line = &line;
    part.outside = &board;
    part.number = 7;
    return root;
  });
  // Set outside the recipe, so rerunning the recipe alone would not make the copy inactive.
  tmpl.SetActive(false);

  SceneObject& copy = e.Instantiate(tmpl, {3, 4, 0}, 45);
  EXPECT_EQ(copy.name(), "DotTemplate(Clone)");
  EXPECT_FALSE(copy.activeSelf()) << "a copy takes the original's own flag";
  copy.SetActive(true);
  auto* part = copy.GetComponent<Part>();
  ASSERT_NE(part, nullptr);
  EXPECT_TRUE(part->sawFieldsAtCreate) << "creation waits until the copy is complete";
  ASSERT_TRUE(part->line);
  EXPECT_EQ(part->line->parent(), &copy) << "the reference points into the copy";
  EXPECT_NE(part->line.get(), tmpl.GetComponent<Part>()->line.get());
  EXPECT_EQ(part->outside.get(), &board) << "outside references are kept";
  EXPECT_FLOAT_EQ(copy.transform().position().x, 3);
  EXPECT_FLOAT_EQ(copy.transform().angle(), 45);
  EXPECT_TRUE(copy.hasRecipe()) << "a copy can be copied again";

  // A copy of the copy must point to its own line, not to the one under the first copy.
  SceneObject& second = e.Instantiate(copy);
  EXPECT_EQ(second.GetComponent<Part>()->line->parent(), &second);
}

TEST(TemplateCopy, ObjectWithoutRecipeGivesAnEmptyStandInNotACrash) {
  Engine e;
  auto& plain = e.CreateObject("plain");
  SceneObject& copy = e.Instantiate(plain);
  EXPECT_EQ(copy.components().size(), 0u);
}

}  // namespace
}  // namespace engine
