// Input rules of the window's edits: a length limit that counts GBK bytes,
// as the window's code page does, and optionally upper-case letters.
// Only typed or pasted text is checked; text the program writes is shown
// whole, so a value longer than the limit is never cut.
#ifndef PELCARD_TEXT_LIMIT_VALIDATOR_H
#define PELCARD_TEXT_LIMIT_VALIDATOR_H

#include <QValidator>

class QLineEdit;

class TextLimitValidator final : public QValidator {
  Q_OBJECT
 public:
  // maxBytes 0: no limit.
  TextLimitValidator(int maxBytes, bool upperCase, QObject *parent);

  State validate(QString &input, int &pos) const override;

  int MaxBytes() const { return maxBytes_; }
  bool UpperCase() const { return upperCase_; }

 private:
  int maxBytes_;
  bool upperCase_;
};

// Puts the rules on an edit (it owns the validator).
void LimitText(QLineEdit *edit, int maxBytes, bool upperCase);

// The rules of an edit, or nullptr when it has none.
const TextLimitValidator *TextLimit(const QLineEdit *edit);

#endif
