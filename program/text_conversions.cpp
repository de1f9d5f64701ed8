#include "text_conversions.h"

#include "gbk_length.h"

#include <optional>
#include <string_view>

namespace {

const QChar kHexMark = QLatin1Char('$');

bool IsHexDigit(char32_t c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

bool IsDecimalDigit(char32_t c) { return c >= '0' && c <= '9'; }

std::uint32_t HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return static_cast<std::uint32_t>(c - '0');
  if (c >= 'A' && c <= 'F') return static_cast<std::uint32_t>(c - 'A' + 10);
  return static_cast<std::uint32_t>(c - 'a' + 10);
}

// Control characters and blanks at either end do not count in the checks.
QStringView TrimmedForCheck(const QString& text) {
  qsizetype first = 0;
  qsizetype last = text.size();
  while (first < last && text[first].unicode() <= 32) ++first;
  while (last > first && text[last - 1].unicode() <= 32) --last;
  return QStringView(text).mid(first, last - first);
}

template <typename Accept>
bool AllCharactersAccepted(const QString& text, Accept accept) {
  for (const QChar c : TrimmedForCheck(text)) {
    if (!accept(c.unicode())) return false;
  }
  return true;
}

// Hexadecimal digits only, at least one, value within 32 bits.
std::optional<std::uint32_t> ParseHexDigits(std::string_view digits) {
  if (digits.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (const char c : digits) {
    if (!IsHexDigit(static_cast<unsigned char>(c))) return std::nullopt;
    value = value * 16 + HexDigitValue(c);
    if (value > 0xFFFFFFFFu) return std::nullopt;
  }
  return static_cast<std::uint32_t>(value);
}

// Non-ASCII characters are never digits; they become a byte that fails.
std::string AsciiOrInvalid(const QString& text) {
  std::string ascii;
  ascii.reserve(static_cast<std::size_t>(text.size()));
  for (const QChar c : text) {
    ascii.push_back(c.unicode() < 0x80 ? static_cast<char>(c.unicode()) : '\x80');
  }
  return ascii;
}

}  // namespace

ConversionError::ConversionError(const QString& parsedText)
    : std::runtime_error(QStringLiteral("'%1' is not a valid integer value").arg(parsedText).toStdString()),
      parsedText_(parsedText) {}

// Built from the parsed text itself: what() is a C string, and a text with a
// NUL in it would end there.
QString ConversionError::Message() const {
  return QStringLiteral("'%1' is not a valid integer value").arg(parsedText_);
}

bool IsHexText(const QString& text) { return AllCharactersAccepted(text, IsHexDigit); }

bool IsDecimalText(const QString& text) { return AllCharactersAccepted(text, IsDecimalDigit); }

std::vector<std::uint8_t> HexTextToBytes(const QString& text, std::size_t byteCount) {
  // Positions count bytes in the window's code page, so a Chinese character
  // fills two of them.
  const QByteArray gbk = TextToGbk(text);
  std::vector<std::uint8_t> bytes;
  bytes.reserve(byteCount);
  for (std::size_t i = 0; i < byteCount; ++i) {
    const QByteArray pair = gbk.mid(static_cast<qsizetype>(2 * i), 2);
    // A pair cut short by a text that is too short is refused, never read as
    // a single digit.
    const std::optional<std::uint32_t> value =
        pair.size() == 2 ? ParseHexDigits(std::string_view(pair.constData(), 2)) : std::nullopt;
    if (!value) throw ConversionError(kHexMark + GbkToText(pair));
    bytes.push_back(static_cast<std::uint8_t>(*value));
  }
  return bytes;
}

QString BytesToHexText(std::span<const std::uint8_t> bytes) {
  QString text;
  text.reserve(static_cast<qsizetype>(bytes.size() * 2));
  for (const std::uint8_t byte : bytes) text += IntToHexText(byte, 2);
  return text;
}

std::int32_t HexTextToInt(const QString& text) {
  const std::optional<std::uint32_t> value = ParseHexDigits(AsciiOrInvalid(text));
  if (!value) throw ConversionError(kHexMark + text);
  return static_cast<std::int32_t>(*value);
}

std::int32_t DecimalTextToInt(const QString& text) {
  const std::string ascii = AsciiOrInvalid(text);
  std::size_t at = 0;
  while (at < ascii.size() && ascii[at] == ' ') ++at;
  bool negative = false;
  if (at < ascii.size() && (ascii[at] == '-' || ascii[at] == '+')) {
    negative = ascii[at] == '-';
    ++at;
  }
  const std::int64_t limit = negative ? 2147483648LL : 2147483647LL;
  const std::size_t firstDigit = at;
  std::int64_t magnitude = 0;
  for (; at < ascii.size(); ++at) {
    if (!IsDecimalDigit(static_cast<unsigned char>(ascii[at]))) throw ConversionError(text);
    magnitude = magnitude * 10 + (ascii[at] - '0');
    if (magnitude > limit) throw ConversionError(text);
  }
  if (at == firstDigit) throw ConversionError(text);
  return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

QString IntToHexText(std::int32_t value, int digits) {
  return QString::number(static_cast<std::uint32_t>(value), 16).toUpper().rightJustified(digits, QLatin1Char('0'));
}

QString IntToDecimalText(std::int32_t value) { return QString::number(value); }

QString ReverseHexPairs(const QString& text) {
  return text.mid(6, 2) + text.mid(4, 2) + text.mid(2, 2) + text.mid(0, 2);
}
