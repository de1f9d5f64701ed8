#include "text_limit_validator.h"

#include <QLineEdit>

#include "gbk_length.h"

TextLimitValidator::TextLimitValidator(int maxBytes, bool upperCase, QObject *parent)
    : QValidator(parent), maxBytes_(maxBytes), upperCase_(upperCase) {}

QValidator::State TextLimitValidator::validate(QString &input, int &) const {
  if (upperCase_) input = input.toUpper();
  if (maxBytes_ > 0 && GbkLength(input) > maxBytes_) return Invalid;
  return Acceptable;
}

void LimitText(QLineEdit *edit, int maxBytes, bool upperCase) {
  edit->setValidator(new TextLimitValidator(maxBytes, upperCase, edit));
}

const TextLimitValidator *TextLimit(const QLineEdit *edit) {
  return qobject_cast<const TextLimitValidator *>(edit->validator());
}
