// The window's commands: the action list and the main menu.
#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "action_binder.h"
#include "mifare1.h"

QAction *TForm1_MIfare1::NewAction(const char *name, const QString &category,
                                   const QString &caption, Handler onExecute) {
  // Every action is parented to ActionList1, so the CreateActions step that creates ActionList1
  // must come before any call here, and the actions are destroyed along with it. The objectName is
  // the plain Latin-1 name, and the category is only kept as a dynamic property.
  auto *action = new QAction(caption, ActionList1);
  action->setObjectName(QString::fromLatin1(name));
  action->setProperty("category", category);
  // The handler is only stored here, keyed by the action pointer. Triggering passes the action
  // itself to ExecuteAction, not the handler.
  handlers_.insert(action, onExecute);
  // Because the context object is this, the connection ends when the window is destroyed.
  connect(action, &QAction::triggered, this, [this, action] { ExecuteAction(action); });
  return action;
}

void TForm1_MIfare1::CreateActions() {
  // This is a plain QObject with no behaviour of its own. It exists only to own the actions and is
  // itself owned by the window.
  ActionList1 = new QObject(this);
  ActionList1->setObjectName(QStringLiteral("ActionList1"));

  // Actions in the same group share one category string. Action_close is the only one whose
  // category is the literal "close".
  const QString port = QStringLiteral("端口操作");
  const QString rf = QStringLiteral("射频操作");
  const QString reading = QStringLiteral("读卡操作");
  const QString wallet = QStringLiteral("钱包操作");
  // The menu and the buttons bind to these pointers, so CreateActions must run before CreateMenu
  // and CreateControls. The &X in each caption marks the mnemonic letter.
  Action_OpenComPort = NewAction("Action_OpenComPort", port, QStringLiteral("打开端口(&O)"),
                                 &TForm1_MIfare1::Action_OpenComPortExecute);
  Action_CloseComPort = NewAction("Action_CloseComPort", port, QStringLiteral("关闭端口(&C)"),
                                  &TForm1_MIfare1::Action_CloseComPortExecute);
  Action_close = NewAction("Action_close", QStringLiteral("close"), QStringLiteral("退出(&Exit)"),
                           &TForm1_MIfare1::Action_closeExecute);
  Action_CloseRF = NewAction("Action_CloseRF", rf, QStringLiteral("关闭射频(&Z)"),
                             &TForm1_MIfare1::Action_CloseRFExecute);
  Action_OpenRF = NewAction("Action_OpenRF", rf, QStringLiteral("打开射频(&S)"),
                            &TForm1_MIfare1::Action_OpenRFExecute);
  Action_GetInfo = NewAction("Action_GetInfo", reading, QStringLiteral("寻卡(&Getinfo)"),
                             &TForm1_MIfare1::Action_GetInfoExecute);
  Action_GetCarddata = NewAction("Action_GetCarddata", reading, QStringLiteral("读取显示卡内容(&R)"),
                                 &TForm1_MIfare1::Action_GetCarddataExecute);
  // Key change and the wallet actions have no menu item. They are reached only through the buttons
  // that CreateControls binds to them.
  Action_changkeys = NewAction("Action_changkeys", QStringLiteral("密钥操作"),
                               QStringLiteral("修改密钥(&M)"), &TForm1_MIfare1::Action_changkeysExecute);
  Action_SingleWritedata = NewAction("Action_SingleWritedata", QStringLiteral("写卡操作"),
                                     QStringLiteral("写 卡(&W)"),
                                     &TForm1_MIfare1::Action_SingleWritedataExecute);
  Action_InitData = NewAction("Action_InitData", wallet, QStringLiteral("初始化(&I)"),
                              &TForm1_MIfare1::Action_InitDataExecute);
  Action_incdata = NewAction("Action_incdata", wallet, QStringLiteral("加值(&A)"),
                             &TForm1_MIfare1::Action_incdataExecute);
  Action_decdate = NewAction("Action_decdate", wallet, QStringLiteral("减值(&D)"),
                             &TForm1_MIfare1::Action_decdateExecute);
  Action_ReadCurrentdata = NewAction("Action_ReadCurrentdata", wallet, QStringLiteral("读取当前值(&U)"),
                                     &TForm1_MIfare1::Action_ReadCurrentdataExecute);
}

namespace {

// The menu gets its own QAction, owned by the menu, and BindToAction ties it to the shared command
// action. The command action is never added to the menu directly.
QAction *AddItem(QMenu *menu, const char *name, QAction *action) {
  auto *item = new QAction(menu);
  item->setObjectName(QString::fromLatin1(name));
  BindToAction(item, action);
  menu->addAction(item);
  return item;
}

// The separator is named like the items, so it can be found by objectName.
QAction *AddSeparator(QMenu *menu, const char *name) {
  QAction *separator = menu->addSeparator();
  separator->setObjectName(QString::fromLatin1(name));
  return separator;
}

// The menu is owned by the bar, and its caption's &X is the mnemonic.
QMenu *AddMenu(QMenuBar *bar, const char *name, const QString &caption) {
  QMenu *menu = bar->addMenu(caption);
  menu->setObjectName(QString::fromLatin1(name));
  return menu;
}

}  // namespace

void TForm1_MIfare1::CreateMenu() {
  // QMainWindow::menuBar creates the bar on first use and then returns that same bar.
  MainMenu1 = menuBar();
  MainMenu1->setObjectName(QStringLiteral("MainMenu1"));

  N1 = AddMenu(MainMenu1, "N1", QStringLiteral("端口操作(&D)"));
  N2 = AddItem(N1, "N2", Action_OpenComPort);
  N3 = AddItem(N1, "N3", Action_CloseComPort);
  N5 = AddSeparator(N1, "N5");
  N14 = AddItem(N1, "N14", Action_OpenRF);
  N15 = AddItem(N1, "N15", Action_CloseRF);
  N10 = AddSeparator(N1, "N10");
  N4 = AddItem(N1, "N4", Action_close);

  N6 = AddMenu(MainMenu1, "N6", QStringLiteral("卡片操作(&K)  "));
  N7 = AddItem(N6, "N7", Action_GetInfo);
  N16 = AddSeparator(N6, "N16");
  N8 = AddItem(N6, "N8", Action_GetCarddata);
  N13 = AddSeparator(N6, "N13");
  N9 = AddItem(N6, "N9", Action_SingleWritedata);

  // The help item is not a command action. It has no category and no entry in handlers_, so
  // UpdateActions never enables or disables it.
  N11 = AddMenu(MainMenu1, "N11", QStringLiteral("帮助(&H)"));
  N12 = N11->addAction(QStringLiteral("帮助主题(&T)"));
  N12->setObjectName(QStringLiteral("N12"));
  // This is connected straight to N12Click, so ExecuteAction is not involved.
  connect(N12, &QAction::triggered, this, &TForm1_MIfare1::N12Click);

  // A menu that opens shows its items as the rules have them now.
  for (QMenu *menu : {N1, N6}) connect(menu, &QMenu::aboutToShow, this, &TForm1_MIfare1::UpdateActions);
}
