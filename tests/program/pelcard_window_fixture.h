// A real main window, driven as a user drives it, with the real reader
// library talking to the virtual reader on a pseudo-terminal. Every test
// starts with a new window and a new reader mapped to COM1; every other
// port names a device that does not exist, so a search never touches a
// real serial port.
#ifndef PELCARD_TESTS_PELCARD_WINDOW_FIXTURE_H
#define PELCARD_TESTS_PELCARD_WINDOW_FIXTURE_H

#include <gtest/gtest.h>

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

#include "mifare1.h"
#include "recording_dialogs.h"
#include "virtual_reader.h"

class PelcardWindowTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // COMn opens the virtual reader, or nothing (a missing device).
  void MapToReader(int com);
  void MapToNothing(int com);

  // Presses the action's button (or menu item): rules first, then the handler.
  void Press(QAction *action) { window().ExecuteAction(action); }
  // Selects a port list entry (0 AUTO, k COMk) and presses Open Port.
  void OpenPort(int entry = 1);

  // Lets the event loop go idle for a moment, as between two user actions,
  // so the availability rules run the way they do in the program.
  void LetIdle();

  // The command bytes the reader received, in order.
  std::vector<std::uint8_t> Commands() const;

  TForm1_MIfare1 &window() { return *window_; }
  tavik::sim::VirtualReader &reader() { return *reader_; }
  RecordingDialogs dialogs;

 private:
  std::unique_ptr<tavik::sim::VirtualReader> reader_;
  std::unique_ptr<TForm1_MIfare1> window_;
};

// Whether the field shows the active or the inactive colour.
bool HasActiveColour(const QWidget *field);
bool HasInactiveColour(const QWidget *field);

#endif
