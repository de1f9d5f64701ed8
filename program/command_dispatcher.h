// Runs the window's commands as the platform does when a button or menu
// item is pressed: the availability rules first, then the handler if the
// action is enabled. Only the outermost command catches an exception (a
// text that would not convert): it ends every command that is running, a
// command that runs another one included, and is shown once.
#ifndef PELCARD_COMMAND_DISPATCHER_H
#define PELCARD_COMMAND_DISPATCHER_H

#include <QString>
#include <functional>

class QAction;

class CommandDispatcher {
 public:
  CommandDispatcher(std::function<void()> updateRules,
                    std::function<void(const QString &message)> showError)
      : updateRules_(std::move(updateRules)), showError_(std::move(showError)) {}

  void Run(QAction *action, const std::function<void()> &handler);

  // Whether a command is running now.
  bool Running() const { return running_ > 0; }

 private:
  std::function<void()> updateRules_;
  std::function<void(const QString &)> showError_;
  int running_ = 0;
};

#endif
