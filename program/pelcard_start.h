// Pelcard's start, shared by the program's entry and anything that must
// start it exactly as the program does (the start-up benchmark).
#ifndef PELCARD_START_H
#define PELCARD_START_H

#include <functional>

class QApplication;

// Binds the imported library functions, sets up the application and its
// Chinese translation, shows the main window and runs the event loop until
// that window closes. `shown` runs once the window is shown, just before
// the loop starts. Returns the loop's exit code.
int RunPelcard(int argc, char *argv[], const std::function<void(QApplication &)> &shown = {});

#endif
