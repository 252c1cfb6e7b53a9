/*
 * Exercises the log by capturing the lines it writes and comparing their text, level and stamp.
 * Captures and error tallies work by scope, so each test declares them before the messages it
 * means to observe. The later tests add writer threads, with and without an engine of their own,
 * and a log file that cannot be opened.
 */
#include "engine/core/log.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/core/engine.h"

namespace engine {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The level is kept, never printed: tools read the lines as they stand.
TEST(LogTest, EveryLevelWritesTheSameLineAndTheCaptureKeepsItsLevel) {
  Log::Capture log;
  Log::Info("a {}", 1);
  Log::Warn("a {}", 1);
  Log::Error("a {}", 1);
  const std::vector<std::string> lines = log.lines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], lines[1]);
  EXPECT_EQ(lines[1], lines[2]);
  EXPECT_THAT(lines[0], ::testing::EndsWith("] a 1"));
  EXPECT_EQ(log.lines(LogLevel::Warn).size(), 1u);
  EXPECT_TRUE(log.Contains("a 1", LogLevel::Error));
  EXPECT_FALSE(log.Contains("a 2", LogLevel::Error));
}

TEST(LogTest, ATallyCountsTheErrorsOfItsLifetimeOnly) {
  Log::Capture quiet;
  Log::Error("before");
  Log::ErrorTally outer;
  Log::Warn("worked around");
  Log::Info("fine");
  EXPECT_EQ(outer.errors(), 0) << "warnings fail nothing";
  Log::Error("lost");
  {
    Log::ErrorTally inner;
    EXPECT_EQ(inner.errors(), 0);
    std::thread writer([] { Log::Error("lost on another thread"); });
    writer.join();
    EXPECT_EQ(inner.errors(), 1) << "a writer thread's error is the run's";
  }
  // The two are "lost" and the writer thread's error: the inner tally counted the latter without
  // taking it from the outer one, and "before" preceded both.
  EXPECT_EQ(outer.errors(), 2);
}

// Engines of several threads log at once: each thread's lines carry its own engine's clock,
// and no line is torn or lost.
TEST(LogTest, EnginesOnSeveralThreadsStampTheirOwnLines) {
  Log::Capture log;
  constexpr int kThreads = 4;
  constexpr int kLines = 200;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t] {
      Engine engine;
      engine.time().frameCount = 100 + t;
      for (int i = 0; i < kLines; ++i) Log::Info("worker {} line {}", t, i);
    });
  }
  // Joining first means all 4 * 200 = 800 lines are written before the capture is read.
  for (std::thread& t : threads) t.join();
  const std::vector<std::string> lines = log.lines();
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(kThreads * kLines));
  for (const std::string& line : lines) {
    const std::size_t at = line.find("worker ");
    ASSERT_NE(at, std::string::npos) << line;
    // "worker " is 7 characters long, so this reads the digit after it; one digit is enough only
    // while kThreads is at most 10.
    const int worker = line[at + 7] - '0';
    // rfind from position 0 is a prefix test: worker 2's lines must start with "[frame 102
    // t=0.000] worker 2 line ".
    EXPECT_EQ(
        line.rfind(fmt::format("[frame {} t=0.000] worker {} line ", 100 + worker, worker), 0), 0u)
        << line;
  }
}

TEST(LogTest, AFileThatCannotBeOpenedSaysWhy) {
  Result<void> opened = Log::OpenFile("/nonexistent-folder/vorlix.log");
  ASSERT_FALSE(opened.ok());
  EXPECT_THAT(opened.error(), HasSubstr("No such file or directory"));
}

}  // namespace
}  // namespace engine
