// Port and RF commands: open and close the port, switch the RF field.
#include <QComboBox>
#include <QLineEdit>

#include "MIfareIDDL_HEAD.h"
#include "mifare1.h"

namespace {

const QString kPortOpenedText = QStringLiteral("端口状态：端口通讯打开COM");
const QString kPortClosedText = QStringLiteral("端口状态：端口通讯已关闭");

}  // namespace

void TForm1_MIfare1::Action_OpenComPortExecute() {
  // Entry 0 searches; entry k stands for COMk, the port numbered k - 1.
  const int entry = ComboBox_ComNum->currentIndex();
  if (entry == 0) {
    int found = 0;
    if (AutoOpenComPort(&found) != 0) {
      ShowInformation(QStringLiteral("打开端口失败"), QStringLiteral("提示"));
      return;
    }
    Beep();
    AutoPort = found;
    SetPortStatusText(kPortOpenedText + QString::number(AutoPort + 1));
    PortOpen = true;
    RfOn = true;  // the open's probe switched the field on
  } else {
    if (OpenComPort(entry - 1) != 0) {
      ShowInformation(QStringLiteral("打开端口失败"), QStringLiteral("提示"));
      return;
    }
    Beep();
    PortOpen = true;
    RfOn = true;
    SetPortStatusText(kPortOpenedText + QString::number(entry));
  }
  ColourCardInputFields(true);
}

void TForm1_MIfare1::Action_CloseComPortExecute() {
  Beep();  // while the port is still open, whatever the close returns
  if (CloseComPort() == 0) {
    for (QLineEdit *edit :
         {Edit_Readerinfo, Edit_CardNum, Edit_CardType, Edit_CardSize, Edit_Block0data,
          Edit_Block1data, Edit_Block2data, Edit_Block3data05, Edit_Block3data69,
          Edit_Block3data1015})
      edit->clear();
    SetPortStatusText(kPortClosedText);
    PortOpen = false;
  }
  ColourCardInputFields(false);
}

void TForm1_MIfare1::Action_OpenRFExecute() {
  if (OpenRf() != 0) return;
  Beep();
  RfOn = true;
}

void TForm1_MIfare1::Action_CloseRFExecute() {
  if (CloseRf() != 0) return;
  Beep();
  RfOn = false;
}
