// The same seed and the same input give the same run: every frame's picture and every line of
// the trace, within one process, across processes, and against the hash of a fixed run kept
// here, so that a change that alters the game's pictures or its trace is seen.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "app/run_options.h"
#include "app/runner.h"
#include "engine/backend/presentation.h"
#include "engine/core/log.h"
#include "support/temp_folder.h"

namespace vorlix {
namespace {

// The fixed run: `vorlix --headless --autoplay --seed 7 --seconds 60 --trace --scene GamePlay`
// on a fresh store (the game itself: the bot plays no menus).
constexpr std::uint64_t kSeed = 7;
constexpr double kSeconds = 60;
// Its hashes. A change that draws or traces differently changes them: when that is meant,
// put the printed values here (and say so in the change).
constexpr std::uint64_t kGoldenPictures = 0xd5f75916422cc275;
constexpr std::uint64_t kGoldenTrace = 0x484dc2b659fb8d05;

constexpr const char* kChildVariable = "VORLIX_DETERMINISM_CHILD";

// FNV-1a's step over 64-bit words (then the tail bytes): a picture is 1.5 MB a frame.
std::uint64_t Fnv(std::string_view bytes, std::uint64_t h = 0xcbf29ce484222325ull) {
  constexpr std::uint64_t kPrime = 0x100000001b3ull;
  std::size_t i = 0;
  for (; i + 8 <= bytes.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, bytes.data() + i, 8);
    h = (h ^ word) * kPrime;
  }
  for (; i < bytes.size(); ++i) h = (h ^ static_cast<unsigned char>(bytes[i])) * kPrime;
  return h;
}

struct RunHashes {
  std::uint64_t pictures = 0;  // of every frame's picture, in order
  std::uint64_t trace = 0;     // of every log line, in order
  int frames = 0;
  int status = -1;
  std::string ToString() const {
    return fmt::format("pictures {:016x} trace {:016x} frames {}", pictures, trace, frames);
  }
};

RunHashes FixedRun() {
  vorlix_test::TempFolder dir;
  RunOptions o;
  o.headless = true;
  o.autoplay = true;
  o.seed = kSeed;
  o.seconds = kSeconds;
  o.scene = "GamePlay";
  o.prefsFile = dir / "prefs.json";

  RunHashes h;
  h.pictures = Fnv("");
  engine::Log::SetTracing(true);
  std::string trace;
  {
    engine::Log::Capture capture;
    h.status = RunGame(o, [&](engine::Engine& e) {
      auto picture = engine::CaptureFrame(e);
      if (!picture) {
        ADD_FAILURE() << "frame " << e.time().frameCount << ": " << picture.error();
        return;
      }
      const std::uint64_t frame = Fnv(std::string_view(
          reinterpret_cast<const char*>(picture->pixels.data()), picture->pixels.size()));
      h.pictures =
          Fnv(std::string_view(reinterpret_cast<const char*>(&frame), sizeof frame), h.pictures);
      ++h.frames;
    });
    // The store's folder is named after this process; the trace is about the game.
    const std::string folder = dir.path().string();
    for (std::string line : capture.lines()) {
      for (std::size_t at; (at = line.find(folder)) != std::string::npos;)
        line.replace(at, folder.size(), "STORE");
      trace += line + "\n";
    }
  }
  engine::Log::SetTracing(false);
  h.trace = Fnv(trace);
  return h;
}

void ExpectTheFixedRun(const RunHashes& h, const char* where) {
  EXPECT_EQ(h.status, 0) << where;
  EXPECT_EQ(h.frames, static_cast<int>(kSeconds * 60)) << where;
  EXPECT_EQ(h.pictures, kGoldenPictures)
      << where << ": the fixed run draws differently; " << h.ToString();
  EXPECT_EQ(h.trace, kGoldenTrace)
      << where << ": the fixed run traces differently; " << h.ToString();
}

TEST(DeterminismTest, TwoRunsInOneProcessDrawAndTraceTheSame) {
  const RunHashes first = FixedRun();
  const RunHashes second = FixedRun();
  std::cout << "[ hash ] " << first.ToString() << "\n";
  EXPECT_EQ(first.pictures, second.pictures);
  EXPECT_EQ(first.trace, second.trace);
  ExpectTheFixedRun(first, "this process");
}

// Another process has its own address layout: a run that depended on where things are in
// memory (an order of pointers, say) would show it here.
TEST(DeterminismTest, ARunInAFreshProcessDrawsAndTracesTheSame) {
  if (std::getenv(kChildVariable)) {
    std::cout << "run: " << FixedRun().ToString() << "\n";
    return;
  }
  char self[4096];
  const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  ASSERT_GT(n, 0);
  self[n] = '\0';
  const std::string command = fmt::format(
      "{}=1 '{}' --gtest_filter=DeterminismTest.ARunInAFreshProcessDrawsAndTracesTheSame",
      kChildVariable, self);
  std::FILE* child = ::popen(command.c_str(), "r");
  ASSERT_NE(child, nullptr);
  std::string out;
  char buf[512];
  while (std::fgets(buf, sizeof buf, child)) out += buf;
  ASSERT_EQ(::pclose(child), 0) << out;
  RunHashes h;
  const std::size_t at = out.find("run: pictures ");
  ASSERT_NE(at, std::string::npos) << out;
  unsigned long long pictures = 0, trace = 0;
  ASSERT_EQ(std::sscanf(out.c_str() + at, "run: pictures %llx trace %llx frames %d", &pictures,
                        &trace, &h.frames),
            3)
      << out;
  h.pictures = pictures;
  h.trace = trace;
  h.status = 0;
  ExpectTheFixedRun(h, "another process");
}

}  // namespace
}  // namespace vorlix
