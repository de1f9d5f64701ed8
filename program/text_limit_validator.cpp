#include "text_limit_validator.h"

#include <QLineEdit>

#include <memory>

#include "gbk_length.h"

TextLimitValidator::TextLimitValidator(int maxBytes, bool upperCase, QObject *parent)
    : QValidator(parent), maxBytes_(maxBytes), upperCase_(upperCase) {}

QValidator::State TextLimitValidator::validate(QString &input, int &) const {
  if (upperCase_) input = input.toUpper();
  if (maxBytes_ > 0 && GbkLength(input) > maxBytes_) return Invalid;
  return Acceptable;
}

namespace {

// QLineEdit only refuses what its validator rejects while the text before
// the edit was acceptable. Text the program wrote past the limit is not, so
// this refuses any edit that makes such a text longer still; deleting stays
// possible, and once the text is within the limit the validator takes over.
void RefuseGrowthPastLimit(QLineEdit *edit, int maxBytes) {
  struct Texts {
    QString previous, current;
  };
  auto texts = std::make_shared<Texts>(Texts{{}, edit->text()});
  // The edit's own text, not the signal's: a refused edit announces its
  // text after the refusal has already put the old one back.
  QObject::connect(edit, &QLineEdit::textChanged, edit, [edit, texts] {
    const QString text = edit->text();
    if (text == texts->current) return;
    texts->previous = texts->current;
    texts->current = text;
  });
  // textEdited may come before or after its textChanged; either way the
  // text before the edit is the one that differs from the edited text.
  QObject::connect(edit, &QLineEdit::textEdited, edit, [edit, maxBytes, texts](const QString &text) {
    const QString before = texts->current == text ? texts->previous : texts->current;
    const int length = GbkLength(text);
    if (length <= maxBytes || length <= GbkLength(before)) return;
    const int cursor = edit->cursorPosition() - static_cast<int>(text.size() - before.size());
    edit->setText(before);
    edit->setCursorPosition(cursor);
  });
}

}  // namespace

void LimitText(QLineEdit *edit, int maxBytes, bool upperCase) {
  edit->setValidator(new TextLimitValidator(maxBytes, upperCase, edit));
  if (maxBytes > 0) RefuseGrowthPastLimit(edit, maxBytes);
}

const TextLimitValidator *TextLimit(const QLineEdit *edit) {
  return qobject_cast<const TextLimitValidator *>(edit->validator());
}
