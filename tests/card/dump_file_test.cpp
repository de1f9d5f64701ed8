// Dump files: 1024 bytes both ways, clear refusals, and a save that leaves
// either the old file or the new one.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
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
