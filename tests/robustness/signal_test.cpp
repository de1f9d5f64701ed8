// Signals arriving every few milliseconds while the library waits, with a
// handler installed without SA_RESTART so every blocking call is cut short:
// results and time limits stay as they are without signals, and no wait
// turns into spinning.
#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>
#include <vector>

#include "frame_protocol.h"
#include "robust_fixture.h"

namespace tavik::robust {
namespace {

using namespace std::chrono_literals;
namespace cmd = tavik::protocol::cmd;
using sim::Fault;
using sim::Step;

std::atomic<int> g_signals{0};
void CountSignal(int);

Fault ClosedBeforeData(std::size_t index) {
  Fault f = Fault::CloseLine(Step::kData);
  f.data_index = index;
  return f.For(cmd::kGetInfo);
}

void CountSignal(int) { g_signals.fetch_add(1, std::memory_order_relaxed); }

class SignalStorm : public OpenReaderTest {
 protected:
  void SetUp() override {
    OpenReaderTest::SetUp();
    struct sigaction action {};
    action.sa_handler = CountSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: poll, read and write all see EINTR
    ASSERT_EQ(sigaction(SIGUSR1, &action, &previous_), 0);
    target_ = pthread_self();
    storm_ = std::thread([this] {
      while (!stop_) {
        pthread_kill(target_, SIGUSR1);
        std::this_thread::sleep_for(2ms);
      }
    });
  }
  void TearDown() override {
    stop_ = true;
    storm_.join();
    sigaction(SIGUSR1, &previous_, nullptr);
    OpenReaderTest::TearDown();
  }

  struct sigaction previous_ {};
  pthread_t target_{};
  std::atomic<bool> stop_{false};
  std::thread storm_;
};

TEST_F(SignalStorm, ResultsAndLimitsHold) {
  const std::vector<unsigned char> info{'T', 'A', 'V', 'I', 'K', '-', 'S', 'I', 'M', ' ', '1', '.', '0'};
  const struct {
    const char* name;
    std::optional<Fault> fault;
    int result;
    double min_ms, max_ms;  // about 102 ms a silent byte, 1000 to 1100 ms a missing reply
  } rows[] = {
      {"intact reply", std::nullopt, 0, 0, 300},
      {"reply late by 500 ms", Fault::DelayBefore(Step::kReplyStx, 500ms).For(cmd::kGetInfo), 0, 480, 900},
      {"no ACK", Fault::NoAck(), 1, 20, 400},
      {"no reply at all", Fault::Silence(Step::kReplyStx).For(cmd::kGetInfo), 1, 1000, 1500},
      {"silent in mid reply", Fault::Silence(Step::kData, 6).For(cmd::kGetInfo), 1, 20, 400},
      {"line closed in mid reply", ClosedBeforeData(6), 1, 0, 300},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    if (row.fault) reader_->SetFault(*row.fault);
    const int signals_before = g_signals.load();
    std::vector<unsigned char> out(13, 0xC5);
    int result = -1;
    const Cost cost = Measure([&] { result = GetInfo(out.data()); });
    EXPECT_EQ(result, row.result);
    EXPECT_EQ(out, row.result == 0 ? info : std::vector<unsigned char>(13, 0xC5));
    EXPECT_GE(cost.wall_ms, row.min_ms);
    EXPECT_LE(cost.wall_ms, row.max_ms);
    // Waiting is sleeping: even a second of waits cut short every 2 ms costs a few ms of CPU.
    EXPECT_LT(cost.cpu_ms, 10 + cost.wall_ms / 10);
    if (cost.wall_ms > 100) {
      EXPECT_GT(g_signals.load() - signals_before, 5);
    }
  }
}

}  // namespace
}  // namespace tavik::robust
