/*
 * Test double for the window's dialogs. Each call is appended to a list, and a confirmation takes
 * the next queued answer. After each record an optional callback runs, as a modal dialog's loop
 * would.
 */
#include "recording_dialogs.h"

#include <gtest/gtest.h>

void PrintTo(const DialogCall &call, std::ostream *out) {
  static const char *const kKinds[] = {"information", "confirmation", "error"};
  *out << kKinds[static_cast<int>(call.kind)] << " \"" << call.text.toStdString() << "\"";
  if (!call.caption.isEmpty()) *out << " caption \"" << call.caption.toStdString() << "\"";
}

void RecordingDialogs::Record(DialogCall call) {
  calls_.push_back(std::move(call));
  if (whileOpen_) whileOpen_();
}

void RecordingDialogs::ShowInformation(const QString &text, const QString &caption) {
  Record(DialogCall::Information(text, caption));
}

bool RecordingDialogs::Confirm(const QString &text) {
  Record(DialogCall::Confirmation(text));
  // A question the test did not plan for fails the test but still answers No, so the code under
  // test can carry on.
  if (answers_.empty()) {
    ADD_FAILURE() << "unexpected confirmation \"" << text.toStdString() << "\"";
    return false;
  }
  const bool answer = answers_.front();
  answers_.pop_front();
  return answer;
}

void RecordingDialogs::ShowError(const QString &message) { Record(DialogCall::Error(message)); }
