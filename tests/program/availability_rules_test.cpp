// The availability rules: what the window offers in each state of
// (PortOpen, RfOn), reached through the real commands, and how the rules
// behave at idle time.
#include <QAbstractEventDispatcher>
#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QEventLoop>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "pelcard_window_fixture.h"

namespace {

using AvailabilityRules = PelcardWindowTest;

struct State {
  bool portOpen;
  bool rfOn;
};

std::vector<QAction *> CardCommands(const TForm1_MIfare1 &w) {
  return {w.Action_GetInfo, w.Action_GetCarddata, w.Action_SingleWritedata, w.Action_changkeys,
          w.Action_InitData, w.Action_incdata, w.Action_decdate, w.Action_ReadCurrentdata};
}

TEST_F(AvailabilityRules, EachStateOffersItsCommands) {
  const State states[] = {{false, false}, {false, true}, {true, false}, {true, true}};
  for (const State state : states) {
    SCOPED_TRACE(testing::Message() << "PortOpen " << state.portOpen << ", RfOn " << state.rfOn);
    // A fresh start for each state.
    TearDown();
    SetUp();
    // Through the commands a user would press; closing leaves RfOn as it is.
    if (state.portOpen || state.rfOn) {
      OpenPort(1);
      if (!state.rfOn) Press(window().Action_CloseRF);
      if (!state.portOpen) Press(window().Action_CloseComPort);
    }
    ASSERT_EQ(window().PortOpenState(), state.portOpen);
    ASSERT_EQ(window().RfOnState(), state.rfOn);
    LetIdle();

    const bool ready = state.portOpen && state.rfOn;
    EXPECT_EQ(window().Action_OpenComPort->isEnabled(), !state.portOpen);
    EXPECT_EQ(window().Action_CloseComPort->isEnabled(), state.portOpen);
    EXPECT_EQ(window().Action_OpenRF->isEnabled(), state.portOpen && !state.rfOn);
    EXPECT_EQ(window().Action_CloseRF->isEnabled(), ready);
    for (QAction *command : CardCommands(window()))
      EXPECT_EQ(command->isEnabled(), ready) << command->objectName().toStdString();
    for (QWidget *field : window().CardInputFields()) {
      EXPECT_EQ(field->isEnabled(), ready) << field->objectName().toStdString();
      EXPECT_TRUE(ready ? HasActiveColour(field) : HasInactiveColour(field))
          << field->objectName().toStdString();
    }
    EXPECT_TRUE(window().Action_close->isEnabled());
    EXPECT_TRUE(window().N12->isEnabled());
    EXPECT_TRUE(window().ComboBox_ComNum->isEnabled());
    // The read-only access bytes field is enabled and coloured like the rest.
    EXPECT_TRUE(window().Edit_Block3data69->isReadOnly());
  }
}

// A disabled command does not run, whoever presses it.
TEST_F(AvailabilityRules, DisabledCommandsDoNotRun) {
  LetIdle();
  reader().ClearLog();
  Press(window().Action_CloseComPort);
  Press(window().Action_OpenRF);
  Press(window().Action_CloseRF);
  EXPECT_TRUE(reader().Log().empty());
  EXPECT_EQ(window().PortStatusText(), QStringLiteral("端口状态："));

  OpenPort(1);
  reader().ClearLog();
  OpenPort(1);  // a second open is not offered while the port is open
  EXPECT_TRUE(reader().Log().empty());
  EXPECT_TRUE(dialogs.Calls().empty());
}

// The rules run before a command even when the loop has not been idle: a
// command pressed right after another sees the new state.
TEST_F(AvailabilityRules, RulesRunBeforeEveryCommand) {
  OpenPort(1);
  Press(window().Action_CloseRF);  // no idle moment in between
  EXPECT_FALSE(window().RfOnState());
  Press(window().Action_OpenRF);
  EXPECT_TRUE(window().RfOnState());
}

// The port list is free while the port is open; the choice counts at the
// next open.
TEST_F(AvailabilityRules, PortListChangesWhileOpenTakeEffectAtTheNextOpen) {
  OpenPort(1);
  window().ComboBox_ComNum->setCurrentIndex(5);
  EXPECT_EQ(window().PortStatusText(), QStringLiteral("端口状态：端口通讯打开COM1"));
  Press(window().Action_CloseComPort);
  MapToReader(5);
  Press(window().Action_OpenComPort);
  EXPECT_EQ(window().PortStatusText(), QStringLiteral("端口状态：端口通讯打开COM5"));
}

// Counts the changes a control is told about.
class ChangeCounter : public QObject {
 public:
  int changes = 0;

 protected:
  bool eventFilter(QObject *, QEvent *event) override {
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::EnabledChange)
      ++changes;
    return false;
  }
};

TEST_F(AvailabilityRules, SettledRulesChangeNothing) {
  OpenPort(1);
  window().UpdateActions();
  ChangeCounter counter;
  for (QWidget *field : window().CardInputFields()) field->installEventFilter(&counter);
  for (QPushButton *button : window().findChildren<QPushButton *>()) button->installEventFilter(&counter);
  int actionChanges = 0;
  for (QAction *action : window().ActionList1->findChildren<QAction *>())
    QObject::connect(action, &QAction::changed, &counter, [&actionChanges] { ++actionChanges; });

  window().UpdateActions();
  LetIdle();
  LetIdle();
  EXPECT_EQ(counter.changes, 0);
  EXPECT_EQ(actionChanges, 0);

  // A real change is seen once.
  Press(window().Action_CloseRF);
  LetIdle();
  EXPECT_GT(counter.changes, 0);
  const int afterChange = counter.changes;
  LetIdle();
  EXPECT_EQ(counter.changes, afterChange);
}

// With nothing to do the event loop waits instead of spinning: the rules
// run a handful of times, not thousands.
TEST_F(AvailabilityRules, IdleWindowDoesNotSpin) {
  LetIdle();
  int blocks = 0;
  QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock,
                   &window(), [&blocks] { ++blocks; });
  QEventLoop loop;
  QTimer::singleShot(300, &loop, &QEventLoop::quit);
  loop.exec();
  EXPECT_LT(blocks, 30);
}

// A dialog of a running command spins an event loop of its own; the rules
// wait until the command has ended, so Exit answered No changes the
// enabling only afterwards.
TEST_F(AvailabilityRules, RulesWaitWhileACommandShowsADialog) {
  OpenPort(1);
  LetIdle();
  bool openPortOfferedDuringDialog = true;
  dialogs.WhileOpen([this, &openPortOfferedDuringDialog] {
    LetIdle();
    openPortOfferedDuringDialog = window().Action_OpenComPort->isEnabled();
  });
  dialogs.AnswerConfirmations({false});
  Press(window().Action_close);
  EXPECT_FALSE(openPortOfferedDuringDialog);
  LetIdle();
  EXPECT_TRUE(window().Action_OpenComPort->isEnabled());
}

}  // namespace
