// What each export puts on the wire, byte for byte.
#include <functional>

#include "reader_fixture.h"

namespace tavik::test {
namespace {

// The two keys differ, so the SetKey cases show key A going to the six bytes after the block
// number and key B to the last six, with FF 07 80 69 between them.
const unsigned char kKey[6] = {0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5};
const unsigned char kKeyB[6] = {0xB0, 0xB1, 0xB2, 0xB3, 0xB4, 0xB5};
// The block holds the framing bytes 0x02, 0x03, 0x06 and 0xAA, and the expected frame carries them
// unchanged, so data bytes are sent as they are without escaping.
const unsigned char kBlock[16] = {0x00, 0x02, 0x03, 0x06, 0xAA, 0x11, 0x13, 0x0A,
                                  0x0D, 0xFF, 0x10, 0x20, 0x30, 0x40, 0x50, 0x60};

struct FrameCase {
  const char* name;
  std::function<void()> call;
  Bytes frame;  // AA, command, length, data, check, ETX
};

// The check byte is worked out here independently of the library.
Bytes Frame(std::uint8_t command, const Bytes& data) {
  Bytes frame;
  frame.push_back(0xAA);
  frame.push_back(command);
  frame.push_back(static_cast<std::uint8_t>(data.size()));
  for (const auto b : data) frame.push_back(b);
  // The check is the XOR of every byte from 0xAA through the last data byte; for OpenRf 0xAA ^
  // 0x52 ^ 0x00 = 0xF8, the value in the literal case.
  std::uint8_t check = 0;
  for (auto b : frame) check ^= b;
  frame.push_back(check);
  frame.push_back(0x03);
  return frame;
}

void PrintTo(const FrameCase& c, std::ostream* os) { *os << c.name; }

class CommandFrameTest : public OpenPortTest, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(CommandFrameTest, SendsExactFrame) {
  GetParam().call();
  EXPECT_EQ(LastFrame(), GetParam().frame);
  // STX first, then the frame, then the ACK of the reply: nothing else.
  Bytes raw{0x02};
  raw.insert(raw.end(), GetParam().frame.begin(), GetParam().frame.end());
  raw.push_back(0x06);
  EXPECT_EQ(reader_->Raw(), raw);
}

// One shared buffer for the calls that need somewhere to write; its contents are never checked.
unsigned char out[16];

// Arguments are cut to their low byte: BUZZER(0x100, 0x1FF, -1, 0x12345678) sends 00 FF FF 78,
// Request(0x152) sends 52, DirectAuthentication(0x101, 16) sends 01 10. ControlLed differs: 256
// still sends 0x50, so only 0 gives 0x51. Select sends its value low byte first, as do Increment
// and Decrement, between C1 or C0 with the block byte and the block byte again; INT32_MIN becomes
// 00 00 00 80. SetKey writes block sector*4+3 with command 0x47: sector 1 gives 0x07, sector 15
// gives 0x3F.
INSTANTIATE_TEST_SUITE_P(
    Exports, CommandFrameTest,
    ::testing::Values(
        // The worked examples, literally.
        FrameCase{"OpenRf", [] { OpenRf(); }, {0xAA, 0x52, 0x00, 0xF8, 0x03}},
        FrameCase{"GetInfo", [] { GetInfo(out); }, {0xAA, 0x4F, 0x00, 0xE5, 0x03}},
        FrameCase{"ReadBlock4", [] { TavikMifare_Read(4, out); }, {0xAA, 0x46, 0x01, 0x04, 0xE9, 0x03}},
        FrameCase{"Buzzer", [] { BUZZER(0, 1, 1, 1); }, {0xAA, 0x60, 0x04, 0x00, 0x01, 0x01, 0x01, 0xCF, 0x03}},
        // Layouts of every other export.
        FrameCase{"CloseRf", [] { CloseRf(); }, Frame(0x3F, {})},
        FrameCase{"LedOn", [] { ControlLed(1); }, Frame(0x50, {})},
        FrameCase{"LedTwo", [] { ControlLed(2); }, Frame(0x50, {})},
        FrameCase{"Led256IsOn", [] { ControlLed(256); }, Frame(0x50, {})},
        FrameCase{"LedOff", [] { ControlLed(0); }, Frame(0x51, {})},
        FrameCase{"BuzzerLowBytes", [] { BUZZER(0x100, 0x1FF, -1, 0x12345678); }, Frame(0x60, {0x00, 0xFF, 0xFF, 0x78})},
        FrameCase{"Request", [] { TavikMifare_Request(0x152, out); }, Frame(0x41, {0x52})},
        FrameCase{"AntiColl", [] { TavikMifare_AntiColl(out); }, Frame(0x42, {0x00})},
        FrameCase{"Select", [] { TavikMifare_Select(0x78563412u, out); }, Frame(0x43, {0x12, 0x34, 0x56, 0x78})},
        FrameCase{"Halt", [] { TavikMifare_Halt(); }, Frame(0x45, {})},
        FrameCase{"Authentication", [] { TavikMifare_Authentication(0x100, 2, 0x3FF); }, Frame(0x72, {0x00, 0x02, 0xFF})},
        FrameCase{"LoadKey", [] { TavikMifare_LoadKey(1, 0x205, kKey); },
                  Frame(0x4C, {0x01, 0x05, 0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5})},
        FrameCase{"DirectAuthKeyB15", [] { TavikMifare_DirectAuthentication(1, 15, kKey); },
                  Frame(0x73, {0x01, 0x0F, 0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5})},
        FrameCase{"DirectAuthLowBytesOnly", [] { TavikMifare_DirectAuthentication(0x101, 16, kKey); },
                  Frame(0x73, {0x01, 0x10, 0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5})},
        FrameCase{"WriteBlock6", [] { TavikMifare_Write(6, kBlock); },
                  Frame(0x47, {0x06, 0x00, 0x02, 0x03, 0x06, 0xAA, 0x11, 0x13, 0x0A, 0x0D, 0xFF, 0x10, 0x20,
                               0x30, 0x40, 0x50, 0x60})},
        FrameCase{"Increment", [] { TavikMifare_Increment(8, 100); }, Frame(0x70, {0xC1, 0x08, 0x64, 0, 0, 0, 0x08})},
        FrameCase{"Decrement", [] { TavikMifare_Decrment(8, 100); }, Frame(0x70, {0xC0, 0x08, 0x64, 0, 0, 0, 0x08})},
        FrameCase{"IncrementNegative", [] { TavikMifare_Increment(8, -1); },
                  Frame(0x70, {0xC1, 0x08, 0xFF, 0xFF, 0xFF, 0xFF, 0x08})},
        FrameCase{"DecrementMostNegative", [] { TavikMifare_Decrment(0x13F, INT32_MIN); },
                  Frame(0x70, {0xC0, 0x3F, 0x00, 0x00, 0x00, 0x80, 0x3F})},
        FrameCase{"SetKeySector1", [] { TavikMifare_SetKey(1, kKey, kKeyB); },
                  Frame(0x47, {0x07, 0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xFF, 0x07, 0x80, 0x69, 0xB0, 0xB1, 0xB2,
                               0xB3, 0xB4, 0xB5})},
        FrameCase{"SetKeySector15", [] { TavikMifare_SetKey(15, kKey, kKeyB); },
                  Frame(0x47, {0x3F, 0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xFF, 0x07, 0x80, 0x69, 0xB0, 0xB1, 0xB2,
                               0xB3, 0xB4, 0xB5})}),
    [](const auto& p) { return std::string(p.param.name); });

// Opening while a port is already open still probes, and the probe is the same RF-on frame OpenRf
// sends.
TEST_F(OpenPortTest, OpenProbesWithRfOn) {
  // SetUp opened the port; open again to see the probe itself.
  ASSERT_EQ(OpenComPort(0), 0);
  EXPECT_EQ(LastFrame(), (Bytes{0xAA, 0x52, 0x00, 0xF8, 0x03}));
}

}  // namespace
}  // namespace tavik::test
