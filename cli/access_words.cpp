#include "access_words.h"

namespace tavik::cli {

std::string CodeText(std::uint8_t code) {
  return std::string{static_cast<char>('0' + ((code >> 2) & 1)), static_cast<char>('0' + ((code >> 1) & 1)),
                     static_cast<char>('0' + (code & 1))};
}
std::string DataWords(std::uint8_t code) { return "data code " + CodeText(code); }
std::string TrailerWords(std::uint8_t code) { return "trailer code " + CodeText(code); }

}  // namespace tavik::cli
