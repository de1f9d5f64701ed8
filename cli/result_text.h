// The library's result codes in words.
#pragma once

#include <string>

namespace tavik::cli {

// 1: the line failed; 5: a reply without the expected data (a refusal of a
// command that returns data); else the reader's status byte.
std::string DescribeResult(int result);

}  // namespace tavik::cli
