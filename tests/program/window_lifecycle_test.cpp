// Closing the window, the Exit command and the help item.
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTextBlock>

#include "MIfareIDDL_HEAD.h"
#include "MIhelp.h"
#include "frame_protocol.h"
#include "pelcard_window_fixture.h"

namespace {

using WindowLifecycle = PelcardWindowTest;
// The question that both closing the window and the Exit command ask.
const QString kCloseQuestion = QStringLiteral("是否关闭当前窗口?");

TEST_F(WindowLifecycle, CloseAnsweredNoChangesNothing) {
  OpenPort(1);
  window().Edit_CardNum->setText(QStringLiteral("78563412"));
  reader().ClearLog();
  QSignalSpy closed(&window(), &TForm1_MIfare1::Closed);
  dialogs.AnswerConfirmations({false});

  // With the answer No, close() returns false, the port stays open and nothing is sent to the
  // reader.
  EXPECT_FALSE(window().close());

  EXPECT_EQ(dialogs.Calls(), std::vector{DialogCall::Confirmation(kCloseQuestion)});
  EXPECT_TRUE(window().isVisible());
  EXPECT_EQ(closed.count(), 0);
  EXPECT_TRUE(window().PortOpenState());
  EXPECT_EQ(window().Edit_CardNum->text(), QStringLiteral("78563412"));
  EXPECT_TRUE(reader().Log().empty());
  // A direct library call that returns 0 shows the port is still open after the refused close.
  EXPECT_EQ(OpenRf(), 0) << "the port should still be open";
}

// Yes ends the program even with the port open, and makes no library call:
// the system releases the port.
TEST_F(WindowLifecycle, CloseAnsweredYesEndsWithoutLibraryCalls) {
  OpenPort(1);
  reader().ClearLog();
  QSignalSpy closed(&window(), &TForm1_MIfare1::Closed);
  dialogs.AnswerConfirmations({true});

  EXPECT_TRUE(window().close());

  EXPECT_EQ(closed.count(), 1);
  EXPECT_FALSE(window().isVisible());
  EXPECT_TRUE(reader().Log().empty());
}

TEST_F(WindowLifecycle, ExitAnsweredNoLeavesThePortClosed) {
  OpenPort(1);
  reader().ClearLog();
  dialogs.AnswerConfirmations({false});

  // Exit closes the port whatever the answer: after No the port is closed, with no beep and no
  // command sent.
  Press(window().Action_close);

  EXPECT_EQ(dialogs.Calls(), std::vector{DialogCall::Confirmation(kCloseQuestion)});
  EXPECT_TRUE(window().isVisible());
  EXPECT_FALSE(window().PortOpenState());
  EXPECT_TRUE(window().RfOnState());
  EXPECT_TRUE(reader().Log().empty()) << "Exit neither beeps nor sends anything";
  EXPECT_NE(OpenRf(), 0) << "the port should be closed";
  // The status still names the port of the last open.
  EXPECT_EQ(window().PortStatusText(), QStringLiteral("端口状态：端口通讯打开COM1"));

  // After an idle pass the rules follow the closed port: Open Port is enabled, while Close Port
  // and Get Info are disabled.
  LetIdle();
  EXPECT_TRUE(window().Action_OpenComPort->isEnabled());
  EXPECT_FALSE(window().Action_CloseComPort->isEnabled());
  EXPECT_FALSE(window().Action_GetInfo->isEnabled());
  for (QWidget *field : window().CardInputFields()) EXPECT_TRUE(HasInactiveColour(field));

  // And the port can be opened again.
  OpenPort(1);
  EXPECT_TRUE(window().PortOpenState());
}

TEST_F(WindowLifecycle, ExitWithoutAnOpenPortStillAsks) {
  dialogs.AnswerConfirmations({true});
  QSignalSpy closed(&window(), &TForm1_MIfare1::Closed);
  Press(window().Action_close);
  EXPECT_EQ(closed.count(), 1);
  EXPECT_EQ(dialogs.Calls(), std::vector{DialogCall::Confirmation(kCloseQuestion)});
}

// Counts the visible top-level help forms, so a second help window would show up as 2.
int VisibleHelpWindows() {
  int count = 0;
  for (QWidget *widget : QApplication::topLevelWidgets())
    if (qobject_cast<TForm_Help *>(widget) != nullptr && widget->isVisible()) ++count;
  return count;
}

TEST_F(WindowLifecycle, HelpShownTwiceIsOneWindowWithTheInstructions) {
  ASSERT_NE(window().HelpForm(), nullptr);
  EXPECT_FALSE(window().HelpForm()->isVisible()) << "created hidden";

  // Triggering the item twice must reuse the one help form rather than open a second.
  window().N12->trigger();
  window().N12->trigger();

  EXPECT_EQ(VisibleHelpWindows(), 1);
  EXPECT_TRUE(window().HelpForm()->isVisible());
  // The memo must hold the full instructions, which the test checks through its block count.
  EXPECT_EQ(window().HelpForm()->Memo1->document()->blockCount(), 127);
  EXPECT_TRUE(window().HelpForm()->Memo1->isReadOnly());
  EXPECT_TRUE(window().isEnabled()) << "the help window is not modal";

  // Closing hides it; the item shows the same window again.
  TForm_Help *first = window().HelpForm();
  // close() only hides the form: the next trigger shows the same object again.
  first->close();
  EXPECT_EQ(VisibleHelpWindows(), 0);
  window().N12->trigger();
  EXPECT_EQ(window().HelpForm(), first);
  EXPECT_EQ(VisibleHelpWindows(), 1);
}

TEST_F(WindowLifecycle, HelpIsOfferedInEveryState) {
  // Help is checked after an idle pass, so the rules have run, both before and after a port open.
  LetIdle();
  EXPECT_TRUE(window().N12->isEnabled());
  OpenPort(1);
  LetIdle();
  EXPECT_TRUE(window().N12->isEnabled());
}

}  // namespace
