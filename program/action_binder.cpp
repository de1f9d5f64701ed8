/*
 * Keeps a push button or menu item in step with an action. The caption and enabled state are
 * copied once when binding and again on every changed signal, and pressing the control triggers
 * the action. A button also stores its action in a dynamic property so that BoundAction can find
 * it later.
 */
#include "action_binder.h"

#include <QAction>
#include <QPushButton>
#include <QVariant>

namespace {

constexpr char kBoundActionProperty[] = "pelcardBoundAction";

// Copies caption and enabled state only when they differ, so an action
// that did not change costs the control nothing.
template <typename Control>
void Follow(Control *control, const QAction *action) {
  if (control->text() != action->text()) control->setText(action->text());
  if (control->isEnabled() != action->isEnabled()) control->setEnabled(action->isEnabled());
}

}  // namespace

void BindToAction(QPushButton *button, QAction *action) {
  button->setProperty(kBoundActionProperty, QVariant::fromValue(static_cast<QObject *>(action)));
  Follow(button, action);
  // The button is the connection's context, so the connection ends when the button is destroyed.
  QObject::connect(action, &QAction::changed, button, [button, action] { Follow(button, action); });
  QObject::connect(button, &QPushButton::clicked, action, [action] { action->trigger(); });
}

void BindToAction(QAction *menuItem, QAction *action) {
  Follow(menuItem, action);
  QObject::connect(action, &QAction::changed, menuItem,
                   [menuItem, action] { Follow(menuItem, action); });
  QObject::connect(menuItem, &QAction::triggered, action, [action] { action->trigger(); });
}

QAction *BoundAction(const QPushButton *button) {
  // qobject_cast yields nullptr when the property is absent or holds no QAction, so an unbound
  // button returns nullptr.
  return qobject_cast<QAction *>(button->property(kBoundActionProperty).value<QObject *>());
}
