/*
 * Checks how Application passes links to an opener, picks its cache folder, and keeps reachability
 * and notices. Three tests use a bare Application; the launcher test needs a whole Engine, because
 * the failure is logged from a frame.
 */
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/application.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using vorlix_test::ScopedEnv;
using vorlix_test::TempFolder;

TEST(ApplicationTest, LinksGoThroughTheOpenerAndAreRemembered) {
  Application app;
  std::string seen;
  app.SetUrlOpener([&](std::string_view url) {
    seen = url;
    return false;
  });
  EXPECT_FALSE(app.OpenURL("https://example.org/vorlix")) << "the opener's answer is passed on";
  EXPECT_EQ(seen, "https://example.org/vorlix");
  // The link is recorded even though the opener returned false.
  ASSERT_EQ(app.openedUrls().size(), 1u);
}

// A link the system's launcher gives up on is said in the log once the launcher has ended,
// in a frame of the engine's.
TEST(ApplicationTest, ALinkTheLauncherCouldNotOpenIsLogged) {
  TempFolder bin;
  fs::permissions(bin.Write("xdg-open", "#!/bin/sh\nexit 3\n"), fs::perms::owner_all);
  Log::Capture log;
  {
    // PATH holds this folder alone, so a lookup of xdg-open can find only the script. The engine
    // is declared after it and so is destroyed first.
    ScopedEnv path("PATH", bin.path().string());
    Engine engine;
    EXPECT_TRUE(engine.app().OpenURL("https://example.org/rate"));
    // The launcher ends in its own time, so its message is polled for: at most 500 frames with 10
    // ms sleeps, about 5 s, stopping once the line appears.
    for (int i = 0; i < 500 && !log.Contains("could not be opened"); ++i) {
      engine.Frame(1.0 / 60);
      ::usleep(10000);
    }
  }
  EXPECT_TRUE(log.Contains(
      "the link https://example.org/rate could not be opened: xdg-open ended with status 3"));
}

TEST(ApplicationTest, CacheFolderFollowsXdgAndIsCreated) {
  TempFolder temp;
  const fs::path base = temp / "xdg";
  ScopedEnv xdg("XDG_CACHE_HOME", base.string());
  Application app;
  const fs::path cache = app.temporaryCachePath();
  EXPECT_EQ(cache, base / "vorlix");
  EXPECT_TRUE(fs::is_directory(cache));
}

TEST(ApplicationTest, ReachabilityCanBeSetAndNoticesQueueInOrder) {
  Application app;
  app.SetReachability(Reachability::NotReachable);
  EXPECT_EQ(app.internetReachability(), Reachability::NotReachable);
  app.Post(Application::Notice::Pause);
  app.Post(Application::Notice::Resume);
  auto notices = app.TakeNotices();
  ASSERT_EQ(notices.size(), 2u);
  EXPECT_EQ(notices[0], Application::Notice::Pause);
  // The first take emptied the queue.
  EXPECT_TRUE(app.TakeNotices().empty());
}

}  // namespace
}  // namespace engine
