// The reader's line closed before each byte of its reply: the call gives 1
// within that byte's limit, spends next to no CPU (no spinning on a dead
// line), leaves its out buffer alone, and the port can still be closed.
#include <algorithm>
#include <vector>

#include "reply_steps.h"
#include "frame_protocol.h"
#include "robust_fixture.h"

namespace tavik::robust {
namespace {

namespace cmd = tavik::protocol::cmd;
// A byte's limit lets at least one whole read time-out run; the margin is for a loaded machine.
constexpr double kMarginMs = 300;
constexpr double kCpuBudgetMs = 10;
constexpr unsigned char kCanary = 0xC5;

TEST(LineClosed, BeforeEachReplyByteFailsAtOnceWithoutSpinning) {
  for (const ReplyByte& b : ReplyBytes(13)) {
    SCOPED_TRACE("line closed before the " + b.name);
    auto reader = ReaderOnCom1();
    ASSERT_EQ(OpenComPort(0), 0);
    reader->SetFault(At(sim::Fault::CloseLine(b.step), b, cmd::kGetInfo));

    std::vector<unsigned char> out(13, kCanary);
    int result = -1;
    const Cost cost = Measure([&] { result = GetInfo(out.data()); });
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](unsigned char x) { return x == kCanary; }));
    EXPECT_LT(cost.wall_ms, std::max(b.limit_ms, 102) + kMarginMs);
    EXPECT_LT(cost.cpu_ms, kCpuBudgetMs);

    // The line is known to be gone: further calls end at once.
    const Cost next = Measure([&] { result = OpenRf(); });
    EXPECT_EQ(result, 1);
    EXPECT_LT(next.wall_ms, kMarginMs);
    EXPECT_LT(next.cpu_ms, kCpuBudgetMs);
    EXPECT_EQ(CloseComPort(), 0);
  }
}

}  // namespace
}  // namespace tavik::robust
