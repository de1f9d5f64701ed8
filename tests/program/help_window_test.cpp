/*
 * Tests the help window. The instruction text is checked by line count, by a SHA-256 over all
 * lines and by sample lines with their blanks. The memo must refuse every keyboard edit but allow
 * selecting and copying. Caption, fixed size, colours, fonts and scroll bars are compared with
 * fixed values. The lifecycle tests parent the window to a shown main window and hold it through a
 * QPointer, so a close that destroyed it would show up as a null pointer.
 */
#include "MIhelp.h"

#include <QApplication>
#include <QClipboard>
#include <QCryptographicHash>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>

#include <gtest/gtest.h>

namespace {

// SHA-256 of the 127 instruction lines in UTF-8, joined by line feeds.
constexpr char kTextSha256[] = "7e995a62d984dc2fb63adec9a4388644db3bd55aed7a5907fd9d3ef149475be1";
// The hash and the indexed line checks both depend on exactly this many lines.
constexpr int kLineCount = 127;

// Each QTextBlock is one line of the memo, so empty lines and blanks at line ends come back
// unchanged.
QStringList MemoLines(const TForm_Help& help) {
  QStringList lines;
  for (QTextBlock block = help.Memo1->document()->begin(); block.isValid(); block = block.next()) {
    lines << block.text();
  }
  return lines;
}

// Counts top-level help windows that are visible; hidden or destroyed ones are not counted.
int VisibleHelpWindows() {
  int count = 0;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (qobject_cast<TForm_Help*>(widget) != nullptr && widget->isVisible()) ++count;
  }
  return count;
}

TEST(HelpWindowText, IsTheInstructionsLineForLine) {
  TForm_Help help;
  const QStringList lines = MemoLines(help);
  ASSERT_EQ(lines.size(), kLineCount);
  // The hash covers the UTF-8 bytes, so any changed character, blank or line break changes it.
  EXPECT_EQ(QCryptographicHash::hash(lines.join(QLatin1Char('\n')).toUtf8(), QCryptographicHash::Sha256).toHex(),
            QByteArray(kTextSha256));
}

// Blanks at either end of a line are part of the text.
TEST(HelpWindowText, KeepsBlanksAtLineEnds) {
  TForm_Help help;
  const QStringList lines = MemoLines(help);
  // Stops before indexing, since a short text would make lines[c.number - 1] read past the end.
  ASSERT_EQ(lines.size(), kLineCount);
  const struct {
    int number;
    const char* text;
  } cases[] = {
      {1, "  关于MIfareI通用读写程序V1.1"},
      {5, " 操作说明 ："},
      {6, "  "},
      {30, "     （或使用ALT+C组合键；或在菜单栏的端口操作中点击关闭端口） "},
      {33, "   "},
      {38, "       点击打开射频按钮  "},
      {60, "         "},
      {93, "+/-2147483647 ；"},
      {110, "               操作失败弹出一个失败信息提示。 "},
      {124, " 注意：本软件运行的当前目录下必须有TavikMifare32.dll文件，软件才能工作。"},
      {125, ""},
      {127, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(lines[c.number - 1], QString::fromUtf8(c.text)) << "line " << c.number;
  }
}

TEST(HelpWindowText, TypingPastingAndDeletingChangeNothing) {
  TForm_Help help;
  // The window must be shown and exposed before key clicks can reach the memo.
  help.ShowInFront();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&help));
  help.Memo1->setFocus();
  const QString before = help.Memo1->toPlainText();
  // Gives Ctrl+V something to paste, so a memo that accepted pasting would change.
  QApplication::clipboard()->setText(QStringLiteral("pasted"));

  QTest::keyClicks(help.Memo1, QStringLiteral("typed text"));
  QTest::keyClick(help.Memo1, Qt::Key_Return);
  QTest::keyClick(help.Memo1, Qt::Key_V, Qt::ControlModifier);
  QTest::keyClick(help.Memo1, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(help.Memo1, Qt::Key_Delete);
  QTest::keyClick(help.Memo1, Qt::Key_Backspace);
  // Typing, Return, paste, select-all with Delete, Backspace and cut together cover the keyboard's
  // ways of changing the text.
  QTest::keyClick(help.Memo1, Qt::Key_X, Qt::ControlModifier);

  EXPECT_TRUE(help.Memo1->isReadOnly());
  EXPECT_EQ(help.Memo1->toPlainText(), before);
}

TEST(HelpWindowText, CanBeSelectedAndCopied) {
  TForm_Help help;
  help.ShowInFront();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&help));
  help.Memo1->setFocus();
  // Emptied so the later comparison shows what this test copied and not an earlier clipboard.
  QApplication::clipboard()->clear();

  // From the keyboard alone: the first line, then everything.
  QTest::keyClick(help.Memo1, Qt::Key_Home, Qt::ControlModifier);
  // Ctrl+Home goes to the start and Shift+End selects to the end of that line, so the copy is just
  // the first line with its leading blanks.
  QTest::keyClick(help.Memo1, Qt::Key_End, Qt::ShiftModifier);
  QTest::keyClick(help.Memo1, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("  关于MIfareI通用读写程序V1.1"));

  QTest::keyClick(help.Memo1, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(help.Memo1, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text(), help.Memo1->toPlainText());
}

TEST(HelpWindowLook, CaptionSizeBorderColoursAndFonts) {
  TForm_Help help;
  help.ShowInFront();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&help));

  EXPECT_EQ(help.windowTitle(), QStringLiteral("帮助主题"));
  EXPECT_EQ(help.size(), QSize(602, 381));
  // Equal minimum and maximum sizes fix the window at 602 by 381.
  EXPECT_EQ(help.minimumSize(), help.maximumSize()) << "the border must not be resizable";
  const Qt::WindowFlags flags = help.windowFlags();
  EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
  EXPECT_TRUE(flags.testFlag(Qt::WindowSystemMenuHint));
  EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
  EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));

  EXPECT_EQ(help.palette().color(QPalette::Window), QColor(192, 192, 192));
  EXPECT_EQ(help.Memo1->palette().color(QPalette::Base), QColor(48, 207, 84));
  EXPECT_EQ(help.font().pointSize(), 8);
  EXPECT_EQ(help.Memo1->font().pixelSize(), 16);

  EXPECT_EQ(help.Memo1->geometry(), help.rect()) << "the memo fills the client area";
  EXPECT_EQ(help.Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_EQ(help.Memo1->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  // A maximum above zero means the text overflows, so the always-on scroll bar has something to
  // scroll.
  EXPECT_GT(help.Memo1->verticalScrollBar()->maximum(), 0) << "the text is longer than the window";
}

class HelpWindowLifecycle : public ::testing::Test {
 protected:
  // The main window owns the help window and deletes it with itself; the QPointer turns null if it
  // is deleted sooner.
  void SetUp() override {
    mainWindow.resize(400, 300);
    mainWindow.show();
    help = new TForm_Help(&mainWindow);
  }
  QWidget mainWindow;
  QPointer<TForm_Help> help;
};

TEST_F(HelpWindowLifecycle, StartsHiddenAsItsOwnWindow) {
  EXPECT_FALSE(help->isVisible());
  // Despite its parent, the help window is a separate top-level window, not a child inside the
  // main window.
  EXPECT_TRUE(help->isWindow());
  EXPECT_EQ(VisibleHelpWindows(), 0);
}

TEST_F(HelpWindowLifecycle, ShowingTwiceLeavesOneWindow) {
  help->ShowInFront();
  help->ShowInFront();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(help.data()));

  EXPECT_EQ(VisibleHelpWindows(), 1);
  EXPECT_TRUE(mainWindow.isVisible());
  EXPECT_TRUE(mainWindow.isEnabled()) << "the main window stays usable";
  // No modal widget is active, so the help window does not block the main window.
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(HelpWindowLifecycle, ClosingHidesAndTheSameWindowComesBack) {
  help->ShowInFront();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(help.data()));
  help->Memo1->verticalScrollBar()->setValue(0);
  const QString text = help->Memo1->toPlainText();

  EXPECT_TRUE(help->close());
  // Runs pending deferred deletions now, so a deleteLater caused by closing would already have
  // nulled the QPointer.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_FALSE(help.isNull()) << "closing must not destroy the window";
  EXPECT_FALSE(help->isVisible());
  EXPECT_TRUE(mainWindow.isVisible()) << "closing help leaves the main window alone";

  help->ShowInFront();
  EXPECT_TRUE(help->isVisible());
  EXPECT_EQ(VisibleHelpWindows(), 1);
  // The same object comes back with its text intact.
  EXPECT_EQ(help->Memo1->toPlainText(), text);
}

}  // namespace
