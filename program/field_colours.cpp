#include "field_colours.h"

#include <QApplication>
#include <QComboBox>
#include <QPalette>
#include <QWidget>

QColor ActiveFieldColour() { return QApplication::palette().color(QPalette::Active, QPalette::Base); }

QColor InactiveFieldColour() {
  return QApplication::palette().color(QPalette::Active, QPalette::Button);
}

QColor SilverFieldColour() { return QColor(192, 192, 192); }

QColor FieldColour(const QWidget *field) { return field->palette().color(QPalette::Active, QPalette::Base); }

void SetFieldColour(QWidget *field, const QColor &colour) {
  if (FieldColour(field) == colour) return;
  QPalette palette = field->palette();
  // Every colour group, so a disabled field shows the colour too.
  palette.setColor(QPalette::Base, colour);
  // A list-only drop-down draws its face with the button role.
  if (qobject_cast<QComboBox *>(field) != nullptr) palette.setColor(QPalette::Button, colour);
  field->setPalette(palette);
}

void SetFieldEnabled(QWidget *field, bool enabled) {
  if (field->isEnabled() != enabled) field->setEnabled(enabled);
}
