#include "cli_fixture.h"

#include <unistd.h>

#include <algorithm>
#include <fstream>

namespace tavik::cli_test {

void CliTest::SetUp() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  dir_ = fs::temp_directory_path() /
         ("mifare-cli-test-" + std::to_string(getpid()) + "-" + info->test_suite_name() + "-" + info->name());
  fs::create_directories(dir_);
}

void CliTest::TearDown() { fs::remove_all(dir_); }

ToolResult CliTest::Mifare(std::vector<std::string> args) {
  args.push_back("--device");
  args.push_back(reader_.SlavePath());
  return MifareBare(args);
}

ToolResult CliTest::MifareBare(const std::vector<std::string>& args, const std::vector<std::string>& environment) {
  return RunProgram(MIFARE_PATH, args, environment);
}

void CliTest::LockSector(int sector, const card::Key& key_a, const card::Key& key_b) {
  card::Block trailer = {0, 0, 0, 0, 0, 0, 0xFF, 0x07, 0x80, 0x69, 0, 0, 0, 0, 0, 0};
  std::copy(key_a.begin(), key_a.end(), trailer.begin());
  std::copy(key_b.begin(), key_b.end(), trailer.begin() + 10);
  reader_.SetBlock(card::TrailerOf(sector), trailer);
}

void CliTest::WriteText(const fs::path& path, const std::string& text) const {
  std::ofstream(path, std::ios::binary) << text;
}

::testing::AssertionResult Contains(const std::string& text, const std::string& part) {
  if (text.find(part) != std::string::npos) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "'" << part << "' not found in:\n" << text;
}

}  // namespace tavik::cli_test
