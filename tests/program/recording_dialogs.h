// Stands in for the window's message boxes: records every dialog and
// answers confirmations from a list the test gives.
#ifndef PELCARD_TESTS_RECORDING_DIALOGS_H
#define PELCARD_TESTS_RECORDING_DIALOGS_H

#include <QString>
#include <deque>
#include <functional>
#include <ostream>
#include <vector>

#include "window_dialogs.h"

struct DialogCall {
  enum class Kind { kInformation, kConfirm, kError };
  Kind kind;
  QString text;
  QString caption;  // empty for a confirmation and an error box

  bool operator==(const DialogCall &) const = default;

  static DialogCall Information(const QString &text, const QString &caption) {
    return {Kind::kInformation, text, caption};
  }
  static DialogCall Confirmation(const QString &text) { return {Kind::kConfirm, text, {}}; }
  static DialogCall Error(const QString &message) { return {Kind::kError, message, {}}; }
};

void PrintTo(const DialogCall &call, std::ostream *out);

class RecordingDialogs final : public WindowDialogs {
 public:
  void ShowInformation(const QString &text, const QString &caption) override;
  bool Confirm(const QString &text) override;
  void ShowError(const QString &message) override;

  // The answers to the next confirmations, in order (true = Yes). A
  // confirmation with no answer left fails the test and is answered No.
  void AnswerConfirmations(std::initializer_list<bool> answers) {
    answers_.insert(answers_.end(), answers);
  }
  // Runs while a dialog is "open", as a modal dialog's own event loop would.
  void WhileOpen(std::function<void()> action) { whileOpen_ = std::move(action); }

  const std::vector<DialogCall> &Calls() const { return calls_; }
  void Clear() { calls_.clear(); }

 private:
  void Record(DialogCall call);

  std::vector<DialogCall> calls_;
  std::deque<bool> answers_;
  std::function<void()> whileOpen_;
};

#endif
