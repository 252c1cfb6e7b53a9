/*
 * Exercises Application through its public calls: a link handed to an installed opener, the cache
 * folder under XDG_CACHE_HOME, and a reachability value and platform notices supplied by the test.
 * Each test builds its own Application, so the environment variable is the state they could share,
 * and the test that changes it puts it back.
 */
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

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

TEST(ApplicationTest, CacheFolderFollowsXdgAndIsCreated) {
  const fs::path base = fs::temp_directory_path() / ("vorlix-xdg-" + std::to_string(::getpid()));
  fs::remove_all(base);
  const char* old = std::getenv("XDG_CACHE_HOME");
  // Copied before setenv, since changing the variable may invalidate the pointer from getenv.
  // After that, old serves just to tell an unset variable from one set to nothing.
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
