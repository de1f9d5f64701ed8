// Every byte of an intact reply replaced by a wrong one: the call fails, its
// out buffer stays as it was, and the next exchange works.
#include <algorithm>
#include <array>
#include <functional>
#include <thread>
#include <vector>

#include "reply_steps.h"
#include "robust_fixture.h"

namespace tavik::robust {
namespace {

using namespace std::chrono_literals;
namespace cmd = tavik::protocol::cmd;
constexpr unsigned char kCanary = 0xC5;

struct CommandCase {
  const char* name;
  std::uint8_t command;
  std::size_t reply_length;
  std::size_t out_size;  // 0: no out buffer
  std::function<int(unsigned char*)> call;
};

class WrongReplyByte : public OpenReaderTest {};

TEST_F(WrongReplyByte, FailsLeavesOutUntouchedAndTheNextExchangeIsClean) {
  AuthenticateSector1();
  const auto block4 = reader_->GetBlock(4);
  const std::vector<unsigned char> info{'T', 'A', 'V', 'I', 'K', '-', 'S', 'I', 'M', ' ', '1', '.', '0'};
  const CommandCase cases[] = {
      {"GetInfo", cmd::kGetInfo, 13, 13, [](unsigned char* out) { return GetInfo(out); }},
      {"Read(4)", cmd::kRead, 16, 16, [](unsigned char* out) { return TavikMifare_Read(4, out); }},
      {"OpenRf", cmd::kOpenRf, 0, 0, [](unsigned char*) { return OpenRf(); }},
  };
  for (const CommandCase& c : cases) {
    const std::vector<unsigned char> right =
        c.command == cmd::kRead ? std::vector<unsigned char>(block4.begin(), block4.end()) : info;
    for (const ReplyByte& b : ReplyBytes(c.reply_length)) {
      for (const std::uint8_t mask : {std::uint8_t{0x01}, std::uint8_t{0xFF}}) {
        SCOPED_TRACE(std::string(c.name) + ", " + b.name + " XOR " + std::to_string(mask));
        reader_->SetFault(At(sim::Fault::Flip(b.step, mask), b, c.command));
        std::vector<unsigned char> out(c.out_size, kCanary);
        EXPECT_EQ(c.call(out.data()), 1);
        EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](unsigned char x) { return x == kCanary; }));

        // The rest of the broken reply is on its way (the reader sends it
        // back to back); once it has arrived, the next exchange's purge drops it.
        std::this_thread::sleep_for(60ms);
        std::vector<unsigned char> again(c.out_size, kCanary);
        ASSERT_EQ(c.call(again.data()), 0);
        if (c.out_size != 0) {
          EXPECT_EQ(again, right);
        }
      }
    }
  }
}

}  // namespace
}  // namespace tavik::robust
