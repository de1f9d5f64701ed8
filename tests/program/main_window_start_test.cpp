// The main window right after start: its controls, texts, lists, colours
// and what it offers before the port is open.
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "field_colours.h"
#include "pelcard_window_fixture.h"
#include "text_limit_validator.h"

namespace {

// Picks the caption property by type: label text first, then group title, any button's text, menu
// title and action text. The fallback is not an empty string, so an object of another type cannot
// match the cases whose expected text is empty.
QString TextOf(const QObject *object) {
  if (auto *label = qobject_cast<const QLabel *>(object)) return label->text();
  if (auto *group = qobject_cast<const QGroupBox *>(object)) return group->title();
  if (auto *button = qobject_cast<const QAbstractButton *>(object)) return button->text();
  if (auto *menu = qobject_cast<const QMenu *>(object)) return menu->title();
  if (auto *action = qobject_cast<const QAction *>(object)) return action->text();
  return QStringLiteral("<no text>");
}

// Every item text of the list, in order.
QStringList Entries(const QComboBox *list) {
  QStringList entries;
  for (int i = 0; i < list->count(); ++i) entries << list->itemText(i);
  return entries;
}

// The decimal numbers from 0 to count - 1, so Numbers(3) gives "0", "1", "2".
QStringList Numbers(int count) {
  QStringList numbers;
  for (int n = 0; n < count; ++n) numbers << QString::number(n);
  return numbers;
}

using MainWindowStart = PelcardWindowTest;

TEST_F(MainWindowStart, IsAFixedWindowWithTheCaptionAndClientArea) {
  EXPECT_EQ(window().windowTitle(), QStringLiteral("Mifare I卡通用读写程序V1.1"));
  EXPECT_EQ(window().centralWidget()->size(), QSize(701, 522));
  // Equal minimum and maximum sizes mean the window cannot be resized.
  EXPECT_EQ(window().minimumSize(), window().maximumSize());
  const Qt::WindowFlags flags = window().windowFlags();
  EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
  EXPECT_TRUE(flags & Qt::WindowSystemMenuHint);
  // Only the close button and system menu are offered, with no minimize or maximize buttons.
  EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
  EXPECT_EQ(window().menuBar()->objectName(), QStringLiteral("MainMenu1"));
}

// Every group, label, radio button and menu with its exact text.
TEST_F(MainWindowStart, ShowsEveryFixedText) {
  const struct {
    const char *name;
    const char *text;
  } cases[] = {
      {"GroupBox1", "端口： "},
      {"Label1", "端口号：  "},
      {"GroupBox2", "卡片操作："},
      {"Label2", "扇区号："},
      {"Label3", "块 号：  "},
      {"GroupBox3", "请输入密钥："},
      {"RadioButton_keysA", "密钥A"},
      {"Label4", "密钥A："},
      {"RadioButton_keysB", "密钥B"},
      {"Label9", "密钥B："},
      {"GroupBox10", "当前读写器及操作的卡片信息："},
      {"Label10", "读写器信息："},
      {"Label16", "卡  号： "},
      {"Label17", "卡类型： "},
      {"Label18", "卡容量大小："},
      {"GroupBox4", "数据显示："},
      {"Label5", "数据块0 ："},
      {"Label6", "数据块1："},
      {"Label7", "数据块2："},
      {"Label8", "数据块3："},
      {"GroupBox6", "数据增减功能："},
      {"Label27", "扇区号："},
      {"Label28", "块号："},
      {"RadioButton_keysA2", "密钥A："},
      {"RadioButton_keysB2", "密钥B："},
      {"Label12", "生成固定格式写入值（十六进制）"},
      {"Label15", "请输入操作"},
      {"Label11", " 数据 ： "},
      {"Label14", "（十进制 ）   "},
      {"Label13", "数值范围+/-2147483647    "},
      {"GroupBox5", "密钥修改："},
      {"Label19", "新密钥A："},
      {"Label20", "新密钥B："},
      {"GroupBox7", ""},
      {"GroupBox8", ""},
      {"GroupBox9", ""},
      {"N1", "端口操作(&D)"},
      {"N6", "卡片操作(&K)  "},
      {"N11", "帮助(&H)"},
      {"N12", "帮助主题(&T)"},
  };
  // Each object is found by object name anywhere under the window. A missing one stops the test,
  // so the later cases do not run.
  for (const auto &c : cases) {
    const QObject *object = window().findChild<QObject *>(QString::fromLatin1(c.name));
    ASSERT_NE(object, nullptr) << c.name;
    // The expected texts are stored as UTF-8 and compared exactly, trailing spaces included.
    EXPECT_EQ(TextOf(object), QString::fromUtf8(c.text)) << c.name;
  }
}

// A button and a menu item of one command show the action's caption and
// press the same action.
TEST_F(MainWindowStart, BindsEveryButtonAndMenuItemToItsAction) {
  const struct {
    const char *action;
    const char *caption;
    const char *button;
    const char *menuItem;  // nullptr: button only
  } cases[] = {
      {"Action_OpenComPort", "打开端口(&O)", "Button1", "N2"},
      {"Action_CloseComPort", "关闭端口(&C)", "Button2", "N3"},
      {"Action_close", "退出(&Exit)", "Button8", "N4"},
      {"Action_CloseRF", "关闭射频(&Z)", "Button7", "N15"},
      {"Action_OpenRF", "打开射频(&S)", "Button6", "N14"},
      {"Action_GetInfo", "寻卡(&Getinfo)", "Button4", "N7"},
      {"Action_GetCarddata", "读取显示卡内容(&R)", "Button5", "N8"},
      {"Action_changkeys", "修改密钥(&M)", "Button9", nullptr},
      {"Action_SingleWritedata", "写 卡(&W)", "Button3", "N9"},
      {"Action_InitData", "初始化(&I)", "Button13", nullptr},
      {"Action_incdata", "加值(&A)", "Button11", nullptr},
      {"Action_decdate", "减值(&D)", "Button12", nullptr},
      {"Action_ReadCurrentdata", "读取当前值(&U)", "Button15", nullptr},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.action);
    // The action is looked up only among ActionList1's children, while the button and menu item
    // are looked up anywhere in the window.
    auto *action = window().ActionList1->findChild<QAction *>(QString::fromLatin1(c.action));
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->text(), QString::fromUtf8(c.caption));
    auto *button = window().findChild<QPushButton *>(QString::fromLatin1(c.button));
    ASSERT_NE(button, nullptr);
    // Button and menu item must show the action's own text, not merely a text equal to the
    // expected caption.
    EXPECT_EQ(button->text(), action->text());
    if (c.menuItem != nullptr) {
      auto *item = window().findChild<QAction *>(QString::fromLatin1(c.menuItem));
      ASSERT_NE(item, nullptr);
      EXPECT_EQ(item->text(), action->text());
    }
  }
  // Pressing the button runs the action: the open probe reaches the reader.
  window().Button1->click();
  EXPECT_TRUE(window().PortOpenState());
}

// The "&" of a caption still works on the button: Alt with the letter
// presses it, as long as the action is enabled. A button pressed by its
// mnemonic shows itself pressed for a moment before it clicks.
TEST_F(MainWindowStart, MnemonicPressesTheButton) {
  // Idling first lets the enabled states settle, so Close Port is disabled and Open Port is
  // enabled before any key is sent.
  LetIdle();
  window().activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
  auto pressAndWait = [this](Qt::Key key) {
    QTest::keyClick(window().windowHandle(), key, Qt::AltModifier);
    // Waits up to 25 idle rounds of about 20 ms each for the delayed click to open the port. For a
    // key that opens nothing the full wait runs, which gives a wrongly pressed button time to
    // reach the reader.
    for (int i = 0; i < 25 && !window().PortOpenState(); ++i) LetIdle();
  };
  pressAndWait(Qt::Key_C);  // Close Port: not offered yet
  // Nothing reached the reader, so Alt+C did not press the disabled Close Port button.
  EXPECT_TRUE(reader().Log().empty());
  pressAndWait(Qt::Key_O);  // Open Port
  // Alt+O opened the port, and the status names COM1, the only port the fixture maps to the
  // reader.
  EXPECT_TRUE(window().PortOpenState());
  EXPECT_EQ(window().PortStatusText(), QStringLiteral("端口状态：端口通讯打开COM1"));
}

TEST_F(MainWindowStart, MenusHoldTheirItemsInOrder) {
  // Lists the object names of a menu's actions, separators included, in display order.
  auto names = [](const QMenu *menu) {
    QStringList list;
    for (const QAction *item : menu->actions()) list << item->objectName();
    return list;
  };
  EXPECT_EQ(names(window().N1), (QStringList{"N2", "N3", "N5", "N14", "N15", "N10", "N4"}));
  EXPECT_EQ(names(window().N6), (QStringList{"N7", "N16", "N8", "N13", "N9"}));
  EXPECT_EQ(names(window().N11), QStringList{"N12"});
  // N5, N10, N16 and N13 in those lists are separators, not commands.
  for (const QAction *separator : {window().N5, window().N10, window().N16, window().N13})
    EXPECT_TRUE(separator->isSeparator());
}

TEST_F(MainWindowStart, FillsTheListsAndSelectsTheFirstEntries) {
  // Port entries carry a leading space: " AUTO" first, then " COM1" to " COM12", thirteen entries
  // in all.
  QStringList ports{QStringLiteral(" AUTO")};
  for (int n = 1; n <= 12; ++n) ports << QStringLiteral(" COM%1").arg(n);
  EXPECT_EQ(Entries(window().ComboBox_ComNum), ports);
  EXPECT_EQ(Entries(window().ComboBox_Sector), Numbers(16));
  EXPECT_EQ(Entries(window().ComboBox_BlockNum), Numbers(4));
  EXPECT_EQ(Entries(window().ComboBox_Sector_2), Numbers(16));
  EXPECT_EQ(Entries(window().ComboBox_BlockNum_2), Numbers(3));  // never the trailer
  // Every list starts on its first entry and accepts no typed text.
  for (QComboBox *list : {window().ComboBox_ComNum, window().ComboBox_Sector,
                          window().ComboBox_BlockNum, window().ComboBox_Sector_2,
                          window().ComboBox_BlockNum_2}) {
    EXPECT_EQ(list->currentIndex(), 0) << list->objectName().toStdString();
    EXPECT_FALSE(list->isEditable()) << list->objectName().toStdString();
  }
}

TEST_F(MainWindowStart, ShowsTheDefaultKeysAndEmptyFields) {
  // The five key fields start with the twelve-F default key; every other text field listed below
  // starts empty.
  for (QLineEdit *key : {window().Edit_KeysANum, window().Edit_keysBnum, window().Edit1_keya,
                         window().Edit1_Keyb, window().Edit_KeysatINCDEC})
    EXPECT_EQ(key->text(), QStringLiteral("FFFFFFFFFFFF")) << key->objectName().toStdString();
  for (QLineEdit *edit :
       {window().Edit_Readerinfo, window().Edit_CardNum, window().Edit_CardType,
        window().Edit_CardSize, window().Edit_Block0data, window().Edit_Block1data,
        window().Edit_Block2data, window().Edit_Block3data05, window().Edit_Block3data69,
        window().Edit_Block3data1015, window().Edit_getInitdata, window().Edit_UseData})
    EXPECT_TRUE(edit->text().isEmpty()) << edit->objectName().toStdString();
  EXPECT_EQ(window().PortStatusText(), QStringLiteral("端口状态："));
  // The first status panel is 200 wide, and the other three panels start with no text.
  EXPECT_EQ(window().StatusBar1Panels[0]->width(), 200);
  for (std::size_t i = 1; i < 4; ++i) EXPECT_TRUE(window().StatusBar1Panels[i]->text().isEmpty());
}

TEST_F(MainWindowStart, EditsLimitLengthCaseAndWriting) {
  // Limits are in bytes as MaxBytes reports them. That is 12 hex digits for a six-byte key, 32 for
  // a 16-byte block, 8 for the middle trailer field, and 10 for the amount.
  const struct {
    QLineEdit *edit;
    int maxBytes;  // 0: no limit
    bool upperCase;
    bool readOnly;
  } cases[] = {
      {window().Edit_KeysANum, 12, true, false},     {window().Edit_keysBnum, 12, true, false},
      {window().Edit1_keya, 12, true, false},        {window().Edit1_Keyb, 12, true, false},
      {window().Edit_KeysatINCDEC, 12, true, false}, {window().Edit_Block0data, 32, false, false},
      {window().Edit_Block1data, 32, false, false},  {window().Edit_Block2data, 32, false, false},
      {window().Edit_Block3data05, 12, false, false}, {window().Edit_Block3data69, 8, false, true},
      {window().Edit_Block3data1015, 12, false, false}, {window().Edit_getInitdata, 32, false, true},
      {window().Edit_UseData, 10, false, false},     {window().Edit_Readerinfo, 0, false, false},
      {window().Edit_CardNum, 0, false, false},      {window().Edit_CardType, 0, false, false},
      {window().Edit_CardSize, 0, false, false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.edit->objectName().toStdString());
    const TextLimitValidator *limit = TextLimit(c.edit);
    // A field without a TextLimitValidator counts as limit 0 with no upper-casing, which is what
    // the information fields expect.
    EXPECT_EQ(limit != nullptr ? limit->MaxBytes() : 0, c.maxBytes);
    EXPECT_EQ(limit != nullptr && limit->UpperCase(), c.upperCase);
    EXPECT_EQ(c.edit->isReadOnly(), c.readOnly);
  }
}

TEST_F(MainWindowStart, OnlyKeyAIsOfferedAsKeyType) {
  EXPECT_TRUE(window().RadioButton_keysA->isChecked());
  EXPECT_TRUE(window().RadioButton_keysA->isEnabled());
  EXPECT_FALSE(window().RadioButton_keysB->isEnabled());
  EXPECT_TRUE(window().RadioButton_keysA2->isChecked());
  EXPECT_FALSE(window().RadioButton_keysB2->isEnabled());
  // A click on a disabled radio button selects nothing.
  window().RadioButton_keysB->click();
  window().RadioButton_keysB2->click();
  EXPECT_FALSE(window().RadioButton_keysB->isChecked());
  EXPECT_FALSE(window().RadioButton_keysB2->isChecked());
}

TEST_F(MainWindowStart, CardFieldsStartInactiveAndInformationFieldsSilver) {
  // Every card input field uses the inactive colour at start; the four information fields are
  // silver and stay enabled.
  for (QWidget *field : window().CardInputFields())
    EXPECT_TRUE(HasInactiveColour(field)) << field->objectName().toStdString();
  for (QLineEdit *edit : {window().Edit_Readerinfo, window().Edit_CardNum,
                          window().Edit_CardType, window().Edit_CardSize}) {
    EXPECT_EQ(FieldColour(edit), SilverFieldColour());
    EXPECT_TRUE(edit->isEnabled());
  }
}

TEST_F(MainWindowStart, OffersOnlyOpenPortExitAndHelpOnceIdle) {
  LetIdle();
  const QList<QAction *> actions = window().ActionList1->findChildren<QAction *>();
  // The action list holds exactly 13 actions, and after idling only Open Port and Exit among them
  // are enabled.
  ASSERT_EQ(actions.size(), 13);
  for (const QAction *action : actions) {
    const bool expected = action == window().Action_OpenComPort || action == window().Action_close;
    EXPECT_EQ(action->isEnabled(), expected) << action->objectName().toStdString();
  }
  // Help and the port list stay available, while every card input field is disabled and keeps the
  // inactive colour.
  EXPECT_TRUE(window().N12->isEnabled());
  EXPECT_TRUE(window().ComboBox_ComNum->isEnabled());
  for (QWidget *field : window().CardInputFields()) {
    EXPECT_FALSE(field->isEnabled()) << field->objectName().toStdString();
    EXPECT_TRUE(HasInactiveColour(field)) << field->objectName().toStdString();
  }
  // Buttons and menu items follow their actions.
  EXPECT_TRUE(window().Button1->isEnabled());
  EXPECT_TRUE(window().N2->isEnabled());
  EXPECT_FALSE(window().Button2->isEnabled());
  EXPECT_FALSE(window().N3->isEnabled());
  // Button9 has no menu item; it follows Action_changkeys, which is disabled.
  EXPECT_FALSE(window().Button9->isEnabled());
}

}  // namespace
