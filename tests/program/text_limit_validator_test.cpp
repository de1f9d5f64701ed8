// Typed text in the window's edits: limits count GBK bytes, key fields turn
// letters into capitals, and text the program writes is never cut.
#include "text_limit_validator.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>

namespace {

TEST(TextLimitValidator, CountsGbkBytesAndUpperCases) {
  const struct {
    int maxBytes;
    bool upperCase;
    const char *typed;
    const char *expected;  // nullptr: refused
  } cases[] = {
      {12, true, "a0b1c2d3e4f5", "A0B1C2D3E4F5"},
      {12, true, "a0b1c2d3e4f56", nullptr},       // 13 bytes
      {10, false, "五个汉字好", "五个汉字好"},   // 10 bytes
      {10, false, "五个汉字好1", nullptr},        // 11 bytes
      {8, false, "ab", "ab"},                     // no capitals unless asked
      {0, true, "long text without a limit", "LONG TEXT WITHOUT A LIMIT"},
  };
  for (const auto &c : cases) {
    TextLimitValidator validator(c.maxBytes, c.upperCase, nullptr);
    QString input = QString::fromUtf8(c.typed);
    int pos = 0;
    const QValidator::State state = validator.validate(input, pos);
    if (c.expected == nullptr) {
      EXPECT_EQ(state, QValidator::Invalid) << c.typed;
    } else {
      EXPECT_EQ(state, QValidator::Acceptable) << c.typed;
      EXPECT_EQ(input, QString::fromUtf8(c.expected));
    }
  }
}

TEST(TextLimitValidator, TypingStopsAtTheLimitInCapitals) {
  QLineEdit edit;
  LimitText(&edit, 12, true);
  QTest::keyClicks(&edit, QStringLiteral("abcdef0123456789"));
  EXPECT_EQ(edit.text(), QStringLiteral("ABCDEF012345"));
}

// The program shows a read value in the 10-byte amount field; a negative
// value has 11 characters and must reach the user whole.
TEST(TextLimitValidator, TextTheProgramWritesIsKeptWhole) {
  QLineEdit edit;
  LimitText(&edit, 10, false);
  edit.setText(QStringLiteral("-2147483648"));
  EXPECT_EQ(edit.text(), QStringLiteral("-2147483648"));
}

// Such a text is past the limit already: typing or pasting must not make it
// longer, while deleting works and the limit holds again afterwards.
TEST(TextLimitValidator, TextPastTheLimitOnlyShrinks) {
  QLineEdit edit;
  LimitText(&edit, 10, false);
  edit.setText(QStringLiteral("-2147483648"));
  edit.setCursorPosition(3);
  QTest::keyClicks(&edit, QStringLiteral("9"));
  EXPECT_EQ(edit.text(), QStringLiteral("-2147483648"));
  EXPECT_EQ(edit.cursorPosition(), 3);
  QApplication::clipboard()->setText(QStringLiteral("12"));
  edit.paste();
  EXPECT_EQ(edit.text(), QStringLiteral("-2147483648"));
  QTest::keyClicks(&edit, QStringLiteral("9"));  // refused again, not just once
  EXPECT_EQ(edit.text(), QStringLiteral("-2147483648"));

  edit.setCursorPosition(11);
  QTest::keyClick(&edit, Qt::Key_Backspace);
  EXPECT_EQ(edit.text(), QStringLiteral("-214748364"));
  QTest::keyClicks(&edit, QStringLiteral("7"));
  EXPECT_EQ(edit.text(), QStringLiteral("-214748364"));
  QTest::keyClick(&edit, Qt::Key_Backspace);
  QTest::keyClicks(&edit, QStringLiteral("5"));
  EXPECT_EQ(edit.text(), QStringLiteral("-214748365"));
}

}  // namespace
