// A thousand opens and closes, some of them ending in a lost line, a failed
// open or an open over an open port: no descriptor is left behind and the
// next exchange works.
#include <array>
#include <cstdlib>

#include "frame_protocol.h"
#include "robust_fixture.h"

namespace tavik::robust {
namespace {

namespace cmd = tavik::protocol::cmd;
using sim::Fault;
using sim::Step;

TEST(OpenCloseCycles, ThousandCyclesLeakNoDescriptor) {
  auto reader = ReaderOnCom1();
  const int before = OpenDescriptors();
  std::array<unsigned char, 13> info{};
  int lost = 0;
  for (int i = 0; i < 1000; ++i) {
    SCOPED_TRACE("cycle " + std::to_string(i));
    switch (i % 10) {
      case 3: {  // the reader goes away in the middle of a reply
        ASSERT_EQ(OpenComPort(0), 0);
        reader->SetFault(Fault::CloseLine(Step::kStatus).For(cmd::kGetInfo));
        ASSERT_EQ(GetInfo(info.data()), 1);
        ASSERT_EQ(OpenRf(), 1);
        ASSERT_EQ(CloseComPort(), 0);
        reader = ReaderOnCom1();
        ++lost;
        break;
      }
      case 5: {  // the reader goes away between calls
        ASSERT_EQ(OpenComPort(0), 0);
        reader->Stop();
        ASSERT_EQ(OpenRf(), 1);
        ASSERT_EQ(CloseComPort(), 0);
        reader = ReaderOnCom1();
        ++lost;
        break;
      }
      case 6:  // a device that is not there
        setenv("TAVIK_COM1", "/dev/null/no-such-port", 1);
        ASSERT_EQ(OpenComPort(0), 1);
        setenv("TAVIK_COM1", reader->SlavePath().c_str(), 1);
        break;
      case 8:  // opened twice: the earlier descriptor is released
        ASSERT_EQ(OpenComPort(0), 0);
        ASSERT_EQ(OpenComPort(0), 0);
        ASSERT_EQ(CloseComPort(), 0);
        ASSERT_EQ(CloseComPort(), 1);
        break;
      default:
        ASSERT_EQ(OpenComPort(0), 0);
        ASSERT_EQ(CloseComPort(), 0);
    }
  }
  EXPECT_EQ(lost, 200);
  EXPECT_EQ(OpenDescriptors(), before);

  ASSERT_EQ(OpenComPort(0), 0);
  EXPECT_EQ(GetInfo(info.data()), 0);
  EXPECT_EQ(info[0], 'T');
  EXPECT_EQ(CloseComPort(), 0);
}

}  // namespace
}  // namespace tavik::robust
