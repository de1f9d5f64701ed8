// Checks and conversions between the texts typed into the window and the
// bytes and 32-bit integers the reader library takes and returns.
//
// Keys and blocks are written as hexadecimal text, byte 0 first, two digits a
// byte; amounts as signed decimal text. The checks trim the text; the
// conversions never do, so a key with a blank at its end passes IsHexText but
// fails HexTextToBytes.
#ifndef PELCARD_TEXT_CONVERSIONS_H
#define PELCARD_TEXT_CONVERSIONS_H

#include <QString>

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

// A text that the integer parse cannot read. It ends the running command;
// the window's outermost handler shows Message() in an error box.
class ConversionError : public std::runtime_error {
 public:
  // parsedText is the text exactly as the parse saw it, so for hexadecimal
  // text it starts with the "$" that marks hexadecimal digits.
  explicit ConversionError(const QString& parsedText);

  const QString& ParsedText() const { return parsedText_; }
  // "'<parsed text>' is not a valid integer value"
  QString Message() const;

 private:
  QString parsedText_;
};

// True when the text, with every character of code 32 or lower removed from
// both ends, is empty or all hexadecimal digits (either case).
bool IsHexText(const QString& text);

// The same with 0-9 as the only accepted characters; a sign fails.
bool IsDecimalText(const QString& text);

// Byte i is the hexadecimal pair at GBK byte positions 2i and 2i+1 of the text.
// Throws ConversionError at the first pair that is not two hexadecimal
// digits; then no bytes are delivered. Callers check the length first:
// characters after the 2n-th are not looked at.
std::vector<std::uint8_t> HexTextToBytes(const QString& text, std::size_t byteCount);

// Two upper-case digits a byte, in buffer order, no separators.
QString BytesToHexText(std::span<const std::uint8_t> bytes);

// One or more hexadecimal digits of either case and nothing else, read as an
// unsigned number that must fit in 32 bits; the result is its 32-bit pattern,
// so FFFFFFFF gives -1. Anything else throws ConversionError("$" + text).
std::int32_t HexTextToInt(const QString& text);

// Blanks (code 32) at the start, an optional sign, one or more decimal digits
// and nothing after them, within the signed 32-bit range. Anything else throws
// ConversionError(text).
std::int32_t DecimalTextToInt(const QString& text);

// The value's 32-bit pattern in upper-case hexadecimal, padded with "0" on the
// left to at least `digits` characters and never cut.
QString IntToHexText(std::int32_t value, int digits);

// Signed decimal, "-" before a negative value, no leading zeros or separators.
QString IntToDecimalText(std::int32_t value);

// Characters 7-8, 5-6, 3-4, 1-2 of an 8-character text: turns a 32-bit value
// written most significant byte first into the card's byte order and back.
QString ReverseHexPairs(const QString& text);

#endif
