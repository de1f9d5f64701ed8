#include "result_text.h"

#include <cstdio>

namespace tavik::cli {

std::string DescribeResult(int result) {
  if (result == 1) return "no valid answer from the reader (link failure, result 1)";
  if (result == 5) return "the reader answered without the expected data (result 5)";
  char text[64];
  std::snprintf(text, sizeof text, "the reader refused with status 0x%02X", static_cast<unsigned>(result) & 0xFFu);
  return text;
}

}  // namespace tavik::cli
