#include "command_dispatcher.h"

#include <QAction>
#include <exception>

#include "text_conversions.h"

namespace {

// Counts the commands running, also when one ends on an exception.
class RunningCommand {
 public:
  explicit RunningCommand(int &count) : count_(count) { ++count_; }
  ~RunningCommand() { --count_; }
  RunningCommand(const RunningCommand &) = delete;
  RunningCommand &operator=(const RunningCommand &) = delete;

 private:
  int &count_;
};

}  // namespace

void CommandDispatcher::Run(QAction *action, const std::function<void()> &handler) {
  updateRules_();
  if (!action->isEnabled() || !handler) return;

  const bool outermost = running_ == 0;
  RunningCommand running(running_);
  if (!outermost) {
    handler();  // an exception also ends the command that ran this one
    return;
  }
  try {
    handler();
  } catch (const ConversionError &error) {
    showError_(error.Message());
  } catch (const std::exception &error) {
    // Anything else a command throws is shown the same way; the window
    // stays open and usable.
    showError_(QString::fromUtf8(error.what()));
  }
}
