// The dispatch of commands: rules first, disabled actions skipped, and an
// exception caught by the outermost command only.
#include "command_dispatcher.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QStringList>
#include <stdexcept>

#include "text_conversions.h"

namespace {

struct DispatchTest : ::testing::Test {
  QAction action;
  QAction other;
  int ruleRuns = 0;
  QStringList errors;
  CommandDispatcher dispatcher{[this] { ++ruleRuns; },
                               [this](const QString &message) { errors << message; }};
};

TEST_F(DispatchTest, RunsTheRulesThenAnEnabledHandler) {
  bool ran = false;
  dispatcher.Run(&action, [&] {
    ran = true;
    EXPECT_TRUE(dispatcher.Running());
  });
  EXPECT_TRUE(ran);
  EXPECT_EQ(ruleRuns, 1);
  EXPECT_FALSE(dispatcher.Running());
}

// The rules decide: they may disable the action just before it runs.
TEST_F(DispatchTest, SkipsAnActionTheRulesDisable) {
  CommandDispatcher disabling{[this] { action.setEnabled(false); }, [](const QString &) {}};
  bool ran = false;
  disabling.Run(&action, [&] { ran = true; });
  EXPECT_FALSE(ran);
}

// A command that runs another (the key change presses the sector read):
// a conversion error in the inner one ends both and is shown once.
TEST_F(DispatchTest, ConversionErrorEndsTheOuterCommandToo) {
  QStringList steps;
  dispatcher.Run(&action, [&] {
    steps << "outer starts";
    dispatcher.Run(&other, [&] {
      steps << "inner converts";
      throw ConversionError(QStringLiteral("$G1"));
    });
    steps << "outer goes on";
  });
  EXPECT_EQ(steps, (QStringList{"outer starts", "inner converts"}));
  EXPECT_EQ(errors, QStringList{"'$G1' is not a valid integer value"});
  EXPECT_FALSE(dispatcher.Running());

  // The window goes on: the next command runs.
  bool ran = false;
  dispatcher.Run(&action, [&] { ran = true; });
  EXPECT_TRUE(ran);
  EXPECT_EQ(errors.size(), 1);
}

TEST_F(DispatchTest, OtherExceptionsAreShownTheSameWay) {
  dispatcher.Run(&action, [] { throw std::runtime_error("out of room"); });
  EXPECT_EQ(errors, QStringList{"out of room"});
  EXPECT_FALSE(dispatcher.Running());
}

}  // namespace
