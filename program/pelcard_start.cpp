#include "pelcard_start.h"

#include <QApplication>
#include <cstddef>

#include "chinese_translation.h"
#include "import_table.h"
#include "mifare1.h"

int RunPelcard(int argc, char *argv[], const std::function<void(QApplication &)> &shown) {
  // Every imported library function is bound when the program loads.
  std::size_t importCount = 0;
  ImportedFunctions(importCount);

  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Pelcard"));
  InstallChineseTranslation(application);

  TForm1_MIfare1 Form1_MIfare1;
  // The help window may still be open: closing the main window ends the
  // program all the same.
  QObject::connect(&Form1_MIfare1, &TForm1_MIfare1::Closed, &application, &QApplication::quit,
                   Qt::QueuedConnection);
  Form1_MIfare1.show();
  if (shown) shown(application);
  return QApplication::exec();
}
