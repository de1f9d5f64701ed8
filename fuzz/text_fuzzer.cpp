// libFuzzer entry: arbitrary text through every check and conversion.
#include <cstdio>
#include <cstdlib>
#include <span>

#include "text_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string why = tavik::fuzz::CheckTextInput(std::span(data, size));
  if (!why.empty()) {
    std::fprintf(stderr, "text check failed: %s\n", why.c_str());
    std::abort();
  }
  return 0;
}
