// Binds a push button or a menu item to the action that carries its
// command: it shows the action's caption (with its "&" mnemonic), follows
// the action's enabled state, and triggers the action when pressed.
#ifndef PELCARD_ACTION_BINDER_H
#define PELCARD_ACTION_BINDER_H

class QAction;
class QPushButton;

void BindToAction(QPushButton *button, QAction *action);
void BindToAction(QAction *menuItem, QAction *action);

// The action a button was bound to, or nullptr.
QAction *BoundAction(const QPushButton *button);

#endif
