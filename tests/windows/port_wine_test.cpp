// Opening, searching and closing ports through the DLL's exports, on the
// Win32 serial calls as Wine carries them out.
#include <gtest/gtest.h>

#include <array>

#include "TavikMifare32.h"
#include "wine_ports.h"

namespace tavik::wine_test {
namespace {

// Each test starts and ends with no port open.
class PortTest : public ::testing::Test {
 protected:
  void SetUp() override { CloseComPort(); }
  void TearDown() override { CloseComPort(); }
};

// Every command reports a link failure while no port is open.
void ExpectEveryCommandFails() {
  std::array<unsigned char, 16> out{};
  const Key key = kTransportKey;
  EXPECT_EQ(OpenRf(), 1);
  EXPECT_EQ(CloseRf(), 1);
  EXPECT_EQ(ControlLed(1), 1);
  EXPECT_EQ(BUZZER(0, 1, 1, 1), 1);
  EXPECT_EQ(GetInfo(out.data()), 1);
  EXPECT_EQ(TavikMifare_Request(0, out.data()), 1);
  EXPECT_EQ(TavikMifare_AntiColl(out.data()), 1);
  EXPECT_EQ(TavikMifare_Select(0x78563412u, out.data()), 1);
  EXPECT_EQ(TavikMifare_Halt(), 1);
  EXPECT_EQ(TavikMifare_LoadKey(0, 1, key.data()), 1);
  EXPECT_EQ(TavikMifare_Authentication(0, 1, 1), 1);
  EXPECT_EQ(TavikMifare_DirectAuthentication(0, 1, key.data()), 1);
  EXPECT_EQ(TavikMifare_Read(4, out.data()), 1);
  EXPECT_EQ(TavikMifare_Write(8, out.data()), 1);
  EXPECT_EQ(TavikMifare_Increment(6, 1), 1);
  EXPECT_EQ(TavikMifare_Decrment(6, 1), 1);
  EXPECT_EQ(TavikMifare_SetKey(3, key.data(), key.data()), 1);
  EXPECT_EQ(out, (std::array<unsigned char, 16>{})) << "an out buffer was written by a failed command";
}

TEST_F(PortTest, CommandsWithoutAnOpenPortFail) {
  ExpectEveryCommandFails();
  EXPECT_EQ(CloseComPort(), 1);
}

TEST_F(PortTest, OpenProbesTheReaderAndCloseReleasesThePort) {
  ASSERT_EQ(OpenComPort(kReaderPort), 0) << "no reader answers on COM1: run scripts/windows-test.sh";
  // The probe switched the field on: a card answers at once.
  std::array<unsigned char, 4> type{};
  EXPECT_EQ(TavikMifare_Request(1, type.data()), 0);
  EXPECT_EQ(type, (std::array<unsigned char, 4>{0x04, 0x00, 0x00, 0x00}));

  EXPECT_EQ(CloseComPort(), 0);
  EXPECT_EQ(CloseComPort(), 1) << "a second close has no port to close";
  ExpectEveryCommandFails();

  // Released for real: the same port opens again.
  EXPECT_EQ(OpenComPort(kReaderPort), 0);
  EXPECT_EQ(CloseComPort(), 0);
}

TEST_F(PortTest, PortWithoutDeviceFailsAtOnce) {
  std::int64_t ms = 0;
  int result = -1;
  ms = MillisecondsOf([&] { result = OpenComPort(kMissingPort); });
  EXPECT_EQ(result, 1);
  EXPECT_LT(ms, 1000) << "no byte may be waited for on a port that does not exist";
  EXPECT_EQ(OpenRf(), 1) << "a failed open leaves no port open";
}

TEST_F(PortTest, PortWithoutReaderFailsAfterTheProbeAndIsClosedAgain) {
  int result = -1;
  const std::int64_t ms = MillisecondsOf([&] { result = OpenComPort(kSilentPort); });
  EXPECT_EQ(result, 1);
  // One read time-out of about 102 ms waits for the ACK; the bound is loose
  // for a loaded machine.
  EXPECT_GE(ms, 90);
  EXPECT_LT(ms, 3000);
  EXPECT_EQ(OpenRf(), 1) << "a failed open leaves no port open";
  EXPECT_EQ(CloseComPort(), 1);
}

TEST_F(PortTest, OutOfRangePortNumbersFail) {
  for (const int port : {-1, -2, 254, 0x7FFFFFFF}) {
    EXPECT_EQ(OpenComPort(port), 1) << "port " << port;
  }
  EXPECT_EQ(OpenRf(), 1);
}

TEST_F(PortTest, SearchFindsTheReaderAndKeepsItsPortOpen) {
  int found = -1;
  ASSERT_EQ(AutoOpenComPort(&found), 0);
  EXPECT_EQ(found, kReaderPort);
  EXPECT_EQ(OpenRf(), 0) << "the port found stays open";
  EXPECT_EQ(CloseComPort(), 0);
}

TEST_F(PortTest, OpenWhileOpenKeepsOnePortWorking) {
  ASSERT_EQ(OpenComPort(kReaderPort), 0);
  ASSERT_EQ(OpenComPort(kReaderPort), 0);
  EXPECT_EQ(OpenRf(), 0);
  EXPECT_EQ(CloseComPort(), 0);
  EXPECT_EQ(CloseComPort(), 1);
}

}  // namespace
}  // namespace tavik::wine_test
