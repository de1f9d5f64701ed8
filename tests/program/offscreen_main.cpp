// Test entry for every test of the program's windows: link this file and
// GTest::gtest (not gtest_main). It puts Qt on the offscreen platform before
// the application object exists, so the windows are real but need no display.
#include <QApplication>
#include <QByteArray>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
  ::testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
