// The window's texts live in the GBK code page (936): their lengths count
// bytes there, a Chinese character counting two.
#ifndef PELCARD_GBK_LENGTH_H
#define PELCARD_GBK_LENGTH_H

#include <QByteArray>
#include <QString>

// The text in GBK bytes. A character GBK cannot hold becomes one "?", as the
// Windows ANSI conversion does.
QByteArray TextToGbk(const QString& text);

// GBK bytes back to text. A byte sequence that is not GBK (such as half of a
// double-byte character) becomes "?".
QString GbkToText(const QByteArray& bytes);

// Length of the text in GBK bytes.
int GbkLength(const QString& text);

#endif
