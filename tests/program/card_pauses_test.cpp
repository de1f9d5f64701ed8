// The 80 ms pauses of the user-interface thread that the card commands make
// on success. Only lower bounds are asserted: a sleep never ends early,
// whereas a loaded machine may make any run longer.
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>

#include "card_command_fixture.h"

namespace {

using CardPauses = CardCommandTest;

TEST_F(CardPauses, SuccessfulRunsLastAtLeastTheirPauses) {
  window().Edit_Block1data->setText(QStringLiteral("00112233445566778899AABBCCDDEEFF"));
  window().ComboBox_BlockNum->setCurrentIndex(1);
  window().ComboBox_Sector->setCurrentIndex(1);
  window().ComboBox_Sector_2->setCurrentIndex(1);
  window().ComboBox_BlockNum_2->setCurrentIndex(2);
  const struct {
    QAction *TForm1_MIfare1::*action;
    const char *name;
    int pauses;
  } cases[] = {
      {&TForm1_MIfare1::Action_GetCarddata, "sector read", 1},
      {&TForm1_MIfare1::Action_SingleWritedata, "block write", 2},
      {&TForm1_MIfare1::Action_changkeys, "key change", 2},  // the read's and its own
      {&TForm1_MIfare1::Action_ReadCurrentdata, "value read", 3},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    dialogs.Clear();
    QElapsedTimer timer;
    timer.start();
    Press(window().*c.action);
    const qint64 elapsed = timer.elapsed();
    const bool quiet = dialogs.Calls().empty() ||
                       dialogs.Calls() == std::vector{card_test::Info(QStringLiteral("新密钥写入成功"))};
    EXPECT_TRUE(quiet) << "the run should succeed";
    EXPECT_GE(elapsed, 80 * c.pauses);
  }
}

}  // namespace
