// A virtual reader with the demo card in this process, a scratch folder, and
// the real `mifare` run against the reader's terminal with --device.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "card_image.h"
#include "tool_process.h"
#include "virtual_reader.h"

namespace tavik::cli_test {

namespace fs = std::filesystem;

class CliTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // mifare ARGS... --device <the reader>
  ToolResult Mifare(std::vector<std::string> args);
  // mifare ARGS... as given (no device added)
  static ToolResult MifareBare(const std::vector<std::string>& args, const std::vector<std::string>& environment = {});

  // Gives sector `sector` the keys `key_a` and `key_b` (transport access bits).
  void LockSector(int sector, const card::Key& key_a, const card::Key& key_b);
  fs::path Path(const std::string& name) const { return dir_ / name; }
  void WriteText(const fs::path& path, const std::string& text) const;

  sim::VirtualReader reader_;
  fs::path dir_;
};

// True when `text` contains `part`; for readable failure messages.
::testing::AssertionResult Contains(const std::string& text, const std::string& part);

}  // namespace tavik::cli_test
