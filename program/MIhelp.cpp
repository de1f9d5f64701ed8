/*
 * Builds the help window: a fixed-size, silver top-level form whose whole client area is one
 * read-only text box, filled in the constructor from HelpLines joined with newlines. The form and
 * the text box each get their own font and background colour from the constants below, and
 * ShowInFront shows the window and brings it forward.
 */
#include "MIhelp.h"

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {

// Window title, set once in the constructor.
const QString kCaption = QStringLiteral("帮助主题");
// Background of the form, applied through the palette's Window role.
const QColor kFormColour(192, 192, 192);  // silver
// Background of the text area, set through the palette's Base role, the role a text box fills its
// page with.
const QColor kMemoColour(48, 207, 84);
// Client size in pixels; setFixedSize makes it both minimum and maximum, so the user cannot resize
// the window.
constexpr int kClientWidth = 602;
constexpr int kClientHeight = 381;
const QString kFontFamily = QStringLiteral("MS Sans Serif");
// The form font is sized in points, which scale with screen resolution, while the text box font is
// sized in pixels, which do not.
constexpr int kFormPointSize = 8;
constexpr int kMemoPixelSize = 16;

}  // namespace

// Qt::Window makes the form a top-level window even with a parent; CustomizeWindowHint drops the
// default title-bar buttons, so only those asked for here appear. Memo1 has this as parent, so Qt
// deletes it with the form.
TForm_Help::TForm_Help(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      Memo1(new QPlainTextEdit(this)) {
  // The object names let code and style sheets find the form and text box by name.
  setObjectName(QStringLiteral("Form_Help"));
  setWindowTitle(kCaption);
  setFixedSize(kClientWidth, kClientHeight);
  QFont formFont(kFontFamily);
  formFont.setPointSize(kFormPointSize);
  // Child widgets inherit this font unless they set their own, as Memo1 does below.
  setFont(formFont);
  QPalette formPalette = palette();
  formPalette.setColor(QPalette::Window, kFormColour);
  setPalette(formPalette);
  // Needed so the widget fills its background with the palette's Window colour before painting.
  setAutoFillBackground(true);

  Memo1->setObjectName(QStringLiteral("Memo1"));
  QFont memoFont(kFontFamily);
  memoFont.setPixelSize(kMemoPixelSize);
  Memo1->setFont(memoFont);
  QPalette memoPalette = Memo1->palette();
  memoPalette.setColor(QPalette::Base, kMemoColour);
  Memo1->setPalette(memoPalette);
  // Lines wrap at the box width by default, so a horizontal scroll bar is never needed; the
  // vertical one stays visible even when the text fits.
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Each list entry becomes one line of the text; entries that are empty or hold only spaces give
  // blank lines.
  Memo1->setPlainText(HelpLines().join(QLatin1Char('\n')));
  Memo1->setReadOnly(true);
  // Read-only still lets the user select and copy, with mouse or keyboard.
  Memo1->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);

  // Passing this sets the layout on the form; zero margins let the text box fill the whole client
  // area.
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(Memo1);
}

// show alone leaves an already visible window where it is in the stacking order, so raise lifts it
// above its siblings and activateWindow gives it keyboard focus; the window manager may still
// refuse the activation.
void TForm_Help::ShowInFront() {
  show();
  raise();
  activateWindow();
}

// Builds a new list on each call. The three empty entries at the end each add a newline once
// joined, so a join of "x" and three empty entries gives x followed by three line breaks.
QStringList TForm_Help::HelpLines() {
  return {
    QStringLiteral("  关于MIfareI通用读写程序V1.1"),
    QStringLiteral("  本软件是MIfareI卡通用读写程序。"),
    QStringLiteral("  可以读写MIfareI卡数据块数据内容；密钥修改；钱包操作 等功能；"),
    QStringLiteral(""),
    QStringLiteral(" 操作说明 ："),
    QStringLiteral("  "),
    QStringLiteral("  （1） 打开端口、关闭端口操作："),
    QStringLiteral("      a： 打开端口"),
    QStringLiteral("      在端口号选择框中选择读写器所在的端口号，"),
    QStringLiteral("      点击打开端口按钮"),
    QStringLiteral("     （或使用ALT+O组合键；或在菜单栏的端口操作中点击打开端口），"),
    QStringLiteral("      当端口打开成功读写器会蜂鸣一声表示端口打开即可进行通讯；"),
    QStringLiteral("      当端口打开失败会弹出一个失败信息提示。"),
    QStringLiteral(""),
    QStringLiteral("      若在端口号选择框中选中AUTO ，程序会自动搜索读写器端口 ，"),
    QStringLiteral("      点击打开端口按钮，"),
    QStringLiteral("     （或使用ALT+O组合键；或在菜单栏的端口操作中点击打开端口），"),
    QStringLiteral("      当端口打开成功读写器会蜂鸣一声表示端口打开即可进行通讯；"),
    QStringLiteral("      当端口打开失败会弹出一个失败信息提示。"),
    QStringLiteral(""),
    QStringLiteral("      b： 关闭端口"),
    QStringLiteral("      在端口号选择框中选择读写器所在的端口号，"),
    QStringLiteral("      点击G关闭端口按钮"),
    QStringLiteral("     （或使用ALT+C组合键；或在菜单栏的端口操作中点击关闭端口），"),
    QStringLiteral("      当端口关闭成功读写器会蜂鸣一声；"),
    QStringLiteral("      当端口关闭失败会弹出一个失败信息提示。"),
    QStringLiteral(""),
    QStringLiteral("      若在端口号选择框中选中AUTO  ，程序会自动搜索读写器端口 ，"),
    QStringLiteral("      点击关闭端口按钮，"),
    QStringLiteral("     （或使用ALT+C组合键；或在菜单栏的端口操作中点击关闭端口） "),
    QStringLiteral("      当端口关闭成功读写器会蜂鸣一声；"),
    QStringLiteral("      当端口关闭失败会弹出一个失败信息提示。"),
    QStringLiteral("   "),
    QStringLiteral("   注意：端口打开与关闭的状态在软件底部端口状态栏显示 。"),
    QStringLiteral(""),
    QStringLiteral("  （2）打开射频、关闭射频操作"),
    QStringLiteral("       a：打开射频"),
    QStringLiteral("       点击打开射频按钮  "),
    QStringLiteral("      （或使用ALT+S组合键；或在菜单栏的端口操作中点击打开射频）"),
    QStringLiteral("       当打开射频成功读写器会蜂鸣一声；"),
    QStringLiteral("       当打开射频失败会弹出一个失败信息提示。"),
    QStringLiteral("       b：关闭射频"),
    QStringLiteral("       点击关闭射频按钮  "),
    QStringLiteral("      （或使用ALT+Z组合键；或在菜单栏的端口操作中点击关闭射频）"),
    QStringLiteral("       当关闭射频成功读写器会蜂鸣一声；"),
    QStringLiteral("       当关闭射频失败会弹出一个失败信息提示。"),
    QStringLiteral("   "),
    QStringLiteral("   注意：对卡进行数据操作时射频必须是打开的。"),
    QStringLiteral("         打开端口时已经打开射频。"),
    QStringLiteral(""),
    QStringLiteral("  （3）读写功能操作： "),
    QStringLiteral("      a：寻卡操作"),
    QStringLiteral("       点击寻卡按钮，"),
    QStringLiteral("      （或使用ALT+G组合键；或在菜单栏的卡片操作中点击寻卡），"),
    QStringLiteral("       即可读取读写器的信息并获得当前读写范围内是否有卡；"),
    QStringLiteral("       读写器的信息显示在读写器信息框中，"),
    QStringLiteral("       卡的信息包括卡号、卡类型、卡容量。"),
    QStringLiteral("       操作成功读写器会蜂鸣一声，"),
    QStringLiteral("       操作失败会弹出一个失败信息提示。"),
    QStringLiteral("         "),
    QStringLiteral("       b： 读取卡数据操作"),
    QStringLiteral("        输入正确的密钥A ，"),
    QStringLiteral("       在卡片操作栏中扇区号下拉框中选择扇区号，"),
    QStringLiteral("       点击 读取显示卡内容按钮，"),
    QStringLiteral("      （或使用ALT+R组合键；或在菜单栏的卡片操作中点击读取显示卡卡内容）"),
    QStringLiteral("       即读出选择的扇区号内的数据 ，读出的数据显示在数据显示栏数据块中。"),
    QStringLiteral("       操作成功读写器会蜂鸣一声，"),
    QStringLiteral("       操作失败会弹出一个失败信息提示。"),
    QStringLiteral("      "),
    QStringLiteral("       c： 写卡操作"),
    QStringLiteral("       输入正确的密钥A ，"),
    QStringLiteral("       在卡片操作栏中选择要写的扇区号和块号，"),
    QStringLiteral("       在数据显示栏中的数据块号（对应选择的块号）内写上要写入卡的内容，"),
    QStringLiteral("       点击 写卡按钮，"),
    QStringLiteral("      （或使用ALT+W组合键；或在菜单栏的卡片操作中点击写卡）"),
    QStringLiteral("       操作成功读写器会蜂鸣一声，"),
    QStringLiteral("       操作失败会弹出一个失败信息提示。"),
    QStringLiteral("       "),
    QStringLiteral("   "),
    QStringLiteral("   （4） 修改密钥操作："),
    QStringLiteral("       输入正确的密钥A ，"),
    QStringLiteral("      "),
    QStringLiteral("       在卡片操作栏中扇区号下拉框中选择要修改密码的扇区号，"),
    QStringLiteral("       在密钥设置框中输入正确的新密钥，"),
    QStringLiteral("       点击修改密钥按钮 ，"),
    QStringLiteral("       操作成功读写器会蜂鸣一声，"),
    QStringLiteral("       操作失败会弹出一个失败信息提示 "),
    QStringLiteral(""),
    QStringLiteral("   （5）  钱包功能操作："),
    QStringLiteral("      在数据增减功能框中，输入正确密钥A ；"),
    QStringLiteral("      在数据增减功能框中，选择扇区号 和数据块号；"),
    QStringLiteral("      在数据增减功能框中，在输入数据栏中输入数据（十进制） 数值范围"),
    QStringLiteral("+/-2147483647 ；"),
    QStringLiteral("     "),
    QStringLiteral("      必须先初始化选择的数据块内数据 ，才可进行数据值的加减操作；"),
    QStringLiteral("      操作步骤： 1，初始化"),
    QStringLiteral("               输入正确密钥A ；"),
    QStringLiteral("               选择扇区号 和数据块号；"),
    QStringLiteral("               在输入数据栏中输入初始化数据；"),
    QStringLiteral("               点击初始化按钮，"),
    QStringLiteral("               操作成功会蜂鸣一声 并弹出一个成功信息提示，"),
    QStringLiteral("               操作失败弹出一个失败信息提示。"),
    QStringLiteral(""),
    QStringLiteral("               2，加值/减值操作"),
    QStringLiteral("               输入正确密钥A ；"),
    QStringLiteral("               选择扇区号 和数据块号；（必须是对已经初始化的数据块号）"),
    QStringLiteral("               在输入数据栏中输入加值/减值数据；"),
    QStringLiteral("               点击加值/减值按钮，"),
    QStringLiteral("               操作成功会蜂鸣一声 并弹出一个成功信息提示，"),
    QStringLiteral("               操作失败弹出一个失败信息提示。 "),
    QStringLiteral("              （注意加值/减值操作必须是对已经初始化的数据块）"),
    QStringLiteral(""),
    QStringLiteral("               3，读取当前值操作"),
    QStringLiteral("               输入正确密钥A ；"),
    QStringLiteral("               选择扇区号 和数据块号；（必须是对已经初始化的数据块号）"),
    QStringLiteral("               点击读取当前值按钮，"),
    QStringLiteral("               操作成功会蜂鸣一声 并弹出一个成功信息提示，"),
    QStringLiteral("               操作失败弹出一个失败信息提示。 "),
    QStringLiteral("               读取的数据显示在输入数据栏中。"),
    QStringLiteral(""),
    QStringLiteral("              （注意读取当前值操作必须是对已经初始化的数据块读取值）"),
    QStringLiteral(""),
    QStringLiteral("  "),
    QStringLiteral(" 注意：本软件运行的当前目录下必须有TavikMifare32.dll文件，软件才能工作。"),
    QStringLiteral(""),
    QStringLiteral(""),
    QStringLiteral(""),
  };
}
