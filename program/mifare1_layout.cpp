// The controls of the main window and where they lie: a fixed client area
// of 701 x 522 with a port and card column on the left and the information,
// data, value and key change groups on the right.
#include <QApplication>
#include <QComboBox>
#include <QFont>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>

#include "action_binder.h"
#include "field_colours.h"
#include "mifare1.h"
#include "text_limit_validator.h"

namespace {

// These are the fixed client size that both CreateControls and FixWindowSize use.
constexpr int kClientWidth = 701;
constexpr int kClientHeight = 522;
// Labels, edits, lists and radio buttons all share the row height. Only push buttons are taller.
constexpr int kRowHeight = 22;
constexpr int kButtonHeight = 26;

// Every control is positioned by absolute pixel geometry inside its parent, with no layout. Moving
// or resizing one never shifts any other.
template <typename Widget>
Widget *Place(Widget *widget, const char *name, int x, int y, int width, int height) {
  widget->setObjectName(QString::fromLatin1(name));
  widget->setGeometry(x, y, width, height);
  return widget;
}

QFrame *NewPanel(QWidget *parent, const char *name, int x, int y, int width, int height) {
  auto *panel = Place(new QFrame(parent), name, x, y, width, height);
  panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  return panel;
}

QGroupBox *NewGroup(QWidget *parent, const char *name, const QString &caption, int x, int y,
                    int width, int height) {
  return Place(new QGroupBox(caption, parent), name, x, y, width, height);
}

// A width of -1 or 0 uses the label's sizeHint when it is created, so trailing blanks in a caption
// make the label wider.
QLabel *NewLabel(QWidget *parent, const char *name, const QString &text, int x, int y,
                 int width = -1) {
  auto *label = new QLabel(text, parent);
  const int w = width > 0 ? width : label->sizeHint().width();
  return Place(label, name, x, y, w, kRowHeight);
}

// maxBytes 0: no limit.
QLineEdit *NewEdit(QWidget *parent, const char *name, int x, int y, int width, int maxBytes,
                   bool upperCase = false) {
  // LimitText is only installed when there is a limit or upper-casing is wanted. For example,
  // Edit_Readerinfo with maxBytes 0 and no upper case stays a plain edit.
  auto *edit = Place(new QLineEdit(parent), name, x, y, width, kRowHeight);
  if (maxBytes > 0 || upperCase) LimitText(edit, maxBytes, upperCase);
  return edit;
}

QLineEdit *NewKeyEdit(QWidget *parent, const char *name, int x, int y, int width) {
  // Twelve upper-cased characters allow exactly six key bytes written as hexadecimal.
  auto *edit = NewEdit(parent, name, x, y, width, 12, true);
  edit->setText(QStringLiteral("FFFFFFFFFFFF"));  // the factory transport key
  return edit;
}

// Lists are list-only: the user picks an entry and cannot type.
QComboBox *NewList(QWidget *parent, const char *name, int x, int y, int width) {
  // No entries are added here, so currentIndex reads -1 until the list is filled.
  auto *list = Place(new QComboBox(parent), name, x, y, width, kRowHeight);
  list->setEditable(false);
  return list;
}

QPushButton *NewButton(QWidget *parent, const char *name, QAction *action, int x, int y,
                       int width) {
  auto *button = Place(new QPushButton(parent), name, x, y, width, kButtonHeight);
  // This keeps the button from ever becoming the default button that Enter presses.
  button->setAutoDefault(false);
  BindToAction(button, action);
  return button;
}

// The checked and enabled states are fixed here. No availability rule changes them later.
QRadioButton *NewRadio(QWidget *parent, const char *name, const QString &text, int x, int y,
                       int width, bool checked, bool enabled) {
  auto *radio = Place(new QRadioButton(text, parent), name, x, y, width, kRowHeight);
  radio->setChecked(checked);
  radio->setEnabled(enabled);
  return radio;
}

// A captionless group box a few pixels high: a horizontal divider.
QGroupBox *NewDivider(QWidget *parent, const char *name, int x, int y, int width) {
  // The height is 4 pixels, so only the group frame's top line shows.
  return NewGroup(parent, name, QString(), x, y, width, 4);
}

}  // namespace

void TForm1_MIfare1::CreateControls() {
  setWindowTitle(QStringLiteral("Mifare I卡通用读写程序V1.1"));
  // The title bar has the system menu and the close box only.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  // All the pixel geometry below is laid out for this 12-pixel font.
  QFont windowFont(QStringLiteral("MS Sans Serif"));
  windowFont.setPixelSize(12);
  setFont(windowFont);

  // Panel1 has no parent at first. setCentralWidget then takes ownership, and the fixed size keeps
  // it at exactly the client area.
  Panel1 = NewPanel(nullptr, "Panel1", 0, 0, kClientWidth, kClientHeight);
  Panel1->setFixedSize(kClientWidth, kClientHeight);
  setCentralWidget(Panel1);
  // The columns are 2 to 170 and 171 to 699 of the 701-pixel width, each 518 high starting at y 2.
  Panel2 = NewPanel(Panel1, "Panel2", 2, 2, 168, 518);
  Panel3 = NewPanel(Panel1, "Panel3", 171, 2, 528, 518);

  // Left column: port, card operation, key entry.
  GroupBox1 = NewGroup(Panel2, "GroupBox1", QStringLiteral("端口： "), 4, 4, 160, 188);
  Label1 = NewLabel(GroupBox1, "Label1", QStringLiteral("端口号：  "), 8, 22);
  ComboBox_ComNum = NewList(GroupBox1, "ComboBox_ComNum", 72, 22, 80);
  Button1 = NewButton(GroupBox1, "Button1", Action_OpenComPort, 8, 52, 144);
  Button2 = NewButton(GroupBox1, "Button2", Action_CloseComPort, 8, 82, 144);
  // The divider separates the port buttons from the RF buttons.
  GroupBox9 = NewDivider(GroupBox1, "GroupBox9", 4, 116, 152);
  Button6 = NewButton(GroupBox1, "Button6", Action_OpenRF, 8, 126, 144);
  Button7 = NewButton(GroupBox1, "Button7", Action_CloseRF, 8, 156, 144);

  GroupBox2 = NewGroup(Panel2, "GroupBox2", QStringLiteral("卡片操作："), 4, 196, 160, 318);
  Label2 = NewLabel(GroupBox2, "Label2", QStringLiteral("扇区号："), 8, 22);
  ComboBox_Sector = NewList(GroupBox2, "ComboBox_Sector", 72, 22, 80);
  Label3 = NewLabel(GroupBox2, "Label3", QStringLiteral("块 号：  "), 8, 50);
  ComboBox_BlockNum = NewList(GroupBox2, "ComboBox_BlockNum", 72, 50, 80);
  Button4 = NewButton(GroupBox2, "Button4", Action_GetInfo, 8, 80, 144);
  Button5 = NewButton(GroupBox2, "Button5", Action_GetCarddata, 8, 110, 144);
  Button3 = NewButton(GroupBox2, "Button3", Action_SingleWritedata, 8, 140, 144);
  // The divider sits at 196 + 174 = 370 in Panel2, just above where GroupBox3 begins at 384.
  GroupBox8 = NewDivider(GroupBox2, "GroupBox8", 4, 174, 152);

  // Lies over the lower part of the card operation group's frame.
  GroupBox3 = NewGroup(Panel2, "GroupBox3", QStringLiteral("请输入密钥："), 4, 384, 160, 130);
  RadioButton_keysA = NewRadio(GroupBox3, "RadioButton_keysA", QStringLiteral("密钥A"), 8, 20,
                               140, true, true);
  Label4 = NewLabel(GroupBox3, "Label4", QStringLiteral("密钥A："), 8, 44);
  Edit_KeysANum = NewKeyEdit(GroupBox3, "Edit_KeysANum", 58, 44, 94);
  // Nothing enables key B: key A stays the selected key type.
  RadioButton_keysB = NewRadio(GroupBox3, "RadioButton_keysB", QStringLiteral("密钥B"), 8, 72,
                               140, false, false);
  Label9 = NewLabel(GroupBox3, "Label9", QStringLiteral("密钥B："), 8, 96);
  Edit_keysBnum = NewKeyEdit(GroupBox3, "Edit_keysBnum", 58, 96, 94);
  // GroupBox3 covers y 384 to 514, which is also the bottom of GroupBox2. Raising it keeps the key
  // group drawn over that frame.
  GroupBox3->raise();

  // Right column: reader and card information.
  GroupBox10 = NewGroup(Panel3, "GroupBox10", QStringLiteral("当前读写器及操作的卡片信息："), 4,
                        4, 520, 80);
  Label10 = NewLabel(GroupBox10, "Label10", QStringLiteral("读写器信息："), 8, 22);
  // These four fields take no length limit, since the find-card command writes into them.
  Edit_Readerinfo = NewEdit(GroupBox10, "Edit_Readerinfo", 84, 22, 260, 0);
  Label16 = NewLabel(GroupBox10, "Label16", QStringLiteral("卡  号： "), 8, 50);
  Edit_CardNum = NewEdit(GroupBox10, "Edit_CardNum", 60, 50, 90, 0);
  Label17 = NewLabel(GroupBox10, "Label17", QStringLiteral("卡类型： "), 164, 50);
  Edit_CardType = NewEdit(GroupBox10, "Edit_CardType", 218, 50, 90, 0);
  Label18 = NewLabel(GroupBox10, "Label18", QStringLiteral("卡容量大小："), 324, 50);
  Edit_CardSize = NewEdit(GroupBox10, "Edit_CardSize", 402, 50, 90, 0);
  // Silver for good: no rule enables, disables or recolours them.
  for (QLineEdit *edit : {Edit_Readerinfo, Edit_CardNum, Edit_CardType, Edit_CardSize})
    SetFieldColour(edit, SilverFieldColour());

  // Data display: blocks 0 to 2, and the trailer as key A, access bytes, key B.
  GroupBox4 = NewGroup(Panel3, "GroupBox4", QStringLiteral("数据显示："), 4, 88, 520, 132);
  Label5 = NewLabel(GroupBox4, "Label5", QStringLiteral("数据块0 ："), 8, 20);
  // Thirty-two hexadecimal characters make one 16-byte block.
  Edit_Block0data = NewEdit(GroupBox4, "Edit_Block0data", 84, 20, 320, 32);
  Label6 = NewLabel(GroupBox4, "Label6", QStringLiteral("数据块1："), 8, 46);
  Edit_Block1data = NewEdit(GroupBox4, "Edit_Block1data", 84, 46, 320, 32);
  Label7 = NewLabel(GroupBox4, "Label7", QStringLiteral("数据块2："), 8, 72);
  Edit_Block2data = NewEdit(GroupBox4, "Edit_Block2data", 84, 72, 320, 32);
  Label8 = NewLabel(GroupBox4, "Label8", QStringLiteral("数据块3："), 8, 98);
  // The trailer is split into 12 + 8 + 12 characters, which is 6 + 4 + 6 bytes and 32 in all, the
  // same as a data block.
  Edit_Block3data05 = NewEdit(GroupBox4, "Edit_Block3data05", 84, 98, 124, 12);
  Edit_Block3data69 = NewEdit(GroupBox4, "Edit_Block3data69", 212, 98, 88, 8);
  // The access bytes cannot be typed. A block 3 write joins whatever this field holds between the
  // two keys.
  Edit_Block3data69->setReadOnly(true);
  Edit_Block3data1015 = NewEdit(GroupBox4, "Edit_Block3data1015", 304, 98, 124, 12);

  // Value operations.
  GroupBox6 = NewGroup(Panel3, "GroupBox6", QStringLiteral("数据增减功能："), 4, 224, 360, 264);
  Label27 = NewLabel(GroupBox6, "Label27", QStringLiteral("扇区号："), 8, 22);
  // The value group has its own sector and block lists, independent of the card group's lists.
  ComboBox_Sector_2 = NewList(GroupBox6, "ComboBox_Sector_2", 62, 22, 64);
  Label28 = NewLabel(GroupBox6, "Label28", QStringLiteral("块号："), 144, 22);
  ComboBox_BlockNum_2 = NewList(GroupBox6, "ComboBox_BlockNum_2", 186, 22, 64);
  RadioButton_keysA2 = NewRadio(GroupBox6, "RadioButton_keysA2", QStringLiteral("密钥A："), 8, 54,
                                76, true, true);
  RadioButton_keysB2 = NewRadio(GroupBox6, "RadioButton_keysB2", QStringLiteral("密钥B："), 86,
                                54, 76, false, false);
  // This one field serves as the key text for both key type buttons.
  Edit_KeysatINCDEC = NewKeyEdit(GroupBox6, "Edit_KeysatINCDEC", 166, 54, 120);
  Label12 = NewLabel(GroupBox6, "Label12", QStringLiteral("生成固定格式写入值（十六进制）"), 8, 86);
  // This field is read-only: the value commands fill it with the bytes they write or read.
  Edit_getInitdata = NewEdit(GroupBox6, "Edit_getInitdata", 8, 108, 320, 32);
  Edit_getInitdata->setReadOnly(true);
  Label15 = NewLabel(GroupBox6, "Label15", QStringLiteral("请输入操作"), 8, 142);
  Label11 = NewLabel(GroupBox6, "Label11", QStringLiteral(" 数据 ： "), 72, 142);
  // Ten characters is the digit count of 2147483647.
  Edit_UseData = NewEdit(GroupBox6, "Edit_UseData", 130, 142, 110, 10);
  Label14 = NewLabel(GroupBox6, "Label14", QStringLiteral("（十进制 ）   "), 8, 166);
  Label13 = NewLabel(GroupBox6, "Label13", QStringLiteral("数值范围+/-2147483647    "), 130, 166);
  // The buttons start at x 8, 92, 176 and 260, each 80 wide with a 4-pixel gap. The last one is 92
  // wide and ends at 352 inside the 360-pixel group.
  Button13 = NewButton(GroupBox6, "Button13", Action_InitData, 8, 222, 80);
  Button11 = NewButton(GroupBox6, "Button11", Action_incdata, 92, 222, 80);
  Button12 = NewButton(GroupBox6, "Button12", Action_decdate, 176, 222, 80);
  Button15 = NewButton(GroupBox6, "Button15", Action_ReadCurrentdata, 260, 222, 92);

  // Key change.
  GroupBox5 = NewGroup(Panel3, "GroupBox5", QStringLiteral("密钥修改："), 368, 224, 156, 170);
  Label19 = NewLabel(GroupBox5, "Label19", QStringLiteral("新密钥A："), 8, 20);
  Edit1_keya = NewKeyEdit(GroupBox5, "Edit1_keya", 8, 44, 140);
  Label20 = NewLabel(GroupBox5, "Label20", QStringLiteral("新密钥B："), 8, 72);
  Edit1_Keyb = NewKeyEdit(GroupBox5, "Edit1_Keyb", 8, 96, 140);
  Button9 = NewButton(GroupBox5, "Button9", Action_changkeys, 8, 132, 140);

  // This captionless frame exists only to hold the exit button.
  GroupBox7 = NewGroup(Panel3, "GroupBox7", QString(), 368, 398, 156, 90);
  Button8 = NewButton(GroupBox7, "Button8", Action_close, 8, 32, 140);

  // Status bar along the bottom of the right column; only the first panel,
  // the port status, is ever written.
  StatusBar1 = Place(new QStatusBar(Panel3), "StatusBar1", 2, 492, 524, 24);
  StatusBar1->setSizeGripEnabled(false);
  // StatusBar1Panels can have at most four entries, because each panel takes its width from this
  // array.
  const int panelWidths[] = {200, 100, 220, 50};
  for (std::size_t i = 0; i < StatusBar1Panels.size(); ++i) {
    auto *panel = new QLabel(StatusBar1);
    panel->setObjectName(QStringLiteral("StatusBar1Panel%1").arg(i));
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setFixedWidth(panelWidths[i]);
    StatusBar1->addWidget(panel);
    StatusBar1Panels[i] = panel;
  }
  StatusBar1Panels[0]->setText(QStringLiteral("端口状态："));
}

// The menu bar's sizeHint depends on its menus, so this must run after CreateMenu. For example, a
// 21-pixel bar gives a 701 x 543 window.
void TForm1_MIfare1::FixWindowSize() {
  // The client area plus the menu bar on top; the user cannot resize it.
  setFixedSize(kClientWidth, kClientHeight + menuBar()->sizeHint().height());
}
