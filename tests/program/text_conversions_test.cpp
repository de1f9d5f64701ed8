/*
 * Unit tests for the text helpers the window uses: GBK byte counts and coding, hex and decimal
 * checks, strict hex and decimal parsing that throws ConversionError, number formatting, and the
 * hex-pair reversal that puts card values least significant byte first. Most tests are tables of
 * edge inputs with their expected result. ExpectConversionError checks both the text the error
 * carries and the user message built from it.
 */
#include "gbk_length.h"
#include "text_conversions.h"

#include <array>
#include <climits>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Test literals are UTF-8 in the source, so each one is converted explicitly before it reaches the
// code under test.
QString T(const char* utf8) { return QString::fromUtf8(utf8); }

// The text the conversion error carries and the message the user sees.
template <typename Conversion>
void ExpectConversionError(Conversion convert, const QString& parsed) {
  try {
    convert();
    ADD_FAILURE() << "no conversion error, expected one for '" << parsed.toStdString() << "'";
  } catch (const ConversionError& error) {
    EXPECT_EQ(error.ParsedText(), parsed);
    EXPECT_EQ(error.Message(), QStringLiteral("'%1' is not a valid integer value").arg(parsed));
    // what() must give the same message as Message(), so a handler that only sees the standard
    // exception shows the same words.
    EXPECT_EQ(QString::fromUtf8(error.what()), error.Message());
  }
}

TEST(GbkLength, CountsBytesOfTheWindowsCodePage) {
  const struct {
    const char* text;
    int bytes;
  } cases[] = {
      {"", 0},
      {"FFFFFFFFFFFF", 12},
      {"中文", 4},
      {"帮助主题", 8},
      {"A中B", 4},
      {"１２", 4},           // full-width digits are double-byte characters
      {"　", 2},             // ideographic space
      {"€", 1},              // code page 936 holds it in one byte
      {"\xF0\x9F\x98\x80", 1},  // not in GBK: one "?" as the ANSI conversion gives
  };
  // Lengths follow the code page 936 conversion: a Chinese or full-width character counts 2 bytes
  // and an ASCII one 1, so "A中B" is 1 + 2 + 1 = 4.
  for (const auto& c : cases) EXPECT_EQ(GbkLength(T(c.text)), c.bytes) << c.text;
}

TEST(GbkLength, EncodesAndDecodesChineseText) {
  EXPECT_EQ(TextToGbk(T("中A")), QByteArray("\xD6\xD0" "A"));
  EXPECT_EQ(GbkToText(QByteArray("\xD6\xD0" "A")), T("中A"));
  // A lone lead byte 0xD6 at the end is decoded as "?" rather than dropped, so the text keeps one
  // character per broken sequence.
  EXPECT_EQ(GbkToText(QByteArray("0\xD6")), T("0?")) << "half a character";
}

TEST(TextChecks, IsHexTextTrimsControlCharactersAndBlanksOnly) {
  const struct {
    const char* text;
    bool hex;
  } cases[] = {
      {"", true},
      {"   ", true},
      {"\t\r\n", true},
      {" 0a1B ", true},
      {"\x01" "AB\x1F", true},
      {"0123456789abcdefABCDEF", true},
      {"G", false},
      {"12G4", false},
      {"-1", false},
      {"+1", false},
      {"A B", false},  // inside blanks are not trimmed
      {"$12", false},
      {"0x12", false},
      {"中文", false},
      {"ＡＢ", false},    // full-width letters
      {"　AB", false},   // an ideographic space is above code 32
  };
  // Only characters at or below code 32 are trimmed, and only at the ends; an empty or all-blank
  // text counts as hex.
  for (const auto& c : cases) EXPECT_EQ(IsHexText(T(c.text)), c.hex) << '"' << c.text << '"';
}

TEST(TextChecks, IsDecimalTextAcceptsDigitsOnly) {
  const struct {
    const char* text;
    bool decimal;
  } cases[] = {
      {"", true},        {"  ", true},    {" 123 ", true}, {"\t42\n", true}, {"0123456789", true},
      {"-1", false},     {"+1", false},   {"1.5", false},  {"1 2", false},   {"A", false},
      {"１", false},      {"$10", false},
  };
  // Trimming works as in IsHexText: empty and blank texts pass, while signs, dots and full-width
  // digits are refused.
  for (const auto& c : cases) EXPECT_EQ(IsDecimalText(T(c.text)), c.decimal) << '"' << c.text << '"';
}

TEST(HexTextToBytes, ReadsPairsInTextOrder) {
  EXPECT_EQ(HexTextToBytes(T("FFFFFFFFFFFF"), 6), std::vector<std::uint8_t>(6, 0xFF));
  EXPECT_EQ(HexTextToBytes(T("a1b2c3d4e5f6"), 6), HexTextToBytes(T("A1B2C3D4E5F6"), 6));
  EXPECT_EQ(HexTextToBytes(T("00112233445566778899AABBCCDDEEFF"), 16),
            (std::vector<std::uint8_t>{0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xAA,
                                       0xBB, 0xCC, 0xDD, 0xEE, 0xFF}));
  EXPECT_EQ(HexTextToBytes(T("0102FFxx"), 2), (std::vector<std::uint8_t>{0x01, 0x02}))
      << "characters after the requested pairs are not read";
  // A count of 0 reads no pair at all, so even text that is not hex gives an empty result and no
  // error.
  EXPECT_TRUE(HexTextToBytes(T("zz"), 0).empty());
}

TEST(HexTextToBytes, FailsAtTheFirstBadPairWithItsDollarText) {
  const struct {
    const char* text;
    std::size_t bytes;
    const char* parsed;
  } cases[] = {
      {"0011G2334455", 6, "$G2"},
      {"ZZ00000000YY", 6, "$ZZ"},
      {" 1234567890A", 6, "$ 1"},  // passes IsHexText, which trims; the conversion does not
      {"1234567890A ", 6, "$A "},
      {"001122-3AABB", 6, "$-3"},
      {"中0123456789", 6, "$中"},  // 12 GBK bytes; the Chinese character fills pair 0
      {"ABC", 2, "$C"},            // too short: a lone digit is refused, not read as a byte
      {"", 1, "$"},
  };
  // Each error carries "$" followed by the failing pair; for example "0011G2334455" parses 00 and
  // 11, then fails at the third pair, so the error carries "$G2".
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    ExpectConversionError([&] { HexTextToBytes(T(c.text), c.bytes); }, T(c.parsed));
  }
}

TEST(BytesToHexText, WritesTwoUpperCaseDigitsPerByte) {
  const std::array<std::uint8_t, 3> bytes{0x00, 0x0A, 0xFF};
  EXPECT_EQ(BytesToHexText(bytes), QStringLiteral("000AFF"));
  // An empty input gives a null QString. Writing back a parsed 16-byte block returns the same
  // upper-case text.
  EXPECT_EQ(BytesToHexText({}), QString());
  const QString block = QStringLiteral("0123456789ABCDEFFEDCBA9876543210");
  EXPECT_EQ(BytesToHexText(HexTextToBytes(block, 16)), block);
}

TEST(HexTextToInt, ReadsThe32BitPattern) {
  const struct {
    const char* text;
    std::int32_t value;
  } cases[] = {
      {"FFFFFFFF", -1},  {"ffffffff", -1},       {"7FFFFFFF", INT_MAX}, {"80000000", INT_MIN},
      {"0", 0},          {"0A", 10},             {"000000000FF", 255},  // leading zeros do not count
      {"12345678", 0x12345678},
  };
  // Up to eight significant digits form the 32-bit pattern, so "FFFFFFFF" is -1 and "80000000" is
  // INT_MIN. Extra leading zeros are allowed.
  for (const auto& c : cases) EXPECT_EQ(HexTextToInt(T(c.text)), c.value) << c.text;
}

TEST(HexTextToInt, RefusesAnythingButDigitsWithinThirtyTwoBits) {
  const char* const cases[] = {"", "100000000", "FFFFFFFFF", " FF", "FF ", "-1", "+1", "$FF", "0x10", "G", "中"};
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    // Here the error carries "$" plus the whole input, not a single pair. Nine significant digits
    // overflow 32 bits and are refused.
    ExpectConversionError([&] { HexTextToInt(T(text)); }, QStringLiteral("$") + T(text));
  }
}

TEST(DecimalTextToInt, ReadsSignedThirtyTwoBitValues) {
  const struct {
    const char* text;
    std::int32_t value;
  } cases[] = {
      {"0", 0},     {"2147483647", INT_MAX}, {"-2147483648", INT_MIN}, {"   42", 42},
      {"+7", 7},    {"-0", 0},               {"007", 7},               {"  -15", -15},
  };
  // Leading blanks, a sign and leading zeros are accepted. Trailing blanks are not, as the refusal
  // cases below show.
  for (const auto& c : cases) EXPECT_EQ(DecimalTextToInt(T(c.text)), c.value) << c.text;
}

TEST(DecimalTextToInt, RefusesOutOfRangeAndStrayCharacters) {
  const char* const cases[] = {"2147483648", "-2147483649", "99999999999999999999", "", "   ", "42 ", "\t42",
                               "4 2",        "-",           "+",                    "- 5", "1e3", "$10", "0x10",
                               "１２"};
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    // Unlike the hex parsers, decimal errors carry the text as typed, with no "$" prefix.
    ExpectConversionError([&] { DecimalTextToInt(T(text)); }, T(text));
  }
}

// A field can hold a NUL (the program or a paste may put one there); the
// message still shows the whole text.
TEST(DecimalTextToInt, ErrorMessageKeepsTextPastANul) {
  // The string is five characters: "12", a NUL, then "34". The checks prove that neither the
  // stored text nor the message stops at the NUL.
  const QString text = QStringLiteral("12") + QChar(u'\0') + QStringLiteral("34");
  try {
    DecimalTextToInt(text);
    ADD_FAILURE() << "no conversion error";
  } catch (const ConversionError& error) {
    EXPECT_EQ(error.ParsedText(), text);
    EXPECT_EQ(error.Message(), QStringLiteral("'%1' is not a valid integer value").arg(text));
  }
}

TEST(IntToText, HexadecimalIsPaddedButNeverCut) {
  const struct {
    std::int32_t value;
    int digits;
    const char* text;
  } cases[] = {
      {10, 2, "0A"},     {100, 8, "00000064"}, {-1, 2, "FFFFFFFF"}, {0, 0, "0"},
      {255, 1, "FF"},    {0x1234, 2, "1234"},  {INT_MIN, 8, "80000000"},
  };
  // digits is only a minimum width. 0x1234 with 2 digits stays "1234", and a negative value shows
  // all eight digits of its pattern, so -1 with 2 gives "FFFFFFFF".
  for (const auto& c : cases) EXPECT_EQ(IntToHexText(c.value, c.digits), T(c.text)) << c.value;
}

TEST(IntToText, DecimalIsSignedWithoutSeparators) {
  EXPECT_EQ(IntToDecimalText(0), QStringLiteral("0"));
  EXPECT_EQ(IntToDecimalText(1234567), QStringLiteral("1234567"));
  EXPECT_EQ(IntToDecimalText(-1), QStringLiteral("-1"));
  EXPECT_EQ(IntToDecimalText(INT_MAX), QStringLiteral("2147483647"));
  EXPECT_EQ(IntToDecimalText(INT_MIN), QStringLiteral("-2147483648"));
}

TEST(ReverseHexPairs, SwapsByteOrderAndBack) {
  // Pairs move as units, not single characters, which is why "12345678" becomes "78563412".
  EXPECT_EQ(ReverseHexPairs(QStringLiteral("12345678")), QStringLiteral("78563412"));
  EXPECT_EQ(ReverseHexPairs(ReverseHexPairs(QStringLiteral("A1B2C3D4"))), QStringLiteral("A1B2C3D4"));
}

// An amount typed in, written to the card least significant byte first, and
// read back the way the value read shows it.
TEST(ValueRoundTrip, AmountSurvivesTheCardByteOrder) {
  const char* const amounts[] = {"0", "100", "-1", "2147483647", "-2147483648"};
  for (const char* amount : amounts) {
    SCOPED_TRACE(amount);
    // For example "100" becomes "00000064". Reversed to "64000000", it goes on the card as bytes
    // 64 00 00 00, and reading reverses them back before parsing.
    const QString written = IntToHexText(DecimalTextToInt(T(amount)), 8);
    const std::vector<std::uint8_t> onCard = HexTextToBytes(ReverseHexPairs(written), 4);
    const QString shown = IntToDecimalText(HexTextToInt(ReverseHexPairs(BytesToHexText(onCard))));
    EXPECT_EQ(shown, T(amount));
  }
  const std::array<std::uint8_t, 4> hundred{0x64, 0x00, 0x00, 0x00};
  // The bytes are in the order a card holds them, least significant first, and they read back as
  // 100.
  EXPECT_EQ(HexTextToInt(ReverseHexPairs(BytesToHexText(hundred))), 100);
}

}  // namespace
