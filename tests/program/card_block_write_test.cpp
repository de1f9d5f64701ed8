// Block write: selection with its pause, authentication, the data text of
// the chosen block (the trailer only after a confirmation), then the write.
#include <QComboBox>
#include <QLineEdit>

#include "card_command_fixture.h"

namespace {

using namespace card_test;
using BlockWrite = CardCommandTest;
using tavik::sim::Fault;

// 32 hex characters for 16 bytes whose values all differ, so a byte-order error shows.
const QString kData = QStringLiteral("00112233445566778899AABBCCDDEEFF");
const Bytes kDataBytes = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77,
                          0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF};

void ChooseBlock(TForm1_MIfare1 &window, int sector, int block) {
  window.ComboBox_Sector->setCurrentIndex(sector);
  window.ComboBox_BlockNum->setCurrentIndex(block);
}

// The absolute block is sector × 4 + block: 5×4+2 = 22, 1×4+0 = 4, and 15×4+1 = 61.
TEST_F(BlockWrite, WritesTheChosenBlockOfTheSector) {
  const struct {
    int sector, block, absolute;
  } cases[] = {{5, 2, 22}, {1, 0, 4}, {15, 1, 61}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.absolute);
    ChooseBlock(window(), c.sector, c.block);
    // Blocks 0 to 2 each have one field, indexed by the block within the sector. The trailer's
    // text comes from other fields.
    QLineEdit *const fields[] = {window().Edit_Block0data, window().Edit_Block1data,
                                 window().Edit_Block2data};
    fields[c.block]->setText(kData);
    const Log log = Run(window().Action_SingleWritedata);

    // The write goes out only after the selection and the key-A authentication of the chosen
    // sector, and the beep follows it.
    EXPECT_EQ(log, Join({Selection(), {Authentication(c.sector), WriteOf(c.absolute, kDataBytes), Buzz()}}));
    EXPECT_EQ(BytesOf(reader().GetBlock(c.absolute)), kDataBytes);
    // A successful write leaves the field's text as typed.
    EXPECT_EQ(fields[c.block]->text(), kData);
    EXPECT_TRUE(dialogs.Calls().empty());
  }
}

TEST_F(BlockWrite, LowerCaseDataWritesTheSameBytes) {
  ChooseBlock(window(), 5, 2);
  window().Edit_Block2data->setText(kData.toLower());
  Press(window().Action_SingleWritedata);
  EXPECT_EQ(BytesOf(reader().GetBlock(22)), kDataBytes);
}

// Sector 2's trailer is absolute block 11 (2×4+3).
TEST_F(BlockWrite, TrailerIsWrittenOnlyAfterYes) {
  const struct {
    bool yes;
    std::vector<DialogCall> dialogs;
  } cases[] = {
      {false, {DialogCall::Confirmation(QStringLiteral("是否写块3??")), Info(QStringLiteral(" 不写块3"))}},
      {true, {DialogCall::Confirmation(QStringLiteral("是否写块3??")), Info(QStringLiteral("写块3"))}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.yes);
    ChooseBlock(window(), 2, 0);
    // The read fills the access field as well. Without it the joined trailer text is too short, as
    // TrailerBeforeAnyReadIsRefusedAfterTheConfirmation shows.
    Press(window().Action_GetCarddata);  // fills the trailer fields
    ChooseBlock(window(), 2, 3);
    window().Edit_Block3data05->setText(QStringLiteral("A0A1A2A3A4A5"));
    window().Edit_Block3data1015->setText(QStringLiteral("B0B1B2B3B4B5"));
    dialogs.Clear();
    dialogs.AnswerConfirmations({c.yes});
    const tavik::sim::Block before = reader().GetBlock(11);
    const Log log = Run(window().Action_SingleWritedata);

    EXPECT_EQ(dialogs.Calls(), c.dialogs);
    if (c.yes) {
      const Bytes trailer = {0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xFF, 0x07,
                             0x80, 0x69, 0xB0, 0xB1, 0xB2, 0xB3, 0xB4, 0xB5};
      EXPECT_EQ(log, Join({Selection(), {Authentication(2), WriteOf(11, trailer), Buzz()}}));
      EXPECT_EQ(BytesOf(reader().GetBlock(11)), trailer);
    } else {
      // After No, the authentication has still gone out, but nothing is written and there is no
      // beep.
      EXPECT_EQ(log, Join({Selection(), {Authentication(2)}}));
      EXPECT_EQ(reader().GetBlock(11), before);
    }
  }
}

// The card is selected and authenticated before the text is looked at.
TEST_F(BlockWrite, DataTextOfTheWrongLengthIsRefused) {
  // The cases are 31 characters, 33 characters, empty, and 32 characters of which the first takes
  // more than one byte.
  const struct {
    QString text;
  } cases[] = {{kData.left(31)}, {kData + QStringLiteral("0")}, {QString()},
               // 32 characters, but 33 bytes in the window's code page.
               {QStringLiteral("数") + kData.left(31)}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    ChooseBlock(window(), 5, 2);
    window().Edit_Block2data->setText(c.text);
    dialogs.Clear();
    const Log log = Run(window().Action_SingleWritedata);
    EXPECT_EQ(dialogs.Calls(), std::vector{Info(QStringLiteral("数据输入错误"))});
    // The text is checked only after selection and authentication, so both still appear in the
    // log.
    EXPECT_EQ(log, Join({Selection(), {Authentication(5)}}));
    // A refused text is left in the field unchanged.
    EXPECT_EQ(window().Edit_Block2data->text(), c.text);
  }
}

// Before any sector read the access field is empty: the joined trailer text
// is too short, which shows after the confirmation.
TEST_F(BlockWrite, TrailerBeforeAnyReadIsRefusedAfterTheConfirmation) {
  ChooseBlock(window(), 2, 3);
  window().Edit_Block3data05->setText(QStringLiteral("FFFFFFFFFFFF"));
  window().Edit_Block3data1015->setText(QStringLiteral("FFFFFFFFFFFF"));
  dialogs.AnswerConfirmations({true});
  const Log log = Run(window().Action_SingleWritedata);
  EXPECT_EQ(dialogs.Calls(), (std::vector{DialogCall::Confirmation(QStringLiteral("是否写块3??")),
                                          Info(QStringLiteral("写块3")), Info(QStringLiteral("数据输入错误"))}));
  EXPECT_EQ(log, Join({Selection(), {Authentication(2)}}));
}

TEST_F(BlockWrite, NonHexadecimalDataEndsInTheConversionErrorWithNothingWritten) {
  ChooseBlock(window(), 5, 2);
  // The pair at characters 16 and 17, "G8", fails to convert, and the expected message quotes it
  // with a leading $.
  window().Edit_Block2data->setText(QStringLiteral("0011223344556677G899AABBCCDDEEFF"));
  const tavik::sim::Block before = reader().GetBlock(22);
  const Log log = Run(window().Action_SingleWritedata);
  EXPECT_EQ(dialogs.Calls(), std::vector{ConversionFailed(QStringLiteral("$G8"))});
  EXPECT_EQ(log, Join({Selection(), {Authentication(5)}}));
  // The conversion error stops the command before any write command reaches the reader.
  EXPECT_EQ(reader().GetBlock(22), before);
}

TEST_F(BlockWrite, RefusedWriteIsReportedAndLeavesTheFields) {
  // Block 0 of sector 0 is the manufacturer block: the program sends it, the card refuses it.
  ChooseBlock(window(), 0, 0);
  // The write does reach the reader, and only the card's refusal produces the "写块错误" message.
  window().Edit_Block0data->setText(kData);
  const Log log = Run(window().Action_SingleWritedata);
  EXPECT_EQ(dialogs.Calls(), std::vector{Info(QStringLiteral("写块错误"))});
  EXPECT_EQ(log, Join({Selection(), {Authentication(0), WriteOf(0, kDataBytes)}}));
  EXPECT_EQ(window().Edit_Block0data->text(), kData);
}

TEST_F(BlockWrite, NoCardAndWrongKeyEndBeforeTheWrite) {
  window().Edit_Block0data->setText(kData);
  // With no card, the selection fails and the command ends with "无数据".
  reader().RemoveCard();
  Press(window().Action_SingleWritedata);
  EXPECT_EQ(dialogs.Calls(), std::vector{Info(QStringLiteral("无数据"))});

  reader().PutBackCard();
  dialogs.Clear();
  // 11 hex characters, one short of a 6-byte key, are refused after the selection and before any
  // authentication.
  window().Edit_KeysANum->setText(QStringLiteral("FFFFFFFFFFF"));
  EXPECT_EQ(Run(window().Action_SingleWritedata), Selection());
  EXPECT_EQ(dialogs.Calls(), std::vector{Info(QStringLiteral("密钥输入错误"))});

  dialogs.Clear();
  // A well-formed key that is not the card's makes the authentication fail.
  window().Edit_KeysANum->setText(QStringLiteral("A0A1A2A3A4A5"));
  Press(window().Action_SingleWritedata);
  EXPECT_EQ(dialogs.Calls(), std::vector{Info(QStringLiteral("密钥验证错误"))});
}

}  // namespace
