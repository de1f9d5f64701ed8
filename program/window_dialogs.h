// Every modal dialog the main window shows goes through this interface, so
// that tests can put a recorder in place of the real message boxes.
#ifndef PELCARD_WINDOW_DIALOGS_H
#define PELCARD_WINDOW_DIALOGS_H

#include <QString>

class WindowDialogs {
 public:
  virtual ~WindowDialogs() = default;

  // The information message box: information icon, one OK button.
  virtual void ShowInformation(const QString &text, const QString &caption) = 0;

  // The standard confirmation dialog: question icon, caption "Confirm",
  // buttons "&Yes" (the default) and "&No"; Escape answers No.
  // True only when the user answered Yes.
  virtual bool Confirm(const QString &text) = 0;

  // The error box for a command that ended on an exception (a text that
  // would not convert): error icon, one OK button, the application's title
  // as caption. The program goes on afterwards.
  virtual void ShowError(const QString &message) = 0;
};

#endif
