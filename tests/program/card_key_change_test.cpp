// Key change: the sector read first (through its button), then the two new
// keys are checked and the sector trailer is written.
#include <QComboBox>
#include <QLineEdit>

#include "card_command_fixture.h"

namespace {

using namespace card_test;
using KeyChange = CardCommandTest;

const Bytes kKeyA = {0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5};
const Bytes kKeyB = {0xB0, 0xB1, 0xB2, 0xB3, 0xB4, 0xB5};

Log SectorReadOf(int sector, const Bytes &key = kTransportKey) {
  const int first = sector * 4;
  return Join({Selection(),
               {Authentication(sector, key), ReadOf(first), ReadOf(first + 1), ReadOf(first + 2),
                ReadOf(first + 3), LedOff(), Buzz(), LedOn()}});
}

Bytes Trailer(const Bytes &keyA, const Bytes &keyB) {
  Bytes trailer = keyA;
  trailer.insert(trailer.end(), {0xFF, 0x07, 0x80, 0x69});
  trailer.insert(trailer.end(), keyB.begin(), keyB.end());
  return trailer;
}

TEST_F(KeyChange, WritesNewKeysThatTheNextReadUses) {
  window().ComboBox_Sector->setCurrentIndex(3);
  window().Edit1_keya->setText(QStringLiteral("A0A1A2A3A4A5"));
  window().Edit1_Keyb->setText(QStringLiteral("b0b1b2b3b4b5"));  // either case
  const Log log = Run(window().Action_changkeys);

  EXPECT_EQ(log, Join({SectorReadOf(3), {WriteOf(15, Trailer(kKeyA, kKeyB)), Buzz()}}));
  EXPECT_EQ(dialogs.Calls(), std::vector{Info(QStringLiteral("新密钥写入成功"))});
  EXPECT_EQ(BytesOf(reader().GetBlock(15)), Trailer(kKeyA, kKeyB));
  EXPECT_EQ(window().Edit_KeysANum->text(), QStringLiteral("FFFFFFFFFFFF")) << "the old key stays";

  // The old key no longer opens the sector; the new one does.
  dialogs.Clear();
  Press(window().Action_GetCarddata);
  EXPECT_EQ(dialogs.Calls(), std::vector{Info(QStringLiteral("密钥验证错误"))});
  dialogs.Clear();
  window().Edit_KeysANum->setText(QStringLiteral("A0A1A2A3A4A5"));
  EXPECT_EQ(Run(window().Action_GetCarddata), SectorReadOf(3, kKeyA));
  EXPECT_TRUE(dialogs.Calls().empty());
  EXPECT_EQ(window().Edit_Block3data1015->text(), QStringLiteral("B0B1B2B3B4B5"));
}

TEST_F(KeyChange, TransportKeysGiveTheFactoryTrailer) {
  window().ComboBox_Sector->setCurrentIndex(1);
  Press(window().Action_changkeys);
  EXPECT_EQ(dialogs.Calls(), std::vector{Info(QStringLiteral("新密钥写入成功"))});
  EXPECT_EQ(BytesOf(reader().GetBlock(7)), Trailer(kTransportKey, kTransportKey));
}

// The read runs and shows its results first; then the first wrong key is
// reported and nothing is written.
TEST_F(KeyChange, WrongNewKeyIsRefusedAfterTheRead) {
  const struct {
    QString keyA, keyB, message;
  } cases[] = {
      {QStringLiteral("A0A1A2A3A4A"), QStringLiteral("G"), QStringLiteral("密钥A输入错误")},
      {QStringLiteral("A0A1A2A3A4AG"), QStringLiteral("G"), QStringLiteral("密钥A输入错误")},
      {QString(), QStringLiteral("G"), QStringLiteral("密钥A输入错误")},
      {QStringLiteral("A0A1A2A3A4A5"), QStringLiteral("B0B1B2B3B4B"), QStringLiteral("密钥B输入错误")},
      {QStringLiteral("A0A1A2A3A4A5"), QStringLiteral("B0B1B2B3B4BG"), QStringLiteral("密钥B输入错误")},
      {QStringLiteral("A0A1A2A3A4A5"), QString(), QStringLiteral("密钥B输入错误")},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE((c.keyA + QLatin1Char('/') + c.keyB).toStdString());
    window().ComboBox_Sector->setCurrentIndex(3);
    window().Edit_Block0data->clear();
    window().Edit1_keya->setText(c.keyA);
    window().Edit1_Keyb->setText(c.keyB);
    dialogs.Clear();
    const Log log = Run(window().Action_changkeys);
    EXPECT_EQ(log, SectorReadOf(3));
    EXPECT_EQ(dialogs.Calls(), std::vector{Info(c.message)});
    EXPECT_EQ(window().Edit_Block0data->text(), HexOf(reader().GetBlock(12)));
    EXPECT_EQ(BytesOf(reader().GetBlock(15)), Trailer(kTransportKey, kTransportKey));
  }
}

// A blank at the end passes the check, which trims, but not the conversion.
TEST_F(KeyChange, NewKeyWithATrailingBlankEndsInTheConversionError) {
  window().Edit1_keya->setText(QStringLiteral("A0A1A2A3A4A "));
  const Log log = Run(window().Action_changkeys);
  EXPECT_EQ(log, SectorReadOf(0));
  EXPECT_EQ(dialogs.Calls(), std::vector{ConversionFailed(QStringLiteral("$A "))});
}

// A conversion error inside the read ends the key change too: no pause,
// no key checks, no write; the error is shown once.
TEST_F(KeyChange, ConversionErrorInTheReadEndsTheKeyChange) {
  window().Edit_KeysANum->setText(QStringLiteral("FFFFFFFFFFFG"));
  window().Edit1_keya->setText(QStringLiteral("bad"));
  const Log log = Run(window().Action_changkeys);
  EXPECT_EQ(log, Selection());
  EXPECT_EQ(dialogs.Calls(), std::vector{ConversionFailed(QStringLiteral("$FG"))});
}

// The outcome of the read is not looked at: after a failed authentication
// the keys are still sent, and the card refuses them.
TEST_F(KeyChange, FailedReadIsFollowedByTheWriteWhichTheCardRefuses) {
  window().ComboBox_Sector->setCurrentIndex(3);
  window().Edit_KeysANum->setText(QStringLiteral("A0A1A2A3A4A5"));
  const Log log = Run(window().Action_changkeys);
  EXPECT_EQ(log, Join({Selection(),
                       {Authentication(3, kKeyA), WriteOf(15, Trailer(kTransportKey, kTransportKey))}}));
  EXPECT_EQ(dialogs.Calls(),
            (std::vector{Info(QStringLiteral("密钥验证错误")), Info(QStringLiteral("新密钥写入错误"))}));
  EXPECT_EQ(BytesOf(reader().GetBlock(15)), Trailer(kTransportKey, kTransportKey));
}

TEST_F(KeyChange, NoCardShowsTheReadsMessageThenTheWriteError) {
  reader().RemoveCard();
  Press(window().Action_changkeys);
  EXPECT_EQ(dialogs.Calls(), (std::vector{Info(QStringLiteral("无数据")), Info(QStringLiteral("新密钥写入错误"))}));
}

}  // namespace
