#include "engine/core/result.h"

#include "engine/core/engine.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/core/wiring_error.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace engine {
namespace {

Result<int> Half(int n) {
  if (n % 2 != 0) return Fail("{} is odd", n);
  return n / 2;
}

Result<void> Even(int n) {
  if (n % 2 != 0) return Fail("{} is odd", n);
  return Ok();
}

TEST(ResultTest, HoldsAValueOrAFailureWithItsReason) {
  const Result<int> half = Half(8);
  ASSERT_TRUE(half.ok());
  EXPECT_EQ(*half, 4);
  EXPECT_EQ(half.value_or(-1), 4);

  const Result<int> odd = Half(7);
  ASSERT_FALSE(odd);
  EXPECT_EQ(odd.error(), "7 is odd");
  EXPECT_EQ(odd.value_or(-1), -1);

  EXPECT_TRUE(Even(2).ok());
  EXPECT_EQ(Even(3).error(), "3 is odd");
}

// Reading the wrong side is a caller's mistake, never a silent default.
TEST(ResultTest, ReadingTheWrongSideIsAProgrammingError) {
  EXPECT_THROW((void)Half(7).value(), std::logic_error);
  EXPECT_THROW((void)Half(8).error(), std::logic_error);
  EXPECT_THROW((void)Even(2).error(), std::logic_error);
}

// A failure kind of the caller's, for callers that branch on it.
TEST(ResultTest, CarriesAFailureTypeOfTheCallers) {
  struct Refusal {
    enum class Kind { Busy, Refused } kind;
    std::string reason;
  };
  const Result<int, Refusal> busy = Refusal{Refusal::Kind::Busy, "held by 42"};
  ASSERT_FALSE(busy.ok());
  EXPECT_EQ(busy.failure().kind, Refusal::Kind::Busy);
  EXPECT_EQ(busy.error(), "held by 42");
}

// A part the program relies on and nobody installed is the programmer's mistake: thrown, with
// what is missing, never answered as a failure nor skipped.
TEST(WiringErrorTest, AMissingRequiredPartIsThrownWithWhatIsMissing) {
  struct Absent : Component {};
  Engine engine;
  SceneObject& o = engine.CreateObject("lonely");
  try {
    (void)Required(o.GetComponent<Absent>());
    FAIL() << "a missing component was taken";
  } catch (const WiringError& e) {
    EXPECT_NE(std::string(e.what()).find("the scene does not provide"), std::string::npos);
  }
}

}  // namespace
}  // namespace engine
