/*
 * Checks when and in what order a platform service hands over posted notices. Both tests post
 * outside a frame, call Engine::Frame and compare what the callbacks appended to the shared
 * g_seen, which each test clears first.
 */
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/platform/application.h"
#include "engine/platform/platform_service.h"

namespace engine {
namespace {

std::vector<std::string> g_seen;

// A service whose notices are strings; it records where in the frame they arrive.
class EchoService : public PlatformService<std::string> {
 protected:
  void Deliver(Engine& e, const std::string& n) override {
    g_seen.push_back(n +
                     (e.time().frameCount == 0 ? "" : "@" + std::to_string(e.time().frameCount)) +
                     (e.sceneName().empty() ? " before load" : " in " + e.sceneName()));
    if (n == "again") Post("later");  // posted during delivery: waits for the next frame
  }
};

class Starter : public Component {
 protected:
  void OnCreate() override { g_seen.push_back("scene built"); }
};

TEST(PlatformService, NoticesFromAnyThreadArriveInOrderInTheNextFrameBeforeTheSceneLoad) {
  g_seen.clear();
  Engine e;
  auto& service = e.AddSystem(std::make_unique<EchoService>());
  e.RegisterScene("S", [](Engine& en) { en.CreateObject("o").AddComponent<Starter>(); });
  // This only requests the scene: its builder runs inside Frame, after the waiting notices, so
  // g_seen stays empty until then.
  e.LoadScene("S");
  std::thread worker([&] {
    for (int i = 0; i < 3; ++i) service.Post("n" + std::to_string(i));
  });
  // Joining before the next post fixes the order: n0 to n2 are queued before "again", and the
  // worker never touches g_seen.
  worker.join();
  service.Post("again");
  EXPECT_TRUE(g_seen.empty()) << "nothing is delivered outside a frame";

  e.Frame(1.0 / 60);
  EXPECT_EQ(g_seen,
            (std::vector<std::string>{"n0@1 before load", "n1@1 before load", "n2@1 before load",
                                      "again@1 before load", "scene built"}));
  g_seen.clear();
  e.Frame(1.0 / 60);
  EXPECT_EQ(g_seen, std::vector<std::string>{"later@2 in S"});
}

TEST(PlatformService, ApplicationNoticesComeBeforeThoseOfServicesAddedLater) {
  g_seen.clear();
  struct Recorder : Component {
    void OnApplicationFocus(bool on) override { g_seen.push_back(on ? "focus" : "blur"); }
  };
  Engine e;
  auto& service = e.AddSystem(std::make_unique<EchoService>());
  e.CreateObject("o").AddComponent<Recorder>();
  service.Post("ad");
  // Posted after "ad" yet delivered before it, so the order between services does not follow the
  // time of posting.
  e.app().Post(Application::Notice::FocusLost);
  e.Frame(1.0 / 60);
  ASSERT_EQ(g_seen.size(), 2u);
  EXPECT_EQ(g_seen[0], "blur");
  // Comparing four characters checks the name and frame 1 but leaves out the scene part of the
  // entry.
  EXPECT_EQ(g_seen[1].substr(0, 4), "ad@1");
}

}  // namespace
}  // namespace engine
