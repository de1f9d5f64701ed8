#include "text_check.h"

#include <array>
#include <cstring>
#include <optional>

#include "gbk_length.h"
#include "text_conversions.h"

namespace tavik::fuzz {
namespace {

template <typename F>
auto Converted(F convert) -> std::optional<decltype(convert())> {
  try {
    return convert();
  } catch (const ConversionError&) {
    return std::nullopt;
  }
}

// The text a conversion error names, or nothing when the conversion went through.
std::optional<QString> ParsedTextOf(const auto& convert) {
  try {
    convert();
  } catch (const ConversionError& e) {
    // The message carries the text. Lone surrogates cannot survive its UTF-8
    // round, and the message is cut at a NUL (std::runtime_error keeps a C string).
    const QString& parsed = e.ParsedText();
    if (parsed.isValidUtf16() && !parsed.contains(QChar(0)) && !e.Message().contains(parsed)) {
      return QStringLiteral("\uFFFF");
    }
    return e.ParsedText();
  }
  return std::nullopt;
}

bool HasEndBlanks(const QString& t) {
  return !t.isEmpty() && (t.front().unicode() <= 32 || t.back().unicode() <= 32);
}

std::string CheckHex(const QString& text) {
  const auto value = Converted([&] { return HexTextToInt(text); });
  if (!value) {
    if (ParsedTextOf([&] { HexTextToInt(text); }) != "$" + text) return "HexTextToInt error text";
    return {};
  }
  // Read back: the digits as the program would write them, padded to the typed length.
  if (IntToHexText(*value, static_cast<int>(text.size())) != text.toUpper()) return "HexTextToInt round trip";
  return {};
}

std::string CheckDecimal(const QString& text) {
  const auto value = Converted([&] { return DecimalTextToInt(text); });
  if (!value) {
    if (ParsedTextOf([&] { DecimalTextToInt(text); }) != text) return "DecimalTextToInt error text";
    // A passed check with nothing to trim and at most 9 digits always converts.
    if (IsDecimalText(text) && !text.isEmpty() && !HasEndBlanks(text) && text.size() <= 9) {
      return "checked decimal text did not convert";
    }
    return {};
  }
  if (Converted([&] { return DecimalTextToInt(IntToDecimalText(*value)); }) != value) return "decimal round trip";
  return {};
}

std::string CheckBytes(const QString& text) {
  const QByteArray gbk = TextToGbk(text);
  for (const std::size_t n : {std::size_t{4}, std::size_t{6}, std::size_t{16}}) {
    const auto bytes = Converted([&] { return HexTextToBytes(text, n); });
    if (!bytes) {
      const auto parsed = ParsedTextOf([&] { HexTextToBytes(text, n); });
      if (!parsed || !parsed->startsWith(u'$')) return "HexTextToBytes error text";
      // What a key change or value command lets through must convert.
      if (IsHexText(text) && !HasEndBlanks(text) && text.size() == static_cast<qsizetype>(2 * n)) {
        return "checked hexadecimal text did not convert";
      }
      continue;
    }
    if (bytes->size() != n) return "HexTextToBytes count";
    const QString typed = QString::fromLatin1(gbk.left(static_cast<qsizetype>(2 * n))).toUpper();
    if (BytesToHexText(*bytes) != typed) return "HexTextToBytes round trip";
  }
  return {};
}

}  // namespace

std::string CheckText(const QString& text) {
  const bool hex = IsHexText(text);
  const bool decimal = IsDecimalText(text);
  if (decimal && !hex) return "decimal text that is not hexadecimal";
  if (GbkLength(text) < 0) return "negative GBK length";
  if (text.size() == 8 && ReverseHexPairs(ReverseHexPairs(text)) != text) return "ReverseHexPairs twice";
  for (const auto& check : {CheckHex, CheckDecimal, CheckBytes}) {
    if (std::string why = check(text); !why.empty()) return why;
  }
  return {};
}

std::string CheckTextInput(std::span<const std::uint8_t> input) {
  const auto* chars = reinterpret_cast<const char*>(input.data());
  const auto size = static_cast<qsizetype>(input.size());
  // Raw UTF-16 lets in what no encoder makes: lone surrogates, NULs, noncharacters.
  QString utf16(size / 2, Qt::Uninitialized);
  if (!utf16.isEmpty()) std::memcpy(utf16.data(), chars, static_cast<std::size_t>(utf16.size()) * sizeof(QChar));
  const std::array<QString, 3> texts{QString::fromUtf8(chars, size), GbkToText(QByteArray(chars, size)), utf16};
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (std::string why = CheckText(texts[i]); !why.empty()) {
      static constexpr std::array<const char*, 3> kHow{"as UTF-8", "as GBK", "as UTF-16"};
      return why + " (" + kHow[i] + ")";
    }
  }
  return {};
}

}  // namespace tavik::fuzz
