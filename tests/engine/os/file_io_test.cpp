/*
 * Checks reading and writing of whole files against real filesystem objects: plain files, links, a
 * folder, FIFOs and devices, with a temporary folder made afresh in each test. The read test runs
 * a table of paths through ReadRegularFile with a limit of 10 bytes and compares status, message
 * and text. The write test looks at the error text or at what stands at the path afterwards, using
 * KindOf to show that a refused target keeps its kind.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/os/read_file.h"
#include "engine/os/write_file.h"
#include "support/null_device.h"
#include "support/temp_folder.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using vorlix_test::TempFolder;

unsigned KindOf(const fs::path& p) {
  struct stat st {};
  // lstat looks at the entry itself, so a link would count as a link and not as its target. A path
  // that cannot be examined gives 0, which matches none of the kinds compared below.
  return ::lstat(p.c_str(), &st) == 0 ? st.st_mode & S_IFMT : 0;
}

// Nothing that is not a regular file is read, nothing blocks, nothing is read without end.
TEST(ReadRegularFileTest, OnlyRegularFilesWithinTheLimitAreRead) {
  TempFolder dir;
  dir.Write("small", "12345");
  dir.Write("big", std::string(11, 'x'));
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
  fs::create_symlink("/dev/zero", dir / "zero-link");
  fs::create_symlink(dir / "small", dir / "small-link");
  const bool haveDevice = vorlix_test::MakeNullDevice(dir / "null");

  using S = FileRead::Status;
  struct Case {
    fs::path path;
    S status;
    const char* words;
  } cases[] = {
      {dir / "small", S::Ok, ""},
      {dir / "small-link", S::Ok, ""},
      {dir / "missing", S::Missing, "No such file"},
      {dir / "small" / "inner", S::Missing, ""},
      {dir.path(), S::NotRegular, "is a folder"},
      {dir / "fifo", S::NotRegular, "is a FIFO"},
      {"/dev/zero", S::NotRegular, "is a character device"},
      {dir / "zero-link", S::NotRegular, "is a character device"},
      {dir / "big", S::TooLarge, "11 bytes, more than the 10 bytes allowed"},
  };
  for (const Case& c : cases) {
    FileRead r = ReadRegularFile(c.path, 10);
    EXPECT_EQ(r.status, c.status) << c.path;
    // An empty words entry matches any message, so those rows check status and text only.
    EXPECT_THAT(r.problem, HasSubstr(c.words)) << c.path;
    EXPECT_EQ(r.text, c.status == S::Ok ? "12345" : "") << c.path;
  }
  if (haveDevice) {
    EXPECT_EQ(ReadRegularFile(dir / "null", 10).status, S::NotRegular);
    EXPECT_EQ(KindOf(dir / "null"), static_cast<unsigned>(S_IFCHR));
  }
  EXPECT_EQ(ReadRegularFile(dir / "big", 11).text, std::string(11, 'x')) << "the limit itself";
}

TEST(WriteWholeFileTest, AFailedWriteSaysWhyAndLeavesNoPartialFile) {
  TempFolder dir;
  Result<void> written = WriteWholeFile(dir / "ok.bin", "abc");
  ASSERT_TRUE(written.ok()) << written.error();
  EXPECT_EQ(TempFolder::Read(dir / "ok.bin"), "abc");

  // This device opens normally and then fails each write with ENOSPC, so the error comes from
  // writing, not from opening.
  written = WriteWholeFile("/dev/full", "abc");
  ASSERT_FALSE(written.ok());
  EXPECT_THAT(written.error(), HasSubstr("No space left on device"));
  EXPECT_EQ(KindOf("/dev/full"), static_cast<unsigned>(S_IFCHR)) << "a device is never replaced";

  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
  EXPECT_FALSE(WriteWholeFile(dir / "fifo", "abc").ok()) << "no reader: refused, not waited for";
  EXPECT_EQ(KindOf(dir / "fifo"), static_cast<unsigned>(S_IFIFO));

  EXPECT_FALSE(WriteWholeFile(dir / "no-folder" / "x.bin", "abc").ok());
  EXPECT_FALSE(fs::exists(dir / "no-folder"));
}

}  // namespace
}  // namespace engine
