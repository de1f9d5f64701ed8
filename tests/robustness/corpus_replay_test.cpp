// The exchange fuzzer's seed corpus, replayed in every build (the sanitizer
// build included), so its checks run without clang's libFuzzer too.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "exchange_check.h"

namespace tavik::robust {
namespace {

TEST(ExchangeCorpus, EverySeedPassesEveryCheck) {
  int replayed = 0;
  for (const auto& entry : std::filesystem::directory_iterator(TAVIK_EXCHANGE_CORPUS)) {
    std::ifstream file(entry.path(), std::ios::binary);
    const std::vector<std::uint8_t> input{std::istreambuf_iterator<char>(file), {}};
    EXPECT_EQ(fuzz::CheckExchangeInput(input), "") << entry.path();
    ++replayed;
  }
  EXPECT_GT(replayed, 0);
}

TEST(ExchangeCorpus, EveryExportMeetsEveryBreakOfItsReply) {
  // Each export against its intact reply cut short at every byte and with every
  // byte changed: all the ways a reply can break, in order.
  const auto seeds = std::filesystem::path(TAVIK_EXCHANGE_CORPUS);
  for (int i = 0; i < 18; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "ok-%02d", i);
    std::ifstream file(seeds / name, std::ios::binary);
    const std::vector<std::uint8_t> seed{std::istreambuf_iterator<char>(file), {}};
    ASSERT_FALSE(seed.empty()) << name;
    for (std::size_t cut = 2; cut <= seed.size(); ++cut) {
      const std::vector<std::uint8_t> input(seed.begin(), seed.begin() + static_cast<std::ptrdiff_t>(cut));
      EXPECT_EQ(fuzz::CheckExchangeInput(input), "") << name << " cut at " << cut;
    }
    for (std::size_t at = 2; at < seed.size(); ++at) {
      for (const std::uint8_t mask : {std::uint8_t{0x01}, std::uint8_t{0x80}}) {
        std::vector<std::uint8_t> input = seed;
        input[at] ^= mask;
        EXPECT_EQ(fuzz::CheckExchangeInput(input), "") << name << " byte " << at << " XOR " << int(mask);
      }
    }
    for (std::uint8_t fail = 0; fail < 10; ++fail) {
      std::vector<std::uint8_t> input = seed;
      input[1] = fail;
      EXPECT_EQ(fuzz::CheckExchangeInput(input), "") << name << " write " << int(fail) << " fails";
    }
  }
}

}  // namespace
}  // namespace tavik::robust
