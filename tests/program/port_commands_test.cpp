// Open Port, Close Port, RF On and RF Off against the virtual reader.
#include <QComboBox>
#include <QLineEdit>

#include "MIfareIDDL_HEAD.h"
#include "frame_protocol.h"
#include "pelcard_window_fixture.h"

namespace {

namespace cmd = tavik::protocol::cmd;
using Bytes = std::vector<std::uint8_t>;
using PortCommands = PelcardWindowTest;

// The text and caption of the single information box that a failed open shows. An open by number
// and a search expect the same pair.
const QString kOpenFailed = QStringLiteral("打开端口失败");
const QString kNotice = QStringLiteral("提示");

// True only when every card input field passes the colour test. An empty field list also gives
// true.
bool AllFields(const TForm1_MIfare1 &window, bool (*test)(const QWidget *)) {
  for (const QWidget *field : window.CardInputFields())
    if (!test(field)) return false;
  return true;
}

// Each case maps a reader to COMn and opens it. After the checks it closes the port and maps it to
// nothing again, so earlier ports are missing in later cases.
TEST_F(PortCommands, OpenByNumberOpensThatPortAndNamesIt) {
  const struct {
    int entry;  // COMn
  } cases[] = {{1}, {3}, {12}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.entry);
    MapToReader(c.entry);
    // Clearing the log leaves only what the open itself sent, which the exact two-command check
    // below relies on.
    reader().ClearLog();
    OpenPort(c.entry);

    EXPECT_EQ(window().PortStatusText(), QStringLiteral("端口状态：端口通讯打开COM%1").arg(c.entry));
    EXPECT_TRUE(window().PortOpenState());
    EXPECT_TRUE(window().RfOnState());
    EXPECT_EQ(window().AutoPortState(), 0);  // only a search sets it
    // The probe switched the field on, then the beep.
    EXPECT_EQ(Commands(), (Bytes{cmd::kOpenRf, cmd::kBuzzer}));
    EXPECT_TRUE(AllFields(window(), HasActiveColour));
    EXPECT_TRUE(dialogs.Calls().empty());

    // Closing before unmapping lets the next iteration start with the port closed.
    Press(window().Action_CloseComPort);
    MapToNothing(c.entry);
  }
}

// COM1 is missing and COM3 holds the reader, so the search has to pass over a missing port before
// it finds one. The search leaves AutoPortState at 2, where an open by number leaves it at 0.
TEST_F(PortCommands, SearchNamesThePortItFound) {
  MapToNothing(1);
  MapToReader(3);
  OpenPort(0);
  EXPECT_EQ(window().PortStatusText(), QStringLiteral("端口状态：端口通讯打开COM3"));
  EXPECT_EQ(window().AutoPortState(), 2);
  EXPECT_TRUE(window().PortOpenState());
  EXPECT_TRUE(window().RfOnState());
  EXPECT_EQ(reader().BeepCount(), 1);
}

TEST_F(PortCommands, FailedOpenShowsOneBoxAndChangesNothing) {
  MapToNothing(1);
  // Both routes must end in the same single box and leave the window's state, status and colours
  // as they were.
  for (int entry : {0, 1}) {  // search, and COM1
    SCOPED_TRACE(entry);
    dialogs.Clear();
    OpenPort(entry);
    EXPECT_EQ(dialogs.Calls(), std::vector{DialogCall::Information(kOpenFailed, kNotice)});
    EXPECT_FALSE(window().PortOpenState());
    EXPECT_FALSE(window().RfOnState());
    EXPECT_EQ(window().PortStatusText(), QStringLiteral("端口状态："));
    EXPECT_TRUE(AllFields(window(), HasInactiveColour));
  }
  // No open succeeded, so the reader never got a buzzer command.
  EXPECT_EQ(reader().BeepCount(), 0);
}

// A port that is there but whose reader does not answer the probe.
TEST_F(PortCommands, ReaderThatRefusesTheProbeFailsTheOpen) {
  // The reader stays mapped to COM1 but does not acknowledge the probe. The failure therefore
  // comes from the exchange, not from a missing device.
  reader().SetFault(tavik::sim::Fault::NoAck().Times(0));
  OpenPort(1);
  EXPECT_EQ(dialogs.Calls(), std::vector{DialogCall::Information(kOpenFailed, kNotice)});
  EXPECT_FALSE(window().PortOpenState());
}

TEST_F(PortCommands, CloseBeepsFirstThenEmptiesTheCardFields) {
  OpenPort(1);
  auto fill = [](QLineEdit *edit) { edit->setText(QStringLiteral("0123")); };
  // Every field is filled, so the checks after the close can tell which ones Close Port empties
  // and which it leaves alone.
  for (QLineEdit *edit : {window().Edit_Readerinfo, window().Edit_CardNum, window().Edit_CardType,
                          window().Edit_CardSize, window().Edit_Block0data,
                          window().Edit_Block1data, window().Edit_Block2data,
                          window().Edit_Block3data05, window().Edit_Block3data69,
                          window().Edit_Block3data1015, window().Edit_getInitdata,
                          window().Edit_UseData})
    fill(edit);
  window().Edit_KeysANum->setText(QStringLiteral("A0A1A2A3A4A5"));
  reader().ClearLog();

  Press(window().Action_CloseComPort);

  // The beep went out while the port was still open: it is the last thing
  // the reader heard.
  EXPECT_EQ(Commands(), Bytes{cmd::kBuzzer});
  // A direct library call that returns nonzero shows the library no longer holds the port open.
  EXPECT_NE(OpenRf(), 0) << "the port should be closed";
  EXPECT_EQ(window().PortStatusText(), QStringLiteral("端口状态：端口通讯已关闭"));
  EXPECT_FALSE(window().PortOpenState());
  EXPECT_TRUE(window().RfOnState()) << "a close leaves RfOn as it was";
  for (QLineEdit *edit : {window().Edit_Readerinfo, window().Edit_CardNum, window().Edit_CardType,
                          window().Edit_CardSize, window().Edit_Block0data,
                          window().Edit_Block1data, window().Edit_Block2data,
                          window().Edit_Block3data05, window().Edit_Block3data69,
                          window().Edit_Block3data1015})
    EXPECT_TRUE(edit->text().isEmpty()) << edit->objectName().toStdString();
  // These two fields and the key field keep their text; only the ten card fields were emptied.
  EXPECT_EQ(window().Edit_getInitdata->text(), QStringLiteral("0123"));
  EXPECT_EQ(window().Edit_UseData->text(), QStringLiteral("0123"));
  EXPECT_EQ(window().Edit_KeysANum->text(), QStringLiteral("A0A1A2A3A4A5"));
  EXPECT_TRUE(AllFields(window(), HasInactiveColour));
  EXPECT_TRUE(dialogs.Calls().empty());
}

// The port went away under the window (here: closed behind its back), so
// the close fails: no message, nothing emptied, the fields turn inactive
// for a moment and active again at the next idle moment.
TEST_F(PortCommands, FailedCloseKeepsEverythingAndFieldsComeBack) {
  OpenPort(1);
  window().Edit_CardNum->setText(QStringLiteral("78563412"));
  LetIdle();
  // The port is closed through the library behind the window's back, so the window still believes
  // it is open. The ASSERT stops the test if this close itself fails.
  ASSERT_EQ(CloseComPort(), 0);
  const int beepsBefore = reader().BeepCount();

  Press(window().Action_CloseComPort);

  EXPECT_TRUE(dialogs.Calls().empty());
  EXPECT_EQ(reader().BeepCount(), beepsBefore) << "the beep had no port to go to";
  EXPECT_TRUE(window().PortOpenState());
  EXPECT_EQ(window().PortStatusText(), QStringLiteral("端口状态：端口通讯打开COM1"));
  EXPECT_EQ(window().Edit_CardNum->text(), QStringLiteral("78563412"));
  // Right after the failed close, the fields show the inactive colour even though the window still
  // reports the port as open.
  EXPECT_TRUE(AllFields(window(), HasInactiveColour));

  // The next idle pass applies the rules to the state the window still holds, which brings the
  // fields and Close Port back.
  LetIdle();
  EXPECT_TRUE(AllFields(window(), HasActiveColour));
  for (const QWidget *field : window().CardInputFields()) EXPECT_TRUE(field->isEnabled());
  EXPECT_TRUE(window().Action_CloseComPort->isEnabled());
}

TEST_F(PortCommands, RfOffAndOnSwitchTheFieldAndBeep) {
  OpenPort(1);
  reader().ClearLog();
  Press(window().Action_CloseRF);
  EXPECT_FALSE(window().RfOnState());
  EXPECT_FALSE(reader().RfOn());
  Press(window().Action_OpenRF);
  EXPECT_TRUE(window().RfOnState());
  EXPECT_TRUE(reader().RfOn());
  // Each successful switch is followed by a beep, so the reader hears four commands in this order.
  EXPECT_EQ(Commands(), (Bytes{cmd::kCloseRf, cmd::kBuzzer, cmd::kOpenRf, cmd::kBuzzer}));
  EXPECT_TRUE(dialogs.Calls().empty());
}

TEST_F(PortCommands, RfCommandsTheReaderRefusesChangeNothing) {
  OpenPort(1);
  LetIdle();
  // The fault covers only the RF-off command. RF On is unaffected until its own fault is set
  // below.
  reader().SetFault(tavik::sim::Fault::ReplyStatus(0x01).For(cmd::kCloseRf));
  const int beeps = reader().BeepCount();
  Press(window().Action_CloseRF);
  EXPECT_TRUE(window().RfOnState());
  LetIdle();
  // After the refused RF Off the rules still see the field on: RF Off stays enabled and RF On
  // stays disabled.
  EXPECT_TRUE(window().Action_CloseRF->isEnabled());
  EXPECT_FALSE(window().Action_OpenRF->isEnabled());

  Press(window().Action_CloseRF);  // the fault was for one exchange
  ASSERT_FALSE(window().RfOnState());
  reader().SetFault(tavik::sim::Fault::ReplyStatus(0x01).For(cmd::kOpenRf));
  Press(window().Action_OpenRF);
  EXPECT_FALSE(window().RfOnState());
  LetIdle();
  EXPECT_TRUE(window().Action_OpenRF->isEnabled());
  // The refused RF On leaves the field off, so Get Info stays disabled.
  EXPECT_FALSE(window().Action_GetInfo->isEnabled());

  EXPECT_EQ(reader().BeepCount(), beeps + 1) << "only the RF off that worked beeps";
  EXPECT_TRUE(dialogs.Calls().empty());
}

// A port open switches the field on, so a new open after RF Off and Close
// Port starts with the field on again.
TEST_F(PortCommands, OpenAfterRfOffAndCloseHasTheFieldOn) {
  // The field is switched off and the port closed. The second open's probe must switch the field
  // on again, both in the window and in the reader.
  OpenPort(1);
  Press(window().Action_CloseRF);
  Press(window().Action_CloseComPort);
  ASSERT_FALSE(window().RfOnState());
  OpenPort(1);
  EXPECT_TRUE(window().RfOnState());
  EXPECT_TRUE(reader().RfOn());
}

}  // namespace
