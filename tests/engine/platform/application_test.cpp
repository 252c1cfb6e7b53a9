#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/application.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

TEST(ApplicationTest, LinksGoThroughTheOpenerAndAreRemembered) {
  Application app;
  std::string seen;
  app.SetUrlOpener([&](std::string_view url) {
    seen = url;
    return false;
  });
  EXPECT_FALSE(app.OpenURL("https://example.org/vorlix")) << "the opener's answer is passed on";
  EXPECT_EQ(seen, "https://example.org/vorlix");
  ASSERT_EQ(app.openedUrls().size(), 1u);
}

// A link the system's launcher gives up on is said in the log once the launcher has ended,
// in a frame of the engine's.
TEST(ApplicationTest, ALinkTheLauncherCouldNotOpenIsLogged) {
  const fs::path bin = fs::temp_directory_path() / ("vorlix-bin-" + std::to_string(::getpid()));
  fs::create_directories(bin);
  std::ofstream(bin / "xdg-open") << "#!/bin/sh\nexit 3\n";
  fs::permissions(bin / "xdg-open", fs::perms::owner_all);
  const char* old = std::getenv("PATH");
  const std::string saved = old ? old : "";
  ::setenv("PATH", bin.c_str(), 1);
  Engine engine;
  Log::Capture log;
  EXPECT_TRUE(engine.app().OpenURL("https://example.org/rate"));
  for (int i = 0; i < 500 && !log.Contains("could not be opened"); ++i) {
    engine.Frame(1.0 / 60);
    ::usleep(10000);
  }
  ::setenv("PATH", saved.c_str(), 1);
  fs::remove_all(bin);
  EXPECT_TRUE(log.Contains(
      "the link https://example.org/rate could not be opened: xdg-open ended with status 3"));
}

TEST(ApplicationTest, CacheFolderFollowsXdgAndIsCreated) {
  const fs::path base = fs::temp_directory_path() / ("vorlix-xdg-" + std::to_string(::getpid()));
  fs::remove_all(base);
  const char* old = std::getenv("XDG_CACHE_HOME");
  const std::string saved = old ? old : "";
  ::setenv("XDG_CACHE_HOME", base.c_str(), 1);
  Application app;
  const fs::path cache = app.temporaryCachePath();
  EXPECT_EQ(cache, base / "vorlix");
  EXPECT_TRUE(fs::is_directory(cache));
  if (old)
    ::setenv("XDG_CACHE_HOME", saved.c_str(), 1);
  else
    ::unsetenv("XDG_CACHE_HOME");
  fs::remove_all(base);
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
  EXPECT_TRUE(app.TakeNotices().empty());
}

}  // namespace
}  // namespace engine
