// Saves written beside the game: the frame never waits for the disk, saves of one file
// collapse to the newest, and none is lost when the program ends while one is being written.
// What becomes of them is the store's as if it wrote them itself: a failure is said once and
// seen in saveFailed(), a held store queues nothing, and the trace does not depend on timing.

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/application.h"
#include "engine/prefs/pref_store.h"
#include "engine/prefs/pref_writer.h"
#include "support/temp_folder.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class PrefWriterTest : public ::testing::Test {
 protected:
  void SetUp() override { file = dir / "prefs.json"; }

  // What is on disk now, as a fresh store reads it.
  int Saved(std::string_view key) const { return PrefStore(file).GetInt(key, -1); }

  vorlix_test::TempFolder temp;
  const fs::path dir = temp.path();
  fs::path file;
};

// A write that waits until the test lets it go, counting the writes.
struct HeldWrite {
  std::promise<void> gate;
  std::shared_future<void> open = gate.get_future().share();
  std::atomic<int> writes{0};
  PrefWriter::Write fn() {
    return [this](PrefStore& s) {
      open.wait();
      ++writes;
      s.Save();
    };
  }
};

TEST_F(PrefWriterTest, SaveReturnsWhileTheWriteIsHeldUp) {
  HeldWrite held;
  PrefStore store(file);
  store.WriteInBackground(std::make_shared<PrefWriter>(held.fn()));
  store.SetInt("LEVEL", 7);
  EXPECT_TRUE(store.Save());  // returns although the write cannot go on yet
  EXPECT_FALSE(fs::exists(file));
  held.gate.set_value();
  store.Flush();
  EXPECT_EQ(Saved("LEVEL"), 7);
}

TEST_F(PrefWriterTest, SavesQueuedBehindAWriteCollapseToTheNewest) {
  HeldWrite held;
  PrefStore store(file);
  store.WriteInBackground(std::make_shared<PrefWriter>(held.fn()));
  for (int level : {1, 2, 3}) {
    store.SetInt("LEVEL", level);
    store.Save();
  }
  held.gate.set_value();
  store.Flush();
  EXPECT_EQ(Saved("LEVEL"), 3);
  EXPECT_LE(held.writes, 2) << "the first, perhaps already taken, then only the newest";
}

// The program ends (the engine goes, with its store and the writer) while a save is still
// being written: the save completes before the end, whether or not the engine was shut down.
TEST_F(PrefWriterTest, ASaveInFlightAtTheEndIsCompleted) {
  for (bool shutdown : {true, false}) {
    SCOPED_TRACE(shutdown ? "shut down" : "destroyed");
    fs::remove(file);
    std::atomic<bool> started{false};
    {
      Engine e;
      e.SetPrefs(PrefStore(file));
      e.prefs().WriteInBackground(std::make_shared<PrefWriter>([&](PrefStore& s) {
        started = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));  // a slow disk
        s.Save();
      }));
      e.prefs().SetInt("LEVEL", 12);
      e.prefs().Save();
      while (!started) std::this_thread::yield();
      if (shutdown) {
        e.Shutdown();
        EXPECT_EQ(Saved("LEVEL"), 12) << "on disk when Shutdown returns";
      }
    }
    EXPECT_EQ(Saved("LEVEL"), 12);
    EXPECT_TRUE(fs::is_empty(dir) || fs::directory_iterator(dir)->path() == file)
        << "no temporary file is left behind";
  }
}

// The writer's log lines carry the frame that asked for the save, not a clock read from the
// writer's thread.
TEST_F(PrefWriterTest, AFailedWriteIsLoggedWithTheFrameThatAskedForIt) {
  Log::Capture log;
  Engine e;
  for (int i = 0; i < 3; ++i) e.Frame(1.0 / 60);
  PrefStore store(dir / "not-a-folder" / "prefs.json");
  std::ofstream(dir / "not-a-folder") << "a file where the folder should be";
  store.WriteInBackground(std::make_shared<PrefWriter>());
  store.Save();
  store.Flush();
  bool found = false;
  for (const std::string& line : log.lines())
    if (line.find("preferences not saved") != std::string::npos)
      found = line.rfind("[frame 3 ", 0) == 0;
  EXPECT_TRUE(found);
}

// Going to the background may be the last the process hears (a phone ends it without another
// word): the pause notice's save is on disk when the notice has been delivered.
TEST_F(PrefWriterTest, ThePauseNoticeLeavesItsSaveOnDisk) {
  Engine e;
  e.SetPrefs(PrefStore(file));
  e.prefs().WriteInBackground(std::make_shared<PrefWriter>([](PrefStore& s) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // a slow disk
    s.Save();
  }));
  e.prefs().SetInt("LEVEL", 9);
  e.app().Post(Application::Notice::Pause);
  e.Frame(1.0 / 60);
  EXPECT_EQ(Saved("LEVEL"), 9);
}

int CountOf(const Log::Capture& log, std::string_view text) {
  int n = 0;
  for (const std::string& line : log.lines()) n += line.find(text) != std::string::npos;
  return n;
}

// Failing writes on the writer's thread fail the store: said once however many fail, then
// once more when a write succeeds again; saveFailed() stays true for the run's status.
TEST_F(PrefWriterTest, FailedWritesAreTheStoresAndSaidOnce) {
  Log::Capture log;
  const fs::path blocked = dir / "not-a-folder";
  std::ofstream(blocked) << "a file where the folder should be";
  PrefStore store(blocked / "prefs.json");
  store.WriteInBackground(std::make_shared<PrefWriter>());
  for (int level = 1; level <= 3; ++level) {
    store.SetInt("LEVEL", level);
    EXPECT_TRUE(store.Save()) << "queued";
    store.Flush();  // each one written, none collapsed
  }
  EXPECT_TRUE(store.saveFailed());
  EXPECT_EQ(CountOf(log, "preferences not saved"), 1);

  fs::remove(blocked);
  store.Save();
  store.Flush();
  EXPECT_EQ(CountOf(log, "saved to '" + (blocked / "prefs.json").string() + "' again"), 1);
  EXPECT_EQ(PrefStore(blocked / "prefs.json").GetInt("LEVEL"), 3);
  EXPECT_TRUE(store.saveFailed()) << "a failure earlier in the run still counts";
}

TEST_F(PrefWriterTest, AHeldStoreQueuesNothing) {
  ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0);
  Log::Capture log;
  PrefStore store(file);
  ASSERT_TRUE(store.held());
  std::atomic<int> writes{0};
  store.WriteInBackground(std::make_shared<PrefWriter>([&](PrefStore& s) {
    ++writes;
    s.Save();
  }));
  store.SetInt("LEVEL", 4);
  EXPECT_FALSE(store.Save());
  store.Flush();
  EXPECT_EQ(writes, 0);
  struct stat st {};
  ASSERT_EQ(::lstat(file.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "left as it was";
}

// The trace has a save's line where the game asked for it, once per save, even while the
// write waits: a run's trace is then the same however the disk keeps time.
TEST_F(PrefWriterTest, ASaveIsTracedWhenAskedForNotWhenWritten) {
  HeldWrite held;
  PrefStore store(file);
  store.WriteInBackground(std::make_shared<PrefWriter>(held.fn()));
  Log::SetTracing(true);
  Log::Capture log;
  store.SetInt("LEVEL", 2);
  store.Save();
  Log::Info("the game goes on");
  held.gate.set_value();
  store.Flush();
  Log::SetTracing(false);
  const std::vector<std::string> lines = log.lines();
  ASSERT_EQ(CountOf(log, "preferences saved"), 1);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("preferences saved"), std::string::npos);
  EXPECT_NE(lines[1].find("the game goes on"), std::string::npos);
  EXPECT_EQ(Saved("LEVEL"), 2);
}

}  // namespace
}  // namespace engine
