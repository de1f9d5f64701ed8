/*
 * Implements each dialog as a modal QMessageBox over the stored parent. Because it runs with exec,
 * each call returns only after the user closes the box.
 */
#include "message_box_dialogs.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>

void MessageBoxDialogs::ShowInformation(const QString &text, const QString &caption) {
  QMessageBox box(QMessageBox::Information, caption, text, QMessageBox::Ok, parent_);
  box.exec();
}

bool MessageBoxDialogs::Confirm(const QString &text) {
  // The confirmation keeps its English caption and buttons on every system,
  // as the window always showed them.
  QMessageBox box(QMessageBox::Question, QStringLiteral("Confirm"), text, QMessageBox::NoButton,
                  parent_);
  QPushButton *yes = box.addButton(QStringLiteral("&Yes"), QMessageBox::YesRole);
  QPushButton *no = box.addButton(QStringLiteral("&No"), QMessageBox::NoRole);
  // Enter chooses Yes and Escape chooses No.
  box.setDefaultButton(yes);
  box.setEscapeButton(no);
  box.exec();
  // Any answer but Yes, Escape included, returns false.
  return box.clickedButton() == yes;
}

void MessageBoxDialogs::ShowError(const QString &message) {
  // The caption is the application's display name.
  QMessageBox box(QMessageBox::Critical, QGuiApplication::applicationDisplayName(), message,
                  QMessageBox::Ok, parent_);
  box.exec();
}
