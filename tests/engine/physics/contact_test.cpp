/*
 * Checks which contact hooks components hear when 2D colliders meet, rest, move or leave the
 * world, and in what order. A ContactLog on an object turns a hook into a line of text in a shared
 * list; Step advances the engine by whole fixed steps and Take empties the list, so a check sees
 * just the lines since the last Take. Enter and Stay are logged but leaving is not, so a contact
 * that has ended shows up as silence. Most tests with a table of cases build a fresh engine per
 * case, so that bodies and contacts of one case cannot reach the next.
 */
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/physics/box_collider2d.h"
#include "engine/physics/circle_collider2d.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody2d.h"

namespace engine {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

// Writes every contact hook as "TriggerEnter a<-b" (hook, own object, other object) and runs
// an optional reaction inside the hook.
class ContactLog : public Component {
 public:
  // Not owned. Note writes through it without a check, so it has to be set before the first step
  // that can bring a contact.
  std::vector<std::string>* sink = nullptr;
  // Runs while the world is still delivering contacts, which lets a test change the scene from
  // inside a hook. Left empty, the hook is just logged.
  std::function<void(SceneObject& other)> reaction;

 protected:
  void OnCollisionEnter(SceneObject& o) override { Note("CollisionEnter", o); }
  void OnCollisionStay(SceneObject& o) override { Note("CollisionStay", o); }
  void OnTriggerEnter(SceneObject& o) override { Note("TriggerEnter", o); }
  void OnTriggerStay(SceneObject& o) override { Note("TriggerStay", o); }

 private:
  // The line is stored before the reaction runs, so a reaction that destroys or disables either
  // object still leaves its trace, and both names are read beforehand.
  void Note(const char* hook, SceneObject& other) {
    sink->push_back(std::string(hook) + " " + object().name() + "<-" + other.name());
    if (reaction) reaction(other);
  }
};

class ContactTest : public ::testing::Test {
 protected:
  ContactTest() : world(InstallPhysics(engine)) {}

  // An object with a body, a circle collider and a contact log.
  CircleCollider2D& Circle(const char* name, glm::vec2 at, float radius = 0.5f, bool trigger = true,
                           SceneObject* parent = nullptr) {
    SceneObject& o = engine.CreateObject(name, parent);
    o.transform().SetPosition({at, 0.f});
    o.AddComponent<Rigidbody2D>();
    auto& c = o.AddComponent<CircleCollider2D>();
    c.radius = radius;
    c.isTrigger = trigger;
    o.AddComponent<ContactLog>().sink = &events;
    return c;
  }
  // One frame of exactly one fixed step, `n` times.
  void Step(int n = 1) {
    // Each frame is given exactly one fixed step of time, so n frames run n steps and a test can
    // count hooks per step.
    for (int i = 0; i < n; ++i) engine.Frame(Time::kFixedDeltaTime);
  }
  // Hands over the lines and leaves the list empty in one go; the ContactLogs keep pointing at the
  // same vector.
  std::vector<std::string> Take() { return std::exchange(events, {}); }

  // Has to stay declared before world: members are initialised in declaration order, and the
  // constructor passes engine to InstallPhysics to get the reference.
  Engine engine;
  PhysicsWorld& world;
  std::vector<std::string> events;
};

TEST_F(ContactTest, OverlappingTriggersEnterThenStayOnBothColliders) {
  Circle("a", {0, 0});
  // The radii add up to 1.0 and the centres are 0.8 apart, so the circles overlap by 0.2.
  Circle("b", {0.8f, 0});
  EXPECT_THAT(Take(), IsEmpty()) << "contacts come from the fixed step only";
  Step();
  // The step that finds a contact reports Enter alone; Stay begins with the following step. The
  // object created first hears first.
  EXPECT_THAT(Take(), ElementsAre("TriggerEnter a<-b", "TriggerEnter b<-a"));
  for (int i = 0; i < 3; ++i) {
    Step();
    EXPECT_THAT(Take(), ElementsAre("TriggerStay a<-b", "TriggerStay b<-a")) << "step " << i;
  }
}

TEST_F(ContactTest, HooksAreTriggerHooksWhenEitherColliderIsATrigger) {
  struct Case {
    bool triggerA, triggerB;
    const char* enter;
  };
  const Case cases[] = {{false, false, "CollisionEnter"},
                        {true, false, "TriggerEnter"},
                        {false, true, "TriggerEnter"},
                        {true, true, "TriggerEnter"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.triggerA << c.triggerB);
    // A fresh engine per case: with the fixture's engine, the circles of earlier cases would still
    // overlap the new ones.
    Engine e;
    InstallPhysics(e);
    std::vector<std::string> seen;
    // The first element spells out std::tuple and so fixes the element type; the second braced
    // list converts to it.
    for (auto [name, x, trigger] : {std::tuple{"a", 0.f, c.triggerA}, {"b", 0.5f, c.triggerB}}) {
      SceneObject& o = e.CreateObject(name);
      o.transform().SetPosition({x, 0, 0});
      o.AddComponent<Rigidbody2D>();
      o.AddComponent<CircleCollider2D>().isTrigger = trigger;
      o.AddComponent<ContactLog>().sink = &seen;
    }
    e.Frame(Time::kFixedDeltaTime);
    EXPECT_THAT(seen, ElementsAre(std::string(c.enter) + " a<-b", std::string(c.enter) + " b<-a"));
  }
}

TEST_F(ContactTest, StillReportedAfterSecondsOfRest) {
  Circle("a", {0, 0});
  Circle("b", {0, 0.9f});
  Step();
  // Drops the two Enter lines, so that the loop below counts stays alone.
  Take();
  int stays = 0;
  for (int i = 0; i < 150; ++i) {  // 3 s: Box2D would put resting bodies to sleep after 0.5 s
    Step();
    stays += static_cast<int>(Take().size());
  }
  // Two lines a step, one for each side, make 300. A pair that fell asleep would stop reporting
  // and leave the sum short, while touchingCount counts the pair once, not once per side.
  EXPECT_EQ(stays, 2 * 150);
  EXPECT_EQ(world.touchingCount(), 1u);
}

// Bodies at rest for a second, then moved only through their transforms: a world that let
// them sleep would keep the old answer.
TEST_F(ContactTest, BodiesMovedAfterALongRestReportTheirNewContacts) {
  auto& a = Circle("a", {0, 0});
  auto& b = Circle("b", {5, 0});
  Circle("c", {10, 0});
  Step(60);
  EXPECT_THAT(Take(), IsEmpty());
  // Half a unit from a, well inside the 1.0 that the radii add up to.
  b.transform().SetPosition({0.5f, 0, 0});
  Step();
  EXPECT_THAT(Take(), ElementsAre("TriggerEnter a<-b", "TriggerEnter b<-a"));
  Step(60);
  Take();
  // Now 0.5 from c and 10 from b. The old contact ends in the same step as the new one begins, and
  // as no line is logged for leaving, just the meeting with c shows.
  a.transform().SetPosition({10.5f, 0, 0});
  Step();
  EXPECT_THAT(Take(), ElementsAre("TriggerEnter a<-c", "TriggerEnter c<-a"))
      << "a left b and met c";
}

TEST_F(ContactTest, CollidersThatNeverTouchReportNothing) {
  Circle("a", {0, 0});
  Circle("near", {1.05f, 0});  // 0.05 apart
  Circle("far", {0, 30});
  Step(60);
  EXPECT_THAT(Take(), IsEmpty());
  EXPECT_EQ(world.touchingCount(), 0u);
}

TEST_F(ContactTest, PairWithoutAnyRigidbodyIsScenery) {
  for (const char* name : {"a", "b"}) {
    // Built by hand because Circle would add a Rigidbody2D. Neither object is moved, so the two
    // circles lie on top of each other and only the lack of a body keeps them silent.
    SceneObject& o = engine.CreateObject(name);
    o.AddComponent<CircleCollider2D>();
    o.AddComponent<ContactLog>().sink = &events;
  }
  Step(3);
  EXPECT_THAT(Take(), IsEmpty());
  // The overlap is old but was never reported, so it has to come as Enter and not as Stay. The
  // colliders are not made triggers, hence the collision hooks.
  engine.Find("b")->AddComponent<Rigidbody2D>();
  Step();
  EXPECT_THAT(Take(), ElementsAre("CollisionEnter a<-b", "CollisionEnter b<-a"))
      << "one body is enough, and its arrival is an enter";
}

// Every way of taking a collider out ends its contacts in the very next step, on both sides.
TEST_F(ContactTest, TakingAColliderOutEndsItsContactsAtOnce) {
  struct Case {
    const char* name;
    std::function<void(CircleCollider2D&)> takeOut;
  };
  const Case cases[] = {
      {"collider disabled", [](CircleCollider2D& c) { c.set_enabled(false); }},
      {"object deactivated", [](CircleCollider2D& c) { c.object().SetActive(false); }},
      {"parent deactivated", [](CircleCollider2D& c) { c.object().parent()->SetActive(false); }},
      {"object destroyed", [](CircleCollider2D& c) { c.engine().Destroy(c.object()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine e;
    PhysicsWorld& w = InstallPhysics(e);
    std::vector<std::string> seen;
    // Both objects hang under this parent, so the case that deactivates the parent takes both
    // colliders out at once; the other cases take out a alone.
    SceneObject& holder = e.CreateObject("holder");
    CircleCollider2D* colliders[2];
    for (int i = 0; i < 2; ++i) {
      SceneObject& o = e.CreateObject(i ? "b" : "a", &holder);
      o.AddComponent<Rigidbody2D>();
      colliders[i] = &o.AddComponent<CircleCollider2D>();
      colliders[i]->isTrigger = true;
      o.AddComponent<ContactLog>().sink = &seen;
    }
    e.Frame(Time::kFixedDeltaTime);
    // Without a contact to begin with, the silence checked below would prove nothing.
    ASSERT_EQ(seen.size(), 2u);
    seen.clear();
    c.takeOut(*colliders[0]);
    // If the pair were kept, b would go on logging Stay here, since its own collider and log
    // remain active in three of the four cases.
    for (int i = 0; i < 5; ++i) e.Frame(Time::kFixedDeltaTime);
    EXPECT_THAT(seen, IsEmpty());
    EXPECT_EQ(w.touchingCount(), 0u);
  }
}

TEST_F(ContactTest, ReEnabledColliderStartsWithEnter) {
  auto& a = Circle("a", {0, 0});
  Circle("b", {0, 0.5f});
  Step(2);
  Take();
  a.set_enabled(false);
  Step();
  EXPECT_THAT(Take(), IsEmpty());
  a.set_enabled(true);
  Step();
  EXPECT_THAT(Take(), ElementsAre("TriggerEnter b<-a", "TriggerEnter a<-b"))
      << "the re-enabled collider comes after b in the world's order";
  // Off and on between two steps: still a fresh contact.
  a.set_enabled(false);
  // No step runs while a is off, so a world that merely compared touching pairs from step to step
  // would see no gap and report Stay. The switch itself has to end the contact.
  a.set_enabled(true);
  Step();
  EXPECT_THAT(Take(), ElementsAre("TriggerEnter b<-a", "TriggerEnter a<-b"));
}

// Two pins that touch: the first hook turns both colliders off, as the game's fail does.
TEST_F(ContactTest, HookThatSwitchesCollidersOffStopsTheRestOfTheDelivery) {
  auto& a = Circle("a", {0, 0});
  auto& b = Circle("b", {0, 0.5f});
  Circle("c", {0, -0.5f});
  // The first line delivered is a<-b, so this runs before b<-a and before either side of the pair
  // a and c. Those three hooks are still due when both colliders go off.
  a.GetComponent<ContactLog>()->reaction = [&](SceneObject& other) {
    a.set_enabled(false);
    other.GetComponent<CircleCollider2D>()->set_enabled(false);
  };
  Step();
  EXPECT_THAT(Take(), ElementsAre("TriggerEnter a<-b"))
      << "neither b nor a hear of any pair after the switch";
  EXPECT_FALSE(b.inWorld());
  Step(3);
  EXPECT_THAT(Take(), IsEmpty()) << "c touched a only";
}

TEST_F(ContactTest, HookThatDestroysOrDeactivatesObjectsIsSafe) {
  struct Case {
    const char* name;
    std::function<void(SceneObject& self, SceneObject& other)> reaction;
  };
  const Case cases[] = {
      {"destroys other", [](SceneObject&, SceneObject& o) { o.engine().Destroy(o); }},
      {"destroys self", [](SceneObject& s, SceneObject&) { s.engine().Destroy(s); }},
      {"deactivates other", [](SceneObject&, SceneObject& o) { o.SetActive(false); }},
      {"deactivates self", [](SceneObject& s, SceneObject&) { s.SetActive(false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine e;
    InstallPhysics(e);
    std::vector<std::string> seen;
    SceneObject& a = e.CreateObject("a");
    a.AddComponent<Rigidbody2D>();
    a.AddComponent<CircleCollider2D>();
    // Added before the second log on a, so it hears the contact first and its reaction runs ahead
    // of the other listeners.
    auto& first = a.AddComponent<ContactLog>();
    first.sink = &seen;
    // Captures c and a by reference; both outlive the two frames below.
    first.reaction = [&](SceneObject& other) { c.reaction(a, other); };
    a.AddComponent<ContactLog>().sink = &seen;  // would hear it next, on the same object
    SceneObject& b = e.CreateObject("b");
    b.AddComponent<Rigidbody2D>();
    b.AddComponent<CircleCollider2D>();
    b.AddComponent<ContactLog>().sink = &seen;
    e.Frame(Time::kFixedDeltaTime);
    // A second step, in which a contact that survived the reaction would come back as Stay.
    e.Frame(Time::kFixedDeltaTime);
    EXPECT_THAT(seen, ElementsAre("CollisionEnter a<-b"));
  }
}

TEST_F(ContactTest, OnlyActiveAndEnabledComponentsHearContacts) {
  auto& a = Circle("a", {0, 0});
  Circle("b", {0, 0.5f});
  // Switches off the listener, not the collider: the contact still exists and b hears of it.
  a.GetComponent<ContactLog>()->set_enabled(false);
  Step();
  EXPECT_THAT(Take(), ElementsAre("TriggerEnter b<-a"));
}

// Pins in a pool: copies made inactive, activated and deactivated again and again.
TEST_F(ContactTest, CollidersOnPooledObjectsComeAndGoWithTheirObject) {
  Circle("rim", {0, 0});
  auto& pin = Circle("pin", {0, 0.5f});
  pin.object().SetActive(false);
  SceneObject& later = engine.CreateObject("later");
  // Deactivated before its components are added, so its collider is never active up to the first
  // round, whereas pin had a live collider that was then taken out.
  later.SetActive(false);
  later.AddComponent<Rigidbody2D>();
  later.AddComponent<CircleCollider2D>();
  later.AddComponent<ContactLog>().sink = &events;
  EXPECT_EQ(world.bodyCount(), 1u) << "inactive colliders have no body";
  // A body or contact left over from one round would raise the body count or turn an Enter into a
  // Stay in the next.
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE(round);
    pin.object().SetActive(true);
    later.SetActive(true);
    EXPECT_EQ(world.bodyCount(), 3u);
    Step();
    // Three circles that overlap pairwise make three pairs, with two lines for each.
    EXPECT_THAT(Take(), UnorderedElementsAre("TriggerEnter rim<-pin", "TriggerEnter pin<-rim",
                                             "TriggerEnter rim<-later", "TriggerEnter later<-rim",
                                             "TriggerEnter pin<-later", "TriggerEnter later<-pin"));
    Step();
    EXPECT_EQ(Take().size(), 6u);
    pin.object().SetActive(false);
    later.SetActive(false);
    Step();
    EXPECT_THAT(Take(), IsEmpty());
    EXPECT_EQ(world.bodyCount(), 1u);
  }
}

// A collider that rides a turning, scaled parent is where its transform says, with the
// parent's scale on its radius: the contact state matches the geometry at every angle.
TEST_F(ContactTest, ColliderUnderATurningParentFollowsItsWorldPose) {
  struct Case {
    float parentScale;
    glm::vec2 offset;
  };
  // The pin's centre circles at twice the parent's scale from the origin, where the target also
  // lies. The last case moves it out to 2.25 while the target stays at 2, still within the 0.7
  // that the radii add up to.
  const Case cases[] = {{1, {0, 0}}, {2, {0, 0}}, {0.5f, {0, 0}}, {1, {0.25f, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "scale " << c.parentScale << " offset " << c.offset.x);
    Engine e;
    InstallPhysics(e);
    std::vector<std::string> seen;
    SceneObject& rim = e.CreateObject("rim");
    rim.transform().SetLocalScale(glm::vec3(c.parentScale));
    SceneObject& pin = e.CreateObject("pin", &rim);
    pin.transform().SetLocalPosition({2, 0, 0});
    pin.AddComponent<Rigidbody2D>();
    auto& pinCollider = pin.AddComponent<CircleCollider2D>();
    pinCollider.radius = 0.3f;
    pinCollider.offset = c.offset;
    pin.AddComponent<ContactLog>().sink = &seen;
    SceneObject& target = e.CreateObject("target");
    const glm::vec2 targetAt{0, 2 * c.parentScale};
    target.transform().SetPosition({targetAt, 0});
    target.AddComponent<CircleCollider2D>().radius = 0.4f;

    int touchingAngles = 0;
    for (float angle = 0; angle < 360; angle += 4) {
      rim.transform().SetLocalAngle(angle);
      const glm::vec3 centre = pin.transform().TransformPoint({c.offset, 0});
      // Distance between centres less both radii, the pin's scaled by its parent and the target's
      // not. At scale 1 and angle 0 the centres are about 2.83 apart, a gap of about 2.13; at 88
      // degrees they are about 0.07 apart, a gap of about -0.63.
      const float gap = glm::length(glm::vec2(centre) - targetAt) - (0.3f * c.parentScale + 0.4f);
      seen.clear();
      e.Frame(Time::kFixedDeltaTime);
      // Skipped after the frame has run, so the world still follows the turn even where rounding
      // could tip the answer.
      if (std::abs(gap) < 0.01f) continue;  // too close to call
      const bool expected = gap < 0;
      EXPECT_EQ(!seen.empty(), expected) << "angle " << angle << " gap " << gap;
      touchingAngles += expected;
    }
    // If the circles never met, the comparisons above would pass on silence alone.
    EXPECT_GT(touchingAngles, 0) << "the sweep passes through the target";
  }
}

TEST_F(ContactTest, TurnedBoxTouchesWhereItsCornerReaches) {
  SceneObject& o = engine.CreateObject("box");
  o.AddComponent<Rigidbody2D>();
  o.AddComponent<BoxCollider2D>().size = {2, 2};
  o.AddComponent<ContactLog>().sink = &events;
  Circle("dot", {1.5f, 0}, 0.2f, false);
  struct Case {
    float angle;
    bool touching;
  };
  // The dot reaches in to x = 1.5 - 0.2 = 1.3. At 0 and 90 degrees the box ends at x = 1 and
  // misses it; at 45 and 135 a corner points along x and reaches about 1.41.
  for (Case c : {Case{0, false}, Case{45, true}, Case{90, false}, Case{135, true}}) {
    SCOPED_TRACE(c.angle);
    o.transform().SetAngle(c.angle);
    Take();
    Step();
    EXPECT_EQ(!Take().empty(), c.touching);
  }
  o.transform().SetAngle(0);
  // Half the width is now 1.7, past the dot's edge at 1.3, without any turn.
  o.transform().SetLocalScale({1.7f, 1, 1});
  Step();
  EXPECT_FALSE(Take().empty()) << "the box grows with its object's scale";
}

TEST_F(ContactTest, WorldInstalledLateTakesTheCollidersAlreadyEnabled) {
  // The fixture's engine already has a world, so a bare one is needed to enable colliders first.
  Engine e;
  std::vector<std::string> seen;
  for (const char* name : {"a", "b"}) {
    SceneObject& o = e.CreateObject(name);
    o.AddComponent<Rigidbody2D>();
    o.AddComponent<CircleCollider2D>();
    o.AddComponent<ContactLog>().sink = &seen;
  }
  PhysicsWorld& w = InstallPhysics(e);
  // A second install hands back the existing world instead of replacing it, so references to it
  // stay good.
  EXPECT_EQ(&InstallPhysics(e), &w);
  EXPECT_EQ(w.bodyCount(), 2u);
  e.Frame(Time::kFixedDeltaTime);
  EXPECT_EQ(seen.size(), 2u);
}

TEST_F(ContactTest, NoFixedStepNoContacts) {
  Circle("a", {0, 0});
  Circle("b", {0, 0.5f});
  engine.Frame(0.01);
  EXPECT_THAT(Take(), IsEmpty()) << "half a fixed step";
  // The two halves add up to one fixed step of 0.02 s, so unused frame time must carry over.
  engine.Frame(0.01);
  EXPECT_EQ(Take().size(), 2u);
  engine.time().timeScale = 0;
  // Half a second is worth 25 fixed steps, but scaled by 0 it adds nothing to the fixed clock.
  engine.Frame(0.5);
  EXPECT_THAT(Take(), IsEmpty()) << "a stopped clock steps nothing";
}

}  // namespace
}  // namespace engine
