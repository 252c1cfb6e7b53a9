#include "engine/core/fast_cast.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// Interfaces beside a base, laid out at different places in different dynamic types, as the
// platform's services sit beside the engine's systems.
struct Base {
  virtual ~Base() = default;
  int base = 1;
};
struct Service {
  virtual ~Service() = default;
  int service = 2;
};
struct Other {
  virtual ~Other() = default;
  int other = 3;
};
struct ServiceFirst : Service, Base {};
struct ServiceLast : Base, Other, Service {};
struct NoService : Base, Other {};
// Two Base subobjects: the distance depends on which one the cast starts from.
struct LeftBase : Base {};
struct RightBase : Base {};
struct TwoBases : LeftBase, RightBase, Service {};

TEST(FastCast, CrossCastsFindTheSameSubobjectAsDynamicCastEveryTime) {
  ServiceFirst first;
  ServiceLast last;
  NoService none;
  TwoBases two;
  Base* sources[] = {&first, &last, &none, static_cast<LeftBase*>(&two),
                     static_cast<RightBase*>(&two)};
  // Twice round: the first cast of each type walks, the second uses what it remembered.
  for (int round = 0; round < 2; ++round) {
    for (Base* b : sources) {
      SCOPED_TRACE(round);
      EXPECT_EQ(FastCast<Service*>(b), dynamic_cast<Service*>(b));
      EXPECT_EQ(FastCast<Other*>(b), dynamic_cast<Other*>(b));
      const Base* cb = b;
      EXPECT_EQ(FastCast<const Service*>(cb), dynamic_cast<const Service*>(cb));
    }
  }
  EXPECT_EQ(FastCast<Service*>(&first)->service, 2);
  EXPECT_EQ(FastCast<Service*>(static_cast<Base*>(&last))->service, 2);
  EXPECT_EQ(FastCast<Service*>(static_cast<Base*>(nullptr)), nullptr);
}

TEST(FastCast, DowncastsAnswerPerDynamicType) {
  ServiceFirst first;
  NoService none;
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(FastCast<NoService*>(static_cast<Base*>(&none)), &none);
    EXPECT_EQ(FastCast<NoService*>(static_cast<Base*>(&first)), nullptr);
  }
}

}  // namespace
}  // namespace engine
