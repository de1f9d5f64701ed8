// libFuzzer entry: arbitrary reader bytes through every command export.
#include <cstdio>
#include <cstdlib>
#include <span>

#include "exchange_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string why = tavik::fuzz::CheckExchangeInput(std::span(data, size));
  if (!why.empty()) {
    std::fprintf(stderr, "exchange check failed: %s\n", why.c_str());
    std::abort();
  }
  return 0;
}
