// Find Card: the reader's information, then the card selection sequence
// with the card's type, number and size.
#include <QLineEdit>

#include "MIfareIDDL_HEAD.h"
#include "card_command_fixture.h"

namespace {

using namespace card_test;
using FindCard = CardCommandTest;
using tavik::sim::Fault;

// The spaces only group the digits for reading. The window shows one unbroken hex string.
const QString kReaderInfoText = QStringLiteral("54415649 4B2D5349 4D20312E30").remove(QLatin1Char(' '));

// Placeholder values that show which card fields a failing command leaves alone.
void ShowOldCard(TForm1_MIfare1 &window) {
  window.Edit_CardNum->setText(QStringLiteral("OLDNUM"));
  window.Edit_CardType->setText(QStringLiteral("OLDTYPE"));
  window.Edit_CardSize->setText(QStringLiteral("OLDSIZE"));
}

TEST_F(FindCard, ShowsReaderAndCardAndBeepsAfterTheSelect) {
  const struct {
    Bytes uid;
    QString cardNumber;
  } cases[] = {
      {{0x12, 0x34, 0x56, 0x78}, QStringLiteral("78563412")},
      // The serial goes back to the reader in the order it came.
      {{0x1A, 0x2B, 0x3C, 0x4D}, QStringLiteral("4D3C2B1A")},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.cardNumber.toStdString());
    // Changes only the serial. The type and size bytes stay the demo card's, so those two
    // expectations do not change between cases.
    reader().SetUid({c.uid[0], c.uid[1], c.uid[2], c.uid[3]});
    const Log log = Run(window().Action_GetInfo);

    // Reader information first, then the selection, and the beep only after the select has
    // succeeded.
    EXPECT_EQ(log, Join({{{cmd::kGetInfo, {}}}, Selection(c.uid), {Buzz()}}));
    EXPECT_EQ(window().Edit_Readerinfo->text(), kReaderInfoText);
    EXPECT_EQ(window().Edit_CardType->text(), QStringLiteral("00000004"));  // type bytes 04 00
    // The number shows the serial bytes reversed: 12 34 56 78 gives "78563412".
    EXPECT_EQ(window().Edit_CardNum->text(), c.cardNumber);
    EXPECT_EQ(window().Edit_CardSize->text(), QStringLiteral("08000000"));  // size byte 08
    EXPECT_TRUE(dialogs.Calls().empty());
  }
}

TEST_F(FindCard, NoCardShowsReaderThenEmptiesOnlyTheCardNumber) {
  ShowOldCard(window());
  reader().RemoveCard();
  const Log log = Run(window().Action_GetInfo);

  // Without a card the command stops after the request, so no anticollision or select goes out.
  EXPECT_EQ(log, (Log{{cmd::kGetInfo, {}}, {cmd::kRequest, {0x00}}}));
  EXPECT_EQ(dialogs.Calls(), std::vector{Info(QStringLiteral("无卡数据"))});
  EXPECT_EQ(window().Edit_Readerinfo->text(), kReaderInfoText);
  // Of the card fields, only the number is cleared. The type and size keep their old text.
  EXPECT_TRUE(window().Edit_CardNum->text().isEmpty());
  EXPECT_EQ(window().Edit_CardType->text(), QStringLiteral("OLDTYPE"));
  EXPECT_EQ(window().Edit_CardSize->text(), QStringLiteral("OLDSIZE"));
}

// Two cards in the field: the anticollision fails silently, the select goes
// out with serial 0 and the reader refuses it.
TEST_F(FindCard, FailedAnticollisionSelectsWithZeroAndReportsTheSelect) {
  ShowOldCard(window());
  reader().SetField(tavik::sim::FieldScenario::kTwoCards);
  const Log log = Run(window().Action_GetInfo);

  // The failed anticollision leaves a zero serial, which still goes out in the select.
  EXPECT_EQ(log, (Log{{cmd::kGetInfo, {}},
                      {cmd::kRequest, {0x00}},
                      {cmd::kAntiColl, {0x00}},
                      {cmd::kSelect, {0, 0, 0, 0}}}));
  EXPECT_EQ(dialogs.Calls(), std::vector{Info(QStringLiteral("选择卡错误"))});
  // The type comes from the request, which succeeded, so it is updated. The number and size keep
  // their old text.
  EXPECT_EQ(window().Edit_CardType->text(), QStringLiteral("00000004"));
  EXPECT_EQ(window().Edit_CardNum->text(), QStringLiteral("OLDNUM"));
  EXPECT_EQ(window().Edit_CardSize->text(), QStringLiteral("OLDSIZE"));
}

TEST_F(FindCard, ReaderWithoutInformationEndsBeforeAnyCardStep) {
  ShowOldCard(window());
  window().Edit_Readerinfo->setText(QStringLiteral("OLDINFO"));
  // The fault applies only to the information command, with reply status 01.
  reader().SetFault(Fault::ReplyStatus(0x01).For(cmd::kGetInfo));
  const Log log = Run(window().Action_GetInfo);

  // The command ends with the information failure, so no request follows.
  EXPECT_EQ(log, (Log{{cmd::kGetInfo, {}}}));
  EXPECT_EQ(dialogs.Calls(), std::vector{DialogCall::Information(QStringLiteral("没有得到信息"),
                                                                  QStringLiteral("提示"))});
  // A failed information request leaves the information field as it was.
  EXPECT_EQ(window().Edit_Readerinfo->text(), QStringLiteral("OLDINFO"));
  EXPECT_EQ(window().Edit_CardNum->text(), QStringLiteral("OLDNUM"));
}

// The reader gone from the line: one message and nothing else.
TEST_F(FindCard, UnpluggedReaderShowsOneMessage) {
  // With the reader stopped, the library gets no reply. The result is the same single message as a
  // status fault, with no further dialogs.
  reader().Stop();
  Press(window().Action_GetInfo);
  EXPECT_EQ(dialogs.Calls(), std::vector{DialogCall::Information(QStringLiteral("没有得到信息"),
                                                                  QStringLiteral("提示"))});
}

}  // namespace
