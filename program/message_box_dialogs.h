// The real dialogs: Qt message boxes over the main window.
#ifndef PELCARD_MESSAGE_BOX_DIALOGS_H
#define PELCARD_MESSAGE_BOX_DIALOGS_H

#include <QPointer>
#include <QWidget>

#include "window_dialogs.h"

class MessageBoxDialogs final : public WindowDialogs {
 public:
  explicit MessageBoxDialogs(QWidget *parent) : parent_(parent) {}

  void ShowInformation(const QString &text, const QString &caption) override;
  bool Confirm(const QString &text) override;
  void ShowError(const QString &message) override;

 private:
  QPointer<QWidget> parent_;
};

#endif
