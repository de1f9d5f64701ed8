#include "key_list.h"

#include <algorithm>
#include <string>

#include "hex_codec.h"
#include "regular_file.h"

namespace tavik::card {
namespace {

constexpr std::size_t kMaxKeyFileSize = 1 << 20;

std::string_view Trimmed(std::string_view s) {
  constexpr std::string_view kSpace = " \t\r\n\v\f";
  const auto first = s.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(kSpace) - first + 1);
}

}  // namespace

Result<Key> ParseKey(std::string_view text) {
  auto key = ParseHexArray<6>(text);
  if (!key) return Result<Key>::Fail("bad key: " + key.error);
  return key;
}

Result<std::vector<Key>> ParseKeyList(std::string_view text) {
  using R = Result<std::vector<Key>>;
  // Some editors start a UTF-8 text with a byte-order mark; it is no part of the first key.
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) text.remove_prefix(kByteOrderMark.size());
  std::vector<Key> keys;
  int line_number = 0;
  while (!text.empty()) {
    ++line_number;
    const auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    line = Trimmed(line.substr(0, line.find('#')));
    if (line.empty()) continue;
    const auto key = ParseKey(line);
    // The line's content stays out of the message: it may be a secret key.
    if (!key) return R::Fail("line " + std::to_string(line_number) + ": not a key (a key is 12 hex digits)");
    if (std::find(keys.begin(), keys.end(), *key) == keys.end()) keys.push_back(*key);
  }
  if (keys.empty()) return R::Fail("no key in it (one key a line, 12 hex digits)");
  return R::Ok(std::move(keys));
}

Result<std::vector<Key>> ReadKeyFile(const std::filesystem::path& path) {
  using R = Result<std::vector<Key>>;
  const auto fail = [&](const std::string& why) { return R::Fail(path.string() + ": " + why); };
  const auto text = ReadRegularFile(path, kMaxKeyFileSize, "key file", "cannot open the key file: ", Pipes::kAccepted);
  if (!text) return fail(text.error);
  if (text->size() > kMaxKeyFileSize) return fail("too large for a key file (more than 1 MiB)");
  auto keys = ParseKeyList(*text);
  if (!keys) return fail(keys.error);
  return keys;
}

const std::vector<Key>& DefaultKeys() {
  // Public factory and vendor defaults, published by card makers and tried
  // by every tool of the field (MIFARE Classic Tool's std.keys starts with
  // the same ones). They are no secrets: a card still using one is open.
  static const std::vector<Key> keys = {
      {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},  // transport key of a new card
      {0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5},  // MAD key A
      {0xB0, 0xB1, 0xB2, 0xB3, 0xB4, 0xB5},
      {0xD3, 0xF7, 0xD3, 0xF7, 0xD3, 0xF7},  // NFC Forum key A
      {0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
      {0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF},
      {0x4D, 0x3A, 0x99, 0xC3, 0x51, 0xDD},
      {0x1A, 0x98, 0x2C, 0x7E, 0x45, 0x9A},
  };
  return keys;
}

}  // namespace tavik::card
