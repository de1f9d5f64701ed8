// The background colours of the window's input fields.
#ifndef PELCARD_FIELD_COLOURS_H
#define PELCARD_FIELD_COLOURS_H

#include <QColor>

class QWidget;

// A field the user can work with: the system's window background.
QColor ActiveFieldColour();
// A field that waits for the port and the RF field: the button face.
QColor InactiveFieldColour();
// The reader and card information fields, always.
QColor SilverFieldColour();

QColor FieldColour(const QWidget *field);

// Changes the palette only when the colour differs, so that setting the
// colour a field already has repaints nothing.
void SetFieldColour(QWidget *field, const QColor &colour);

// Enables or disables only when the state differs.
void SetFieldEnabled(QWidget *field, bool enabled);

#endif
