// How a run ends when the world gets in its way: a signal, or a file system that is full.
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/cli.h"
#include "engine/prefs/pref_store.h"
#include "support/cli_run.h"
#include "support/private_mounts.h"
#include "support/temp_folder.h"

namespace vorlix {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using vorlix_test::EnterPrivateMounts;
using vorlix_test::TempFolder;

// Waits for `child` at most `seconds`; its wait status, or -1 after killing it for being late.
int WaitFor(pid_t child, double seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  int status = 0;
  while (::waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return status;
}

bool WaitForText(const fs::path& file, const std::string& text, double seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < deadline) {
    if (TempFolder::Read(file).find(text) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

// SIGINT, SIGTERM and SIGHUP end a run as a normal end does (the store is saved), in a window and
// headless, with the shell's status for the signal: 128 + its number.
TEST(RunEndTest, SigintAndSigtermEndTheRunCleanly) {
  struct Case {
    int signal;
    int status;
    bool headless;
  } cases[] = {
      {SIGINT, 130, true},
      {SIGTERM, 143, true},
      {SIGINT, 130, false},
      {SIGTERM, 143, false},
      // A closed terminal ends the run as a stop does.
      {SIGHUP, 129, true},
      {SIGHUP, 129, false},
  };
  for (const Case& c : cases) {
    TempFolder dir;
    const fs::path store = dir / "prefs.json", log = dir / "log.txt";
    std::vector<std::string> args = {"--scene", "GamePlay",   "--prefs", store.string(),
                                     "--log",   log.string(), "--trace"};
    if (c.headless) args.insert(args.end(), {"--headless", "--frames", "1000000000"});
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The window, if any, on SDL's dummy drivers: nothing shows, everything runs.
      ::setenv("SDL_VIDEODRIVER", "dummy", 1);
      ::setenv("SDL_AUDIODRIVER", "dummy", 1);
      ::setenv("SDL_RENDER_DRIVER", "software", 1);
      ::_exit(vorlix_test::Cli(args).status);
    }
    const std::string what =
        std::string(strsignal(c.signal)) + (c.headless ? " headless" : " window");
    // The scene is loaded once its first frame has run: the frame loop is going.
    ASSERT_TRUE(WaitForText(log, "scene GamePlay loaded", 30)) << what;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ::kill(child, c.signal);
    const int status = WaitFor(child, 30);
    ASSERT_TRUE(WIFEXITED(status)) << what << ": did not end by itself";
    EXPECT_EQ(WEXITSTATUS(status), c.status) << what;
    auto values = engine::PrefStore::Parse(TempFolder::Read(store));
    ASSERT_TRUE(values.ok()) << what << ": the store is saved on the way out";
    EXPECT_EQ(values->count("LEVEL_PLAYED"), 1u) << what;
  }
}

// With stderr on a pipe whose reader is gone, every line the game says fails to be written;
// the game plays on to its end, and saves.
TEST(RunEndTest, AClosedStderrNeverEndsTheGame) {
  TempFolder dir;
  const fs::path store = dir / "prefs.json";
  int pipeEnds[2];
  ASSERT_EQ(::pipe(pipeEnds), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(pipeEnds[0]);  // the reader is gone before the first line
    ::dup2(pipeEnds[1], STDERR_FILENO);
    std::vector<std::string> args = {"vorlix", "--headless", "--scene",      "GamePlay", "--frames",
                                     "120",    "--prefs",    store.string(), "--trace"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    ::_exit(vorlix::RunCli(static_cast<int>(argv.size()), argv.data()));
  }
  ::close(pipeEnds[0]);
  ::close(pipeEnds[1]);
  const int status = WaitFor(child, 30);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal "
                                 << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(engine::PrefStore::Parse(TempFolder::Read(store)).ok());
}

// A full disk: every write of the run fails. Each failure is said, the run's status is 1,
// no partial screenshot or temporary file is left, and the store that was there is intact.
TEST(RunEndTest, OnAFullFileSystemNothingIsLostAndTheRunFails) {
  TempFolder dir;
  const fs::path disk = dir / "disk";
  fs::create_directory(disk);
  const std::string stored = R"({"format": 1, "values": {"LEVEL": 42, "Life": 2}})";
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (!EnterPrivateMounts() ||
        ::mount("vorlix-full", disk.c_str(), "tmpfs", 0, "size=64k,mode=0755") != 0)
      ::_exit(77);
    std::ofstream(disk / "prefs.json") << stored;
    // Fill what is left.
    int fd = ::open((disk / "filler").c_str(), O_WRONLY | O_CREAT, 0644);
    const std::string block(4096, 'f');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    ::close(fd);
    vorlix_test::CliResult r = vorlix_test::Cli(
        {"--headless", "--scene", "GamePlay", "--frames", "30", "--trace", "--prefs",
         (disk / "prefs.json").string(), "--log", (disk / "log.txt").string(), "--screenshot",
         "0.2:" + (disk / "shot.png").string()});
    // The mount goes with this process: report what is on it now.
    std::ofstream report(dir / "report.txt");
    report << "status " << r.status << "\n";
    report << "store " << TempFolder::Read(disk / "prefs.json") << "\n";
    for (const auto& [name, kind] : TempFolder::Listing(disk)) report << "entry " << name << "\n";
    report << "stderr\n" << r.err;
    ::_exit(report.flush() ? 0 : 1);
  }
  const int status = WaitFor(child, 60);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 77)
    GTEST_SKIP() << "no small file system can be mounted here (needs a mount namespace)";
  ASSERT_EQ(WEXITSTATUS(status), 0);
  const std::string report = TempFolder::Read(dir / "report.txt");
  EXPECT_THAT(report, HasSubstr("status 1\n"));
  EXPECT_THAT(report, HasSubstr("store " + stored + "\n")) << "the store is intact";
  EXPECT_THAT(report, Not(HasSubstr("entry shot.png"))) << "no partial screenshot";
  EXPECT_THAT(report, Not(HasSubstr(".tmp-"))) << "no temporary file of the store";
  EXPECT_EQ(vorlix_test::CountOf(report, "the log file"), 1) << report;
  EXPECT_EQ(vorlix_test::CountOf(report, "screenshot '"), 1) << report;
  EXPECT_EQ(vorlix_test::CountOf(report, "preferences not saved"), 1) << report;
  EXPECT_THAT(report, HasSubstr("No space left on device"));
}

}  // namespace
}  // namespace vorlix
