// TEMPORARY glue until the card library's access conditions in words land.
#pragma once

#include <cstdint>
#include <string>

namespace tavik::cli {

std::string CodeText(std::uint8_t code);  // "C1C2C3", e.g. "001"
std::string DataWords(std::uint8_t code);
std::string TrailerWords(std::uint8_t code);

}  // namespace tavik::cli
