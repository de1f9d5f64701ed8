// The real message boxes: icons, captions, buttons and answers, with Qt's
// Chinese translation loaded as the program loads it.
#include "message_box_dialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "chinese_translation.h"

namespace {

// What a message box showed: its icon, caption, text, button texts in box order, and the default
// button's text, which stays empty when the box has none.
struct SeenBox {
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QString caption;
  QString text;
  QStringList buttons;
  QString defaultButton;
};

// Waits for the modal box the dialog call opens, notes what it shows and
// answers it with `answer`.
SeenBox Face(const std::function<void()> &openBox,
             const std::function<void(QMessageBox *)> &answer) {
  SeenBox seen;
  // The dialog call blocks in the box's own event loop. A 10 ms timer still fires inside that
  // loop, so it is what finds the active modal box.
  QTimer poll;
  poll.setInterval(10);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    if (box == nullptr) return;
    // Stopping before answering keeps the timer from handling the same box again while it closes.
    poll.stop();
    seen.icon = box->icon();
    seen.caption = box->windowTitle();
    seen.text = box->text();
    for (QAbstractButton *button : box->buttons()) seen.buttons << button->text();
    if (box->defaultButton() != nullptr) seen.defaultButton = box->defaultButton()->text();
    answer(box);
  });
  poll.start();
  // Returns only after the answer has closed the box and the dialog call has come back.
  openBox();
  return seen;
}

class MessageBoxDialogsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Installed once for the suite, before any box is built, so the Ok button comes out in
    // Chinese. The application name set here is the caption the error box is expected to show.
    InstallChineseTranslation(*QCoreApplication::instance());
    QApplication::setApplicationName(QStringLiteral("Pelcard"));
  }
  QWidget parent;
  // Declared after parent, so the parent widget already exists when dialogs is constructed.
  MessageBoxDialogs dialogs{&parent};
};

TEST_F(MessageBoxDialogsTest, InformationHasTheIconCaptionAndAChineseOk) {
  const SeenBox seen = Face(
      [&] { dialogs.ShowInformation(QStringLiteral("打开端口失败"), QStringLiteral("提示")); },
      [](QMessageBox *box) { QTest::keyClick(box, Qt::Key_Return); });
  EXPECT_EQ(seen.icon, QMessageBox::Information);
  EXPECT_EQ(seen.caption, QStringLiteral("提示"));
  EXPECT_EQ(seen.text, QStringLiteral("打开端口失败"));
  EXPECT_EQ(seen.buttons, QStringList{QStringLiteral("确定")});
}

TEST_F(MessageBoxDialogsTest, ConfirmationIsYesByDefaultAndEscapeIsNo) {
  const struct {
    Qt::Key key;
    bool answer;
  } cases[] = {{Qt::Key_Return, true}, {Qt::Key_Escape, false}};
  for (const auto &c : cases) {
    // Starts at the opposite of the expected answer, so the check proves that Confirm set it.
    bool answer = !c.answer;
    const SeenBox seen = Face([&] { answer = dialogs.Confirm(QStringLiteral("是否关闭当前窗口?")); },
                              [&](QMessageBox *box) { QTest::keyClick(box, c.key); });
    EXPECT_EQ(answer, c.answer) << "key " << c.key;
    EXPECT_EQ(seen.icon, QMessageBox::Question);
    EXPECT_EQ(seen.caption, QStringLiteral("Confirm"));
    EXPECT_EQ(seen.text, QStringLiteral("是否关闭当前窗口?"));
    EXPECT_EQ(seen.buttons, (QStringList{QStringLiteral("&Yes"), QStringLiteral("&No")}));
    EXPECT_EQ(seen.defaultButton, QStringLiteral("&Yes"));
  }
}

TEST_F(MessageBoxDialogsTest, ClosingTheConfirmationAnswersNo) {
  bool answer = true;
  Face([&] { answer = dialogs.Confirm(QStringLiteral("是否写块3??")); },
       [](QMessageBox *box) { box->close(); });
  EXPECT_FALSE(answer);
}

TEST_F(MessageBoxDialogsTest, ErrorBoxHasTheApplicationTitle) {
  const SeenBox seen = Face(
      [&] { dialogs.ShowError(QStringLiteral("'$G1' is not a valid integer value")); },
      [](QMessageBox *box) { QTest::keyClick(box, Qt::Key_Return); });
  EXPECT_EQ(seen.icon, QMessageBox::Critical);
  EXPECT_EQ(seen.caption, QStringLiteral("Pelcard"));
  EXPECT_EQ(seen.text, QStringLiteral("'$G1' is not a valid integer value"));
  EXPECT_EQ(seen.buttons, QStringList{QStringLiteral("确定")});
}

}  // namespace
