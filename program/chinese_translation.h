// Qt's own Chinese texts, so standard buttons read as on a Chinese system
// (the OK button of a message box reads 确定).
#ifndef PELCARD_CHINESE_TRANSLATION_H
#define PELCARD_CHINESE_TRANSLATION_H

class QCoreApplication;

// False when Qt's Chinese translation is not installed; the program then
// runs with Qt's English button texts.
bool InstallChineseTranslation(QCoreApplication &application);

#endif
