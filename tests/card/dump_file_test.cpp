// Dump files: 1024 bytes both ways, clear refusals, and a save that leaves
// either the old file or the new one.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <stdexcept>
#include <string>

#include "dump_file.h"
#include "temp_dir.h"

namespace tavik::card {
namespace {

CardImage Pattern(std::uint8_t seed) {
  CardImage image{};
  for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>(i * 7 + seed);
  return image;
}

TEST(DumpFile, WritesAndReadsBackKeepingTheFilesPermissions) {
  test::TempDir dir;
  const auto file = dir.path() / "card.mfd";
  ASSERT_TRUE(WriteDumpFile(file, Pattern(1)));
  ASSERT_EQ(chmod(file.c_str(), 0600), 0);
  const auto saved = WriteDumpFile(file, Pattern(2));
  ASSERT_TRUE(saved) << saved.error;

  const auto read = ReadDumpFile(file);
  ASSERT_TRUE(read) << read.error;
  EXPECT_EQ(*read, Pattern(2));
  struct stat st {};
  ASSERT_EQ(stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // Nothing is left beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(DumpFile, RefusesWhatIsNotADump) {
  test::TempDir dir;
  const std::string kNotDump = ": not a card dump: a dump holds exactly 1024 bytes";
  for (const std::size_t size : {0, 1023, 1025, 4096}) {
    const auto file = dir.Write("size" + std::to_string(size), std::string(size, 'x'));
    EXPECT_EQ(ReadDumpFile(file).error, file.string() + kNotDump) << size;
  }
  const auto missing = dir.path() / "none.mfd";
  EXPECT_EQ(ReadDumpFile(missing).error, missing.string() + ": No such file or directory");
  EXPECT_EQ(ReadDumpFile(dir.path()).error, dir.path().string() + ": is a directory, not a card dump");
}

TEST(DumpFile, NewFileIsPrivateSinceItHoldsKeys) {
  test::TempDir dir;
  const auto file = dir.path() / "new.mfd";
  ASSERT_TRUE(WriteDumpFile(file, Pattern(6)));
  struct stat st {};
  ASSERT_EQ(stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(DumpFile, FifoDeviceAndDirectoryAreRefusedWithoutWaiting) {
  test::TempDir dir;
  const auto fifo = dir.path() / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // Nobody ever writes to the FIFO: a read that waited would never end.
  auto read = std::async(std::launch::async, [&] { return ReadDumpFile(fifo); });
  if (read.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
    const int writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);  // lets the read end
    if (writer >= 0) close(writer);
    FAIL() << "reading a FIFO waited for a writer";
  }
  EXPECT_EQ(read.get().error, fifo.string() + ": is a FIFO, not a card dump");
  EXPECT_EQ(ReadDumpFile("/dev/zero").error, "/dev/zero: is a device, not a card dump");
  EXPECT_EQ(ReadDumpFile(dir.path()).error, dir.path().string() + ": is a directory, not a card dump");
}

TEST(DumpFile, SaveReplacesOnlyARegularFileAndWritesThroughALink) {
  test::TempDir dir;
  const auto fifo = dir.path() / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const auto refused = WriteDumpFile(fifo, Pattern(7));
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error, fifo.string() + ": cannot write the dump: it is not a regular file (a device, a FIFO or a directory)");
  struct stat st {};
  ASSERT_EQ(lstat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the FIFO is still there";

  // A link to a dump: the dump is replaced and the link keeps pointing at it.
  const auto target = dir.path() / "card.mfd";
  const auto link = dir.path() / "latest.mfd";
  ASSERT_TRUE(WriteDumpFile(target, Pattern(8)));
  std::filesystem::create_symlink(target, link);
  ASSERT_TRUE(WriteDumpFile(link, Pattern(9)));
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(LoadDumpFile(target), Pattern(9));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 3) << "no temporary left";
}

TEST(DumpFile, FailedSaveLeavesTheOldFileAndNoTemporary) {
  test::TempDir dir;
  const auto nowhere = dir.path() / "missing-dir" / "card.mfd";
  const auto failed = WriteDumpFile(nowhere, Pattern(3));
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error.rfind(nowhere.string() + ": cannot create a temporary file: ", 0), 0u) << failed.error;

  // A directory in the way: the rename fails after the data was written.
  const auto blocked = dir.path() / "blocked";
  std::filesystem::create_directories(blocked / "inside");
  const auto refused = WriteDumpFile(blocked, Pattern(4));
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error.rfind(blocked.string() + ": cannot write the dump: ", 0), 0u) << refused.error;
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(DumpFile, ThrowingFormsCarryTheSameMessage) {
  test::TempDir dir;
  const auto missing = dir.path() / "none.mfd";
  try {
    LoadDumpFile(missing);
    FAIL() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), ReadDumpFile(missing).error);
  }
  EXPECT_THROW(SaveDumpFile(dir.path() / "missing-dir" / "x.mfd", Pattern(5)), std::runtime_error);
}

}  // namespace
}  // namespace tavik::card
