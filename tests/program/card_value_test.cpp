// The value block commands: initialise, add, subtract and read, on the
// virtual reader's card.
#include <QComboBox>
#include <QLineEdit>
#include <optional>

#include "card_command_fixture.h"
#include "text_conversions.h"
#include "value_block.h"  // the virtual card's own encoder
#include "value_block_layout.h"

namespace {

using namespace card_test;
using ValueBlocks = CardCommandTest;
using tavik::sim::Fault;
using tavik::protocol::kOpDecrement;
using tavik::protocol::kOpIncrement;

// The value commands work on absolute block sector * 4 + block; sector 1, block 2 is block 6.
void ChooseValueBlock(TForm1_MIfare1 &window, int sector, int block) {
  window.ComboBox_Sector_2->setCurrentIndex(sector);
  window.ComboBox_BlockNum_2->setCurrentIndex(block);
}

// The sixteen bytes the virtual card's own encoder makes for a value at an absolute block, a
// reference that is independent of the program's encoder.
Bytes ValueBytes(std::int32_t value, int block) {
  const tavik::sim::Block encoded = tavik::sim::EncodeValueBlock(value, static_cast<std::uint8_t>(block));
  return BytesOf(encoded);
}

// Checks the program's encoder: the amount's four bytes least significant first, their bitwise
// inverse, the amount again, then address, inverse, address, inverse. For 100 at block 6 this
// gives 64000000 9BFFFFFF 64000000 06F906F9.
TEST(ValueBlockLayout, AmountInvertedAmountAndAddress) {
  const struct {
    std::int32_t amount;
    int block;
    const char *text;
  } cases[] = {
      {100, 6, "640000009BFFFFFF6400000006F906F9"},
      {0, 1, "00000000FFFFFFFF0000000001FE01FE"},
      {2147483647, 62, "FFFFFF7F00000080FFFFFF7F3EC13EC1"},
      {255, 4, "FF00000000FFFFFFFF00000004FB04FB"},
      {240, 4, "F00000000FFFFFFFF000000004FB04FB"},
      {-1, 9, "FFFFFFFF00000000FFFFFFFF09F609F6"},
  };
  for (const auto &c : cases) {
    // Bytes appear in stored order, two upper-case digits each, so 255 begins FF000000.
    EXPECT_EQ(BytesToHexText(ValueBlockBytes(c.amount, c.block)), QString::fromLatin1(c.text)) << c.amount;
  }
}

TEST_F(ValueBlocks, InitialisationWritesAndShowsTheValueBlock) {
  const struct {
    QString amount;
    int sector, block;
    QString shown;
  } cases[] = {
      {QStringLiteral("100"), 1, 2, QStringLiteral("640000009BFFFFFF6400000006F906F9")},
      {QStringLiteral("0"), 0, 1, QStringLiteral("00000000FFFFFFFF0000000001FE01FE")},
      {QStringLiteral("2147483647"), 15, 2, QStringLiteral("FFFFFF7F00000080FFFFFF7F3EC13EC1")},
      {QStringLiteral("255"), 1, 0, QStringLiteral("FF00000000FFFFFFFF00000004FB04FB")},
      {QStringLiteral(" 42"), 2, 0, QStringLiteral("2A000000D5FFFFFF2A00000008F708F7")},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.amount.toStdString());
    ChooseValueBlock(window(), c.sector, c.block);
    window().Edit_UseData->setText(c.amount);
    // Sector 2, block 0 gives block 8, whose address bytes 08 F7 end the text for " 42"; the
    // leading blank is accepted and 42 is 0x2A.
    const int absolute = c.sector * 4 + c.block;
    const Log log = Run(window().Action_InitData);

    // The block as stored on the card; the log must show exactly these bytes being written and the
    // field must show the same text.
    const tavik::sim::Block written = reader().GetBlock(absolute);
    EXPECT_EQ(HexOf(written), c.shown);
    EXPECT_EQ(window().Edit_getInitdata->text(), c.shown);
    // Initialisation reads nothing back: selection, authentication, one write and a beep.
    EXPECT_EQ(log, Join({Selection(), {Authentication(c.sector), WriteOf(absolute, BytesOf(written)), Buzz()}}));
    EXPECT_TRUE(dialogs.Calls().empty());
  }
}

TEST_F(ValueBlocks, IncrementDecrementAndReadBackOnTheCard) {
  ChooseValueBlock(window(), 1, 2);
  window().Edit_UseData->setText(QStringLiteral("100"));
  // Gives block 6 the known balance 100 for the later read.
  Press(window().Action_InitData);

  window().Edit_UseData->setText(QStringLiteral("50"));
  EXPECT_EQ(Run(window().Action_incdata),
            Join({Selection(), {Authentication(1), Value(kOpIncrement, 6, 50), Buzz()}}));
  // The field shows only the amount sent, 50 as 32000000, not the new balance.
  EXPECT_EQ(window().Edit_getInitdata->text(), QStringLiteral("32000000"));

  window().Edit_UseData->setText(QStringLiteral("30"));
  EXPECT_EQ(Run(window().Action_decdate),
            Join({Selection(), {Authentication(1), Value(kOpDecrement, 6, 30), Buzz()}}));
  // 30 is 1E000000 in the same least-significant-first order.
  EXPECT_EQ(window().Edit_getInitdata->text(), QStringLiteral("1E000000"));

  const Log log = Run(window().Action_ReadCurrentdata);
  // The value read blinks the LED after the request and after the anticollision, then selects with
  // the card's bytes 12 34 56 78.
  EXPECT_EQ(log, (Log{{cmd::kRequest, {0x00}}, LedOff(), LedOn(), {cmd::kAntiColl, {0x00}}, LedOff(), LedOn(),
                      {cmd::kSelect, {0x12, 0x34, 0x56, 0x78}}, Authentication(1), ReadOf(6), Buzz()}));
  // 100 + 50 - 30 = 120: the read puts the balance in decimal into the amount field and its four
  // bytes, 78000000, into the block field.
  EXPECT_EQ(window().Edit_UseData->text(), QStringLiteral("120"));
  EXPECT_EQ(window().Edit_getInitdata->text(), QStringLiteral("78000000"));
  EXPECT_EQ(BytesOf(reader().GetBlock(6)), ValueBytes(120, 6));
  EXPECT_TRUE(dialogs.Calls().empty());

  // The value read is now the amount: a second increment adds it once more.
  Press(window().Action_incdata);
  // The amount field still holds the 120 the read left, so the increment adds 120 and block 6
  // reaches 240.
  EXPECT_EQ(BytesOf(reader().GetBlock(6)), ValueBytes(240, 6));
}

// The amount is looked at only after selection and authentication; an
// unsigned decimal text within 32 bits goes to the card.
TEST_F(ValueBlocks, AmountsOfIncrementAndDecrement) {
  const struct {
    QAction *TForm1_MIfare1::*action;
    std::uint8_t operation;
    QString badAmountText;
  } commands[] = {
      {&TForm1_MIfare1::Action_incdata, kOpIncrement, QStringLiteral("加值数据为空或不是十进制")},
      {&TForm1_MIfare1::Action_decdate, kOpDecrement, QStringLiteral("减值数据为空或不是十进制")},
  };
  // Sector 1, block 0 is block 4, the block every case below works on.
  ChooseValueBlock(window(), 1, 0);
  for (const auto &command : commands) {
    const struct {
      QString amount;
      QString shown;  // Edit_getInitdata afterwards
      bool sent;      // the card command went out
      // Empty when the command must finish without any dialog.
      std::optional<DialogCall> dialog;
    } amounts[] = {
        {QStringLiteral("0"), QStringLiteral("00000000"), true, std::nullopt},
        {QStringLiteral("2147483647"), QStringLiteral("FFFFFF7F"), true, std::nullopt},
        {QStringLiteral("-5"), QStringLiteral("KEPT"), false, DialogCall(Info(command.badAmountText))},
        {QStringLiteral("+5"), QStringLiteral("KEPT"), false, DialogCall(Info(command.badAmountText))},
        {QString(), QStringLiteral("KEPT"), false, DialogCall(Info(command.badAmountText))},
        {QStringLiteral("2147483648"), QStringLiteral("KEPT"), false,
         DialogCall(ConversionFailed(QStringLiteral("2147483648")))},
        {QStringLiteral("42 "), QStringLiteral("KEPT"), false, DialogCall(ConversionFailed(QStringLiteral("42 ")))},
        {QStringLiteral("   "), QStringLiteral("KEPT"), false, DialogCall(ConversionFailed(QStringLiteral("   ")))},
    };
    // "-5", "+5" and the empty text get the command's own message; 2147483648, one past the
    // largest 32-bit signed value, a trailing blank and blanks alone get the conversion error
    // quoting the text.
    for (const auto &a : amounts) {
      SCOPED_TRACE((command.badAmountText + QLatin1Char(' ') + a.amount).toStdString());
      // A block that can take the largest amount either way.
      reader().SetBlock(4, tavik::sim::EncodeValueBlock(0, 4));
      window().Edit_getInitdata->setText(QStringLiteral("KEPT"));
      window().Edit_UseData->setText(a.amount);
      dialogs.Clear();
      const Log log = Run(window().*command.action);

      // Authentication is logged even for a refused amount, because the amount is examined only
      // after it.
      Log expected = Join({Selection(), {Authentication(1)}});
      if (a.sent) {
        // Only sent amounts reach this conversion, and those convert without error.
        const std::int32_t amount = DecimalTextToInt(a.amount);
        expected.push_back(Value(command.operation, 4, amount));
        expected.push_back(Buzz());
        // From zero an increment leaves amount and a decrement leaves -amount.
        const std::int32_t result = command.operation == kOpIncrement ? amount : -amount;
        EXPECT_EQ(BytesOf(reader().GetBlock(4)), ValueBytes(result, 4));
      }
      EXPECT_EQ(log, expected);
      // KEPT still in the field shows that a refused amount leaves the block field as the case set
      // it.
      EXPECT_EQ(window().Edit_getInitdata->text(), a.shown);
      if (a.dialog) {
        EXPECT_EQ(dialogs.Calls(), std::vector{*a.dialog});
      } else {
        EXPECT_TRUE(dialogs.Calls().empty());
      }
    }
  }
}

TEST_F(ValueBlocks, InitialisationRefusesBadAmountsAfterAuthentication) {
  const struct {
    QString amount;
    DialogCall dialog;
  } cases[] = {
      {QStringLiteral("-5"), Info(QStringLiteral("初始化值为空或不是十进制数"))},
      {QStringLiteral("+5"), Info(QStringLiteral("初始化值为空或不是十进制数"))},
      {QString(), Info(QStringLiteral("初始化值为空或不是十进制数"))},
      {QStringLiteral("2147483648"), ConversionFailed(QStringLiteral("2147483648"))},
      {QStringLiteral("42 "), ConversionFailed(QStringLiteral("42 "))},
  };
  ChooseValueBlock(window(), 1, 2);
  // Block 6 before any case, compared after each to show nothing was written.
  const tavik::sim::Block before = reader().GetBlock(6);
  for (const auto &c : cases) {
    SCOPED_TRACE(c.amount.toStdString());
    window().Edit_getInitdata->setText(QStringLiteral("KEPT"));
    window().Edit_UseData->setText(c.amount);
    dialogs.Clear();
    const Log log = Run(window().Action_InitData);
    EXPECT_EQ(dialogs.Calls(), std::vector{c.dialog});
    // Every refused amount stops the run right after authentication.
    EXPECT_EQ(log, Join({Selection(), {Authentication(1)}}));
    EXPECT_EQ(window().Edit_getInitdata->text(), QStringLiteral("KEPT"));
    EXPECT_EQ(reader().GetBlock(6), before);
  }
}

// Initialisation checks the key for hexadecimal digits; the other three
// convert it unchecked, so a G ends them in the conversion error.
TEST_F(ValueBlocks, KeyTextChecksDifferBetweenInitialisationAndTheOthers) {
  const struct {
    QAction *TForm1_MIfare1::*action;
    QString key;
    DialogCall dialog;
  } cases[] = {
      {&TForm1_MIfare1::Action_InitData, QStringLiteral("FFFFFFFFFFFG"), Info(QStringLiteral("密钥输入错误"))},
      {&TForm1_MIfare1::Action_InitData, QStringLiteral("FFFFFFFFFFF"), Info(QStringLiteral("密钥输入错误"))},
      // Hexadecimal once trimmed, but the conversion does not trim.
      {&TForm1_MIfare1::Action_InitData, QStringLiteral("FFFFFFFFFFF "), ConversionFailed(QStringLiteral("$F "))},
      {&TForm1_MIfare1::Action_incdata, QStringLiteral("FFFFFFFFFFFG"), ConversionFailed(QStringLiteral("$FG"))},
      {&TForm1_MIfare1::Action_incdata, QStringLiteral("FFFFFFFFFFF"), Info(QStringLiteral("密钥输入错误"))},
      {&TForm1_MIfare1::Action_decdate, QStringLiteral("FFFFFFFFFFFG"), ConversionFailed(QStringLiteral("$FG"))},
      {&TForm1_MIfare1::Action_ReadCurrentdata, QStringLiteral("FFFFFFFFFFFG"),
       ConversionFailed(QStringLiteral("$FG"))},
      {&TForm1_MIfare1::Action_ReadCurrentdata, QString(), Info(QStringLiteral("密钥输入错误"))},
  };
  // A valid amount, so only the key text decides each case.
  window().Edit_UseData->setText(QStringLiteral("10"));
  for (const auto &c : cases) {
    SCOPED_TRACE(c.key.toStdString());
    window().Edit_KeysatINCDEC->setText(c.key);
    dialogs.Clear();
    const Log log = Run(window().*c.action);
    EXPECT_EQ(dialogs.Calls(), std::vector{c.dialog});
    // Each key is refused before authentication, so no authentication command appears.
    for (const Logged &logged : log) EXPECT_NE(logged.command, cmd::kDirectAuth);
    // Selection precedes the key checks, so the card number is shown although the key fails.
    EXPECT_EQ(window().Edit_CardNum->text(), QStringLiteral("78563412")) << "the card was selected";
  }
}

TEST_F(ValueBlocks, ReadShowsBytesZeroToThreeAsASignedValue) {
  const struct {
    Bytes first4;
    QString shown, value;
  } cases[] = {
      {{0xFF, 0xFF, 0xFF, 0xFF}, QStringLiteral("FFFFFFFF"), QStringLiteral("-1")},
      {{0x00, 0x00, 0x00, 0x80}, QStringLiteral("00000080"), QStringLiteral("-2147483648")},
      {{0xE8, 0x03, 0x00, 0x00}, QStringLiteral("E8030000"), QStringLiteral("1000")},
  };
  // Sector 2, block 1 is block 9.
  ChooseValueBlock(window(), 2, 1);
  for (const auto &c : cases) {
    SCOPED_TRACE(c.value.toStdString());
    // Only bytes 0-3 count; the rest is not a value block at all.
    tavik::sim::Block block{};
    std::copy(c.first4.begin(), c.first4.end(), block.begin());
    reader().SetBlock(9, block);
    Press(window().Action_ReadCurrentdata);
    // The block field shows the bytes in stored order; the amount field reads them least
    // significant first as signed 32 bits: E8 03 00 00 is 0x000003E8, 1000, and 00 00 00 80 is
    // -2147483648.
    EXPECT_EQ(window().Edit_getInitdata->text(), c.shown);
    EXPECT_EQ(window().Edit_UseData->text(), c.value);
  }
  EXPECT_TRUE(dialogs.Calls().empty());

  // The minus sign the read left is refused by the next increment.
  reader().SetBlock(9, tavik::sim::EncodeValueBlock(-7, 9));
  Press(window().Action_ReadCurrentdata);
  EXPECT_EQ(window().Edit_UseData->text(), QStringLiteral("-7"));
  const Log log = Run(window().Action_incdata);
  EXPECT_EQ(dialogs.Calls(), std::vector{Info(QStringLiteral("加值数据为空或不是十进制"))});
  // The increment selects and authenticates, then refuses "-7", so no value command follows.
  EXPECT_EQ(log, Join({Selection(), {Authentication(2)}}));
}

// Two cards in the field: the read still blinks twice, then selects with 0.
TEST_F(ValueBlocks, ReadWithFailedAnticollisionBlinksAndSelectsWithZero) {
  reader().SetField(tavik::sim::FieldScenario::kTwoCards);
  const Log log = Run(window().Action_ReadCurrentdata);
  EXPECT_EQ(log, (Log{{cmd::kRequest, {0x00}}, LedOff(), LedOn(), {cmd::kAntiColl, {0x00}}, LedOff(), LedOn(),
                      {cmd::kSelect, {0, 0, 0, 0}}}));
  EXPECT_EQ(dialogs.Calls(), std::vector{Info(QStringLiteral("选择卡错误"))});
}

TEST_F(ValueBlocks, NoCardMessages) {
  reader().RemoveCard();
  const struct {
    QAction *TForm1_MIfare1::*action;
    QString message;
  } cases[] = {
      {&TForm1_MIfare1::Action_InitData, QStringLiteral("无Request数据")},
      {&TForm1_MIfare1::Action_incdata, QStringLiteral("无数据")},
      {&TForm1_MIfare1::Action_decdate, QStringLiteral("无数据")},
      {&TForm1_MIfare1::Action_ReadCurrentdata, QStringLiteral("无数据")},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.message.toStdString());
    dialogs.Clear();
    // With no card the request is the only command; initialisation has a message of its own, the
    // other three share one.
    EXPECT_EQ(Run(window().*c.action), (Log{{cmd::kRequest, {0x00}}}));
    EXPECT_EQ(dialogs.Calls(), std::vector{Info(c.message)});
  }
}

// The card refuses the command itself: the fields keep what the run put
// there before it.
TEST_F(ValueBlocks, CardRefusingTheCommand) {
  ChooseValueBlock(window(), 1, 0);  // block 4 holds text, not a value
  window().Edit_UseData->setText(QStringLiteral("100"));
  // The block initialisation would have written, used at the end to show that block 4 never got
  // it.
  const Bytes attempted = ValueBytes(100, 4);

  reader().SetFault(Fault::ReplyStatus(0x01).For(cmd::kWrite));
  Press(window().Action_InitData);
  EXPECT_EQ(dialogs.Calls(), std::vector{Info(QStringLiteral("初始化块错误"))});
  // Although the write is refused, the field shows the encoded block, 100 at block 4 ending
  // 04FB04FB.
  EXPECT_EQ(window().Edit_getInitdata->text(), QStringLiteral("640000009BFFFFFF6400000004FB04FB"));

  const struct {
    QAction *TForm1_MIfare1::*action;
    QString message, shown;
  } cases[] = {
      {&TForm1_MIfare1::Action_incdata, QStringLiteral("加值错误"), QStringLiteral("64000000")},
      {&TForm1_MIfare1::Action_decdate, QStringLiteral("减值错误"), QStringLiteral("64000000")},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.message.toStdString());
    dialogs.Clear();
    // Cleared so that the 64000000 seen afterwards comes from this run: the amount 100 goes into
    // the field before the card refuses the command.
    window().Edit_getInitdata->clear();
    Press(window().*c.action);
    EXPECT_EQ(dialogs.Calls(), std::vector{Info(c.message)});
    EXPECT_EQ(window().Edit_getInitdata->text(), c.shown);
  }
  EXPECT_NE(BytesOf(reader().GetBlock(4)), attempted);

  dialogs.Clear();
  window().Edit_getInitdata->setText(QStringLiteral("KEPT"));
  // With the read refused, neither field changes and the amount field keeps 100.
  reader().SetFault(Fault::ReplyStatus(0x01).For(cmd::kRead));
  Press(window().Action_ReadCurrentdata);
  EXPECT_EQ(dialogs.Calls(), std::vector{Info(QStringLiteral("读取余额错误"))});
  EXPECT_EQ(window().Edit_getInitdata->text(), QStringLiteral("KEPT"));
  EXPECT_EQ(window().Edit_UseData->text(), QStringLiteral("100"));
}

TEST_F(ValueBlocks, FailedAuthenticationLeavesTheShownBlock) {
  // The card refuses this key, so every command ends at authentication with the key error.
  window().Edit_KeysatINCDEC->setText(QStringLiteral("A0A1A2A3A4A5"));
  window().Edit_getInitdata->setText(QStringLiteral("KEPT"));
  window().Edit_UseData->setText(QStringLiteral("5"));
  for (QAction *TForm1_MIfare1::*action : {&TForm1_MIfare1::Action_InitData, &TForm1_MIfare1::Action_incdata,
                                           &TForm1_MIfare1::Action_ReadCurrentdata}) {
    dialogs.Clear();
    Press(window().*action);
    EXPECT_EQ(dialogs.Calls(), std::vector{Info(QStringLiteral("密钥验证错误"))});
    EXPECT_EQ(window().Edit_getInitdata->text(), QStringLiteral("KEPT"));
  }
}

}  // namespace
