// Sector read: selection, authentication with the typed key, the four
// blocks in order, then the LED and the beep.
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <array>

#include "card_command_fixture.h"

namespace {

using namespace card_test;
using SectorRead = CardCommandTest;
using tavik::sim::Fault;

// The six fields a sector read fills: blocks 0 to 2 of the sector, then the trailer in three parts
// of 12, 8 and 12 hexadecimal digits, as the checks below show.
std::array<QLineEdit *, 6> DataFields(TForm1_MIfare1 &window) {
  return {window.Edit_Block0data,   window.Edit_Block1data,   window.Edit_Block2data,
          window.Edit_Block3data05, window.Edit_Block3data69, window.Edit_Block3data1015};
}

// Puts one marker text in all six fields, so a test can see which ones a failed read leaves alone.
void FillDataFields(TForm1_MIfare1 &window, const QString &text) {
  for (QLineEdit *field : DataFields(window)) field->setText(text);
}

QStringList DataTexts(TForm1_MIfare1 &window) {
  QStringList texts;
  for (const QLineEdit *field : DataFields(window)) texts << field->text();
  return texts;
}

TEST_F(SectorRead, ReadsTheFourBlocksInOrderAndShowsThem) {
  // The first sector, a middle one and the last; the first block is sector * 4, so sector 15 reads
  // blocks 60 to 63.
  for (int sector : {0, 1, 15}) {
    SCOPED_TRACE(sector);
    window().ComboBox_Sector->setCurrentIndex(sector);
    const int first = sector * 4;
    const Log log = Run(window().Action_GetCarddata);

    // Any extra, missing or reordered card command fails this comparison.
    EXPECT_EQ(log, Join({Selection(),
                         {Authentication(sector), ReadOf(first), ReadOf(first + 1), ReadOf(first + 2),
                          ReadOf(first + 3), LedOff(), Buzz(), LedOn()}}));
    EXPECT_EQ(window().Edit_Block0data->text(), HexOf(reader().GetBlock(first)));
    EXPECT_EQ(window().Edit_Block1data->text(), HexOf(reader().GetBlock(first + 1)));
    EXPECT_EQ(window().Edit_Block2data->text(), HexOf(reader().GetBlock(first + 2)));
    // The card never reveals key A; access bytes and key B as stored.
    EXPECT_EQ(window().Edit_Block3data05->text(), QStringLiteral("000000000000"));
    EXPECT_EQ(window().Edit_Block3data69->text(), QStringLiteral("FF078069"));
    EXPECT_EQ(window().Edit_Block3data1015->text(), QStringLiteral("FFFFFFFFFFFF"));
    // The select carries the bytes 12 34 56 78, so the card number shows them in reverse order.
    EXPECT_EQ(window().Edit_CardNum->text(), QStringLiteral("78563412"));
    EXPECT_EQ(window().Edit_CardSize->text(), QStringLiteral("08000000"));
    EXPECT_EQ(reader().Led(), tavik::sim::LedState::kOn);
    EXPECT_TRUE(dialogs.Calls().empty());
  }
  // Sector 1 of the demo card, as text.
  window().ComboBox_Sector->setCurrentIndex(1);
  Press(window().Action_GetCarddata);
  EXPECT_EQ(window().Edit_Block0data->text(), QStringLiteral("546176696B2064656D6F206361726420"));
  EXPECT_EQ(window().Edit_Block2data->text(), QStringLiteral("640000009BFFFFFF6400000006F906F9"));
}

TEST_F(SectorRead, WrongKeyLeavesTheDataFields) {
  FillDataFields(window(), QStringLiteral("OLD"));
  window().ComboBox_Sector->setCurrentIndex(2);
  window().Edit_KeysANum->setText(QStringLiteral("A0A1A2A3A4A5"));
  const Log log = Run(window().Action_GetCarddata);

  // Authentication goes out with the typed key and the run stops there: no block is read and no
  // field changes.
  EXPECT_EQ(log, Join({Selection(), {Authentication(2, {0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5})}}));
  EXPECT_EQ(dialogs.Calls(), std::vector{Info(QStringLiteral("密钥验证错误"))});
  EXPECT_EQ(DataTexts(window()), QStringList(6, QStringLiteral("OLD")));
  // The card number comes from the selection before authentication, so it is shown even though the
  // key is refused.
  EXPECT_EQ(window().Edit_CardNum->text(), QStringLiteral("78563412"));
}

// Access bits that forbid every access to block 2 (C1 C2 C3 = 1 1 1) and
// leave the rest of the sector at its transport setting.
TEST_F(SectorRead, FailedReadOfBlockTwoKeepsWhatCameBefore) {
  // Block 7 is the trailer of sector 1 (1 * 4 + 3); bytes 6 to 8 are the access bytes replaced
  // here.
  tavik::sim::Block trailer = reader().GetBlock(7);
  trailer[6] = 0xBB;
  trailer[7] = 0x43;
  trailer[8] = 0xC4;
  reader().SetBlock(7, trailer);
  FillDataFields(window(), QStringLiteral("OLD"));
  window().ComboBox_Sector->setCurrentIndex(1);
  const Log log = Run(window().Action_GetCarddata);

  // Nothing after the failed read: no LED signal, no beep.
  EXPECT_EQ(log, Join({Selection(), {Authentication(1), ReadOf(4), ReadOf(5), ReadOf(6)}}));
  EXPECT_EQ(dialogs.Calls(), std::vector{Info(QStringLiteral("读取2错误"))});
  EXPECT_EQ(window().Edit_Block0data->text(), HexOf(reader().GetBlock(4)));
  EXPECT_EQ(window().Edit_Block1data->text(), HexOf(reader().GetBlock(5)));
  // Blocks 4 and 5 were read before the failure and are shown; mid(2) skips them and checks that
  // the other four fields keep the marker.
  EXPECT_EQ(DataTexts(window()).mid(2), QStringList(4, QStringLiteral("OLD")));
}

TEST_F(SectorRead, CardThatRefusesTheFirstReadReportsBlockZero) {
  // The reader answers read commands with status 0x01, so the run fails at the first read and the
  // message names block 0.
  reader().SetFault(Fault::ReplyStatus(0x01).For(cmd::kRead));
  Press(window().Action_GetCarddata);
  EXPECT_EQ(dialogs.Calls(), std::vector{Info(QStringLiteral("读取0错误"))});
}

TEST_F(SectorRead, NoCardOrRefusedSelectEndsTheRead) {
  const struct {
    tavik::sim::FieldScenario field;
    QString message;
  } cases[] = {
      {tavik::sim::FieldScenario::kNoCard, QStringLiteral("无数据")},
      {tavik::sim::FieldScenario::kTwoCards, QStringLiteral("选择卡错误")},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.message.toStdString());
    reader().SetField(c.field);
    dialogs.Clear();
    const Log log = Run(window().Action_GetCarddata);
    EXPECT_EQ(dialogs.Calls(), std::vector{Info(c.message)});
    // Whatever else the log holds, no authentication is sent after a failed request or selection.
    for (const Logged &logged : log) EXPECT_NE(logged.command, cmd::kDirectAuth);
  }
}

// The length counts, blanks included; the characters are not checked, so
// a 12-character text that is not hexadecimal ends in the conversion error.
TEST_F(SectorRead, KeyTextIsCheckedForLengthThenConverted) {
  const struct {
    QString key;
    DialogCall expected;
  } cases[] = {
      {QStringLiteral("FFFFFFFFFFF"), Info(QStringLiteral("密钥输入错误"))},
      {QString(), Info(QStringLiteral("密钥输入错误"))},
      {QStringLiteral("FFFFFFFFFFFG"), ConversionFailed(QStringLiteral("$FG"))},
      {QStringLiteral(" FFFFFFFFFFF"), ConversionFailed(QStringLiteral("$ F"))},
      // Six Chinese characters are twelve bytes in the window's code page.
      {QStringLiteral("密钥密钥密钥"), ConversionFailed(QStringLiteral("$密"))},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.key.toStdString());
    window().Edit_KeysANum->setText(c.key);
    // Cleared so that the final check shows this run selected the card again.
    window().Edit_CardNum->clear();
    dialogs.Clear();
    const Log log = Run(window().Action_GetCarddata);
    // The conversion error quotes a dollar sign and the two-character pair that failed:
    // FFFFFFFFFFFG fails at its last pair FG, and a leading blank at the first pair " F".
    EXPECT_EQ(dialogs.Calls(), std::vector{c.expected});
    EXPECT_EQ(log, Selection()) << "the card is selected, nothing is authenticated";
    EXPECT_EQ(window().Edit_CardNum->text(), QStringLiteral("78563412"));
  }
}

TEST_F(SectorRead, NeitherKeyButtonCheckedLeavesNoKey) {
  // An auto-exclusive radio button cannot be unchecked by itself, so exclusivity goes off first;
  // with neither button checked the read gives the same message as a key of wrong length.
  window().RadioButton_keysA->setAutoExclusive(false);
  window().RadioButton_keysA->setChecked(false);
  Press(window().Action_GetCarddata);
  EXPECT_EQ(dialogs.Calls(), std::vector{Info(QStringLiteral("密钥输入错误"))});
}

}  // namespace
