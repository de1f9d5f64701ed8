/*
 * A fixture that runs the real window against a virtual reader, reached through the port variables
 * TAVIK_COM1 to TAVIK_COM12. SetUp points every variable at a missing path, then points COM1 at
 * the reader's slave path, and only then builds and shows the window. TearDown destroys the
 * window, closes the library port, and only then drops the reader. Helpers open a port through the
 * list, let the event loop idle, and list the command bytes the reader logged.
 */
#include "pelcard_window_fixture.h"

#include <QComboBox>
#include <QEventLoop>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <string>

#include "MIfareIDDL_HEAD.h"
#include "chinese_translation.h"
#include "field_colours.h"

namespace {

constexpr int kMappedPorts = 12;

std::string PortVariable(int com) { return "TAVIK_COM" + std::to_string(com); }

}  // namespace

void PelcardWindowTest::SetUp() {
  // The static makes the translation install only once per process, however many tests run.
  static const bool translated = InstallChineseTranslation(*QCoreApplication::instance());
  (void)translated;
  reader_ = std::make_unique<tavik::sim::VirtualReader>();
  for (int com = 1; com <= kMappedPorts; ++com) MapToNothing(com);
  // Only COM1 reaches the reader; the other eleven ports lead to paths that do not exist.
  MapToReader(1);
  window_ = std::make_unique<TForm1_MIfare1>(&dialogs);
  window_->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
}

void PelcardWindowTest::TearDown() {
  window_.reset();
  CloseComPort();  // the library keeps its port for the whole process
  reader_.reset();
}

void PelcardWindowTest::MapToReader(int com) {
  // The final argument 1 overwrites any earlier mapping of that port.
  setenv(PortVariable(com).c_str(), reader_->SlavePath().c_str(), 1);
}

void PelcardWindowTest::MapToNothing(int com) {
  const std::string missing = "/nonexistent/pelcard-test-COM" + std::to_string(com);
  setenv(PortVariable(com).c_str(), missing.c_str(), 1);
}

void PelcardWindowTest::OpenPort(int entry) {
  window().ComboBox_ComNum->setCurrentIndex(entry);
  Press(window().Action_OpenComPort);
}

void PelcardWindowTest::LetIdle() {
  // The loop waits for the timer, so the dispatcher blocks at least once.
  QEventLoop loop;
  QTimer::singleShot(20, &loop, &QEventLoop::quit);
  loop.exec();
}

std::vector<std::uint8_t> PelcardWindowTest::Commands() const {
  std::vector<std::uint8_t> commands;
  // The command bytes in the order the reader logged them.
  for (const auto &logged : reader_->Log()) commands.push_back(logged.command);
  return commands;
}

bool HasActiveColour(const QWidget *field) { return FieldColour(field) == ActiveFieldColour(); }

bool HasInactiveColour(const QWidget *field) { return FieldColour(field) == InactiveFieldColour(); }
