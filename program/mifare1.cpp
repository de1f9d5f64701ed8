// The main window: creation, closing, the Exit command, the help item and
// the dispatch that runs every command.
#include "mifare1.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QThread>

#include "MIfareIDDL_HEAD.h"
#include "MIhelp.h"
#include "action_binder.h"
#include "field_colours.h"
#include "message_box_dialogs.h"

namespace {

void FillNumbers(QComboBox *list, int count) {
  list->clear();
  for (int n = 0; n < count; ++n) list->addItem(QString::number(n));
  list->setCurrentIndex(list->findText(QStringLiteral("0")));
}

}  // namespace

TForm1_MIfare1::TForm1_MIfare1(WindowDialogs *dialogs, QWidget *parent)
    : QMainWindow(parent),
      dialogs_(dialogs),
      dispatcher_([this] { UpdateActions(); },
                  [this](const QString &message) { dialogs_->ShowError(message); }) {
  if (dialogs_ == nullptr) {
    ownDialogs_ = std::make_unique<MessageBoxDialogs>(this);
    dialogs_ = ownDialogs_.get();
  }
  CreateActions();
  CreateControls();
  CreateMenu();
  FixWindowSize();
  FormCreate();
  // Created hidden; the help menu item shows it.
  Form_Help = new TForm_Help(this);

  // The availability rules run whenever the event loop is about to wait:
  // nothing runs while the window is idle, and there is no timer.
  if (auto *dispatcher = QAbstractEventDispatcher::instance(thread()))
    connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &TForm1_MIfare1::OnIdle);
}

TForm1_MIfare1::~TForm1_MIfare1() = default;

void TForm1_MIfare1::FormCreate() {
  ComboBox_ComNum->clear();
  ComboBox_ComNum->addItem(QStringLiteral(" AUTO"));
  for (int n = 1; n <= 12; ++n) ComboBox_ComNum->addItem(QStringLiteral(" COM") + QString::number(n));
  ComboBox_ComNum->setCurrentIndex(0);

  FillNumbers(ComboBox_Sector, 16);
  FillNumbers(ComboBox_BlockNum, 4);
  Edit_KeysANum->setText(QStringLiteral("FFFFFFFFFFFF"));
  FillNumbers(ComboBox_Sector_2, 16);
  // Block 3, the sector trailer, is never offered to the value operations.
  FillNumbers(ComboBox_BlockNum_2, 3);

  RfOn = false;
  ColourCardInputFields(false);
}

void TForm1_MIfare1::closeEvent(QCloseEvent *event) { FormClose(event); }

void TForm1_MIfare1::FormClose(QCloseEvent *event) {
  if (Confirm(QStringLiteral("是否关闭当前窗口?"))) {
    // A port still open is released by the system when the process ends.
    event->accept();
    emit Closed();
  } else {
    event->ignore();
  }
}

void TForm1_MIfare1::Action_closeExecute() {
  CloseComPort();  // a failed close changes nothing here
  PortOpen = false;
  close();
}

void TForm1_MIfare1::N12Click() {
  Form_Help->ShowInFront();
}

std::array<QWidget *, 17> TForm1_MIfare1::CardInputFields() const {
  return {Edit_Block0data, Edit_Block1data,   Edit_Block2data,     Edit_Block3data05,
          Edit_Block3data69, Edit_Block3data1015, ComboBox_Sector, ComboBox_BlockNum,
          Edit_KeysANum,   Edit_keysBnum,     Edit1_keya,          Edit1_Keyb,
          ComboBox_Sector_2, ComboBox_BlockNum_2, Edit_KeysatINCDEC, Edit_getInitdata,
          Edit_UseData};
}

void TForm1_MIfare1::ColourCardInputFields(bool active) {
  const QColor colour = active ? ActiveFieldColour() : InactiveFieldColour();
  for (QWidget *field : CardInputFields()) SetFieldColour(field, colour);
}

QString TForm1_MIfare1::PortStatusText() const { return StatusBar1Panels[0]->text(); }

void TForm1_MIfare1::SetPortStatusText(const QString &text) { StatusBar1Panels[0]->setText(text); }

void TForm1_MIfare1::ShowInformation(const QString &text, const QString &caption) {
  dialogs_->ShowInformation(text, caption);
}

bool TForm1_MIfare1::Confirm(const QString &text) { return dialogs_->Confirm(text); }

void TForm1_MIfare1::Beep() { BUZZER(0, 1, 1, 1); }

void TForm1_MIfare1::Pause() { QThread::msleep(80); }

void TForm1_MIfare1::OnIdle() {
  // A modal dialog of a running command spins its own event loop; the rules
  // wait until the command has ended.
  if (dispatcher_.Running()) return;
  UpdateActions();
}

void TForm1_MIfare1::ExecuteAction(QAction *action) {
  const Handler handler = handlers_.value(action);
  if (handler == nullptr) return;
  dispatcher_.Run(action, [this, handler] { (this->*handler)(); });
}

void TForm1_MIfare1::ClickButton(QPushButton *button) {
  if (QAction *action = BoundAction(button)) ExecuteAction(action);
}
