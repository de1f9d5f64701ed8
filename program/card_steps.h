// Steps the card commands share after the card selection: choosing the key
// the user typed, checking it and authenticating the sector with it.
#ifndef PELCARD_CARD_STEPS_H
#define PELCARD_CARD_STEPS_H

#include <QString>

class QLineEdit;
class QRadioButton;
class TForm1_MIfare1;

// Caption of every message box of the card commands (Find Card's reader
// information message excepted).
inline const QString kCardCaption = QStringLiteral("信息提示");

// Key type 0 is key A, 1 key B.
struct ChosenKey {
  int type = 0;
  QString text;
};

// Key A when its button is checked, then key B when its button is; neither
// leaves the text empty, which the length check refuses.
ChosenKey ChooseKey(const QRadioButton *keyAButton, const QLineEdit *keyAText,
                    const QRadioButton *keyBButton, const QLineEdit *keyBText);

enum class KeyTextCheck { kLengthOnly, kLengthAndHex };

// Checks the key text (12 GBK bytes, and hexadecimal when asked), turns it
// into 6 bytes and authenticates the sector. False when the command must
// end, after the message box. A 12-byte text that does not convert throws
// ConversionError before anything is sent.
bool AuthenticateSector(TForm1_MIfare1 &window, int sector, const ChosenKey &key, KeyTextCheck check);

#endif
