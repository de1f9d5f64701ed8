// Sector and block numbers in messages: "2, 5, 9".
#pragma once

#include <string>
#include <vector>

namespace tavik::cli {

inline std::string ListOf(const std::vector<int>& numbers) {
  std::string text;
  for (const int n : numbers) text += (text.empty() ? "" : ", ") + std::to_string(n);
  return text;
}

}  // namespace tavik::cli
