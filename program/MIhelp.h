// The help window: the program's operating instructions as a fixed,
// read-only text. One instance lives as long as the main window; closing it
// only hides it, so the help menu item shows the same window again.
#ifndef PELCARD_MIHELP_H
#define PELCARD_MIHELP_H

#include <QStringList>
#include <QWidget>

class QPlainTextEdit;

class TForm_Help : public QWidget {
  Q_OBJECT

 public:
  // Pass the main window as parent: the help window then stays a separate
  // top-level window but goes away with the main window.
  explicit TForm_Help(QWidget* parent = nullptr);

  // Shows the window without a modal loop and brings it to the front; if it
  // is already shown it is only brought to the front.
  void ShowInFront();

  // The instructions, one entry a line, blanks at either end kept.
  static QStringList HelpLines();

  QPlainTextEdit* Memo1;
};

#endif
