// Saves written beside the game: the frame never waits for the disk, saves of one file
// collapse to the newest, and none is lost when the program ends while one is being written.

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/prefs/pref_store.h"
#include "engine/prefs/pref_writer.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class PrefWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("vorlix-writer-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    file = dir / "prefs.json";
  }
  void TearDown() override { fs::remove_all(dir); }

  // What is on disk now, as a fresh store reads it.
  int Saved(std::string_view key) const { return PrefStore(file).GetInt(key, -1); }

  fs::path dir, file;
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

}  // namespace
}  // namespace engine
