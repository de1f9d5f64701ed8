// The main window of Pelcard: the card reader utility.
#ifndef PELCARD_MIFARE1_H
#define PELCARD_MIFARE1_H

#include <QHash>
#include <QMainWindow>
#include <array>
#include <memory>

#include "command_dispatcher.h"
#include "window_dialogs.h"

class QAction;
class QCloseEvent;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QRadioButton;
class QStatusBar;
class TForm_Help;

class TForm1_MIfare1 : public QMainWindow {
  Q_OBJECT

 public:
  // dialogs: the dialogs to show (nullptr: the real message boxes). The
  // window does not own them.
  explicit TForm1_MIfare1(WindowDialogs *dialogs = nullptr, QWidget *parent = nullptr);
  ~TForm1_MIfare1() override;

  // --- Controls, named as the window names them ---
  QFrame *Panel1, *Panel2, *Panel3;

  QGroupBox *GroupBox1;
  QLabel *Label1;
  QComboBox *ComboBox_ComNum;
  QPushButton *Button1, *Button2;
  QGroupBox *GroupBox9;
  QPushButton *Button6, *Button7;

  QGroupBox *GroupBox2;
  QLabel *Label2, *Label3;
  QComboBox *ComboBox_Sector, *ComboBox_BlockNum;
  QPushButton *Button4, *Button5, *Button3;
  QGroupBox *GroupBox8;

  QGroupBox *GroupBox3;
  QRadioButton *RadioButton_keysA, *RadioButton_keysB;
  QLabel *Label4, *Label9;
  QLineEdit *Edit_KeysANum, *Edit_keysBnum;

  QGroupBox *GroupBox10;
  QLabel *Label10, *Label16, *Label17, *Label18;
  QLineEdit *Edit_Readerinfo, *Edit_CardNum, *Edit_CardType, *Edit_CardSize;

  QGroupBox *GroupBox4;
  QLabel *Label5, *Label6, *Label7, *Label8;
  QLineEdit *Edit_Block0data, *Edit_Block1data, *Edit_Block2data;
  QLineEdit *Edit_Block3data05, *Edit_Block3data69, *Edit_Block3data1015;

  QGroupBox *GroupBox6;
  QLabel *Label27, *Label28, *Label12, *Label15, *Label11, *Label14, *Label13;
  QComboBox *ComboBox_Sector_2, *ComboBox_BlockNum_2;
  QRadioButton *RadioButton_keysA2, *RadioButton_keysB2;
  QLineEdit *Edit_KeysatINCDEC, *Edit_getInitdata, *Edit_UseData;
  QPushButton *Button13, *Button11, *Button12, *Button15;

  QGroupBox *GroupBox5;
  QLabel *Label19, *Label20;
  QLineEdit *Edit1_keya, *Edit1_Keyb;
  QPushButton *Button9;

  QGroupBox *GroupBox7;
  QPushButton *Button8;

  QStatusBar *StatusBar1;
  std::array<QLabel *, 4> StatusBar1Panels;  // the first is the port status

  QMenuBar *MainMenu1;
  QMenu *N1, *N6, *N11;
  QAction *N2, *N3, *N5, *N14, *N15, *N10, *N4;
  QAction *N7, *N16, *N8, *N13, *N9;
  QAction *N12;

  QObject *ActionList1;
  QAction *Action_OpenComPort, *Action_CloseComPort, *Action_close, *Action_CloseRF,
      *Action_OpenRF, *Action_GetInfo, *Action_GetCarddata, *Action_changkeys,
      *Action_SingleWritedata, *Action_InitData, *Action_incdata, *Action_decdate,
      *Action_ReadCurrentdata;

  // --- Window state (read-only from outside) ---
  bool PortOpenState() const { return PortOpen; }
  bool RfOnState() const { return RfOn; }
  int AutoPortState() const { return AutoPort; }

  // The 17 card input fields, in their fixed order.
  std::array<QWidget *, 17> CardInputFields() const;
  // Gives all 17 the active or the inactive colour.
  void ColourCardInputFields(bool active);

  QString PortStatusText() const;
  TForm_Help *HelpForm() const { return Form_Help; }

  // --- Dispatch ---
  // Runs a command as pressing its button or menu item does: the
  // availability rules first, then the handler if the action is enabled.
  // A conversion error (or any other exception) ends the whole command and
  // is shown by the outermost dispatch only, so a command that runs another
  // one ends with it too.
  void ExecuteAction(QAction *action);
  // Presses a button: executes the action it is bound to.
  void ClickButton(QPushButton *button);
  // Whether a command handler is running now.
  bool CommandRunning() const { return dispatcher_.Running(); }

  // The availability rules, all of them (idle time and before a command).
  void UpdateActions();

  // --- Conventions every command follows ---
  void ShowInformation(const QString &text, const QString &caption);
  bool Confirm(const QString &text);
  // The beep: BUZZER(0, 1, 1, 1), result ignored.
  void Beep();
  // The 80 ms pause of the user-interface thread.
  void Pause();

  // --- Event handlers ---
  void FormCreate();
  void FormClose(QCloseEvent *event);
  void N12Click();

  // --- OnExecute handlers ---
  void Action_OpenComPortExecute();
  void Action_CloseComPortExecute();
  void Action_closeExecute();
  void Action_CloseRFExecute();
  void Action_OpenRFExecute();
  void Action_GetInfoExecute();
  void Action_GetCarddataExecute();
  void Action_changkeysExecute();
  void Action_SingleWritedataExecute();
  void Action_InitDataExecute();
  void Action_incdataExecute();
  void Action_decdateExecute();
  void Action_ReadCurrentdataExecute();

  // --- OnUpdate handlers (the availability rules) ---
  void Action_OpenComPortUpdate();
  void Action_OpenRFUpdate();
  void Action_GetInfoUpdate();
  void Action_changkeysUpdate();
  void Action_SingleWritedataUpdate();
  void Action_InitDataUpdate();

 signals:
  // The user confirmed closing: the application ends.
  void Closed();

 protected:
  void closeEvent(QCloseEvent *event) override;

 private:
  using Handler = void (TForm1_MIfare1::*)();

  void CreateControls();
  void CreateActions();
  void CreateMenu();
  void FixWindowSize();
  QAction *NewAction(const char *name, const QString &category, const QString &caption,
                     Handler onExecute);
  void OnIdle();
  void SetPortStatusText(const QString &text);
  void SetCommandEnabled(QAction *action, bool enabled);
  void SetFieldsReady(int first, int last, bool ready);

  bool PortOpen = false;
  bool RfOn = false;
  int AutoPort = 0;

  std::unique_ptr<WindowDialogs> ownDialogs_;
  WindowDialogs *dialogs_;
  TForm_Help *Form_Help = nullptr;  // a child: goes with the window
  QHash<QAction *, Handler> handlers_;
  CommandDispatcher dispatcher_;
};

#endif
