// Reader and card commands through the DLL's exports against the virtual
// reader on COM1, under Wine. Blocks 8 to 15 (sectors 2 and 3) are the
// tests' own: the demo card's text and purse in sector 1 are only read.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>

#include "TavikMifare32.h"
#include "wine_ports.h"

namespace tavik::wine_test {
namespace {

constexpr std::array<unsigned char, 4> kDemoSerial = {0x12, 0x34, 0x56, 0x78};

// The bytes a serial line is most likely to eat or change: XON, XOFF, the
// frame's own STX, ETX, ACK and header, line ends, zero and all ones.
constexpr Bytes16 kAwkwardBytes = {0x11, 0x13, 0x02, 0x03, 0x06, 0xAA, 0x0A, 0x0D,
                                   0x00, 0xFF, 0x11, 0x11, 0x13, 0x13, 0x7F, 0x80};

Bytes16 ValueBlock(std::int32_t value, std::uint8_t address) {
  const auto v = static_cast<std::uint32_t>(value);
  Bytes16 block{};
  for (int i = 0; i < 4; ++i) {
    const auto byte = static_cast<unsigned char>(v >> (8 * i));
    block[static_cast<std::size_t>(i)] = byte;
    block[static_cast<std::size_t>(i + 4)] = static_cast<unsigned char>(~byte);
    block[static_cast<std::size_t>(i + 8)] = byte;
  }
  block[12] = block[14] = address;
  block[13] = block[15] = static_cast<unsigned char>(~address);
  return block;
}

std::int32_t ValueOf(const Bytes16& block) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | block[static_cast<std::size_t>(i)];
  return static_cast<std::int32_t>(v);
}

// An open port with the field on and the demo card selected.
class CardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CloseComPort();
    ASSERT_EQ(OpenComPort(kReaderPort), 0) << "no reader answers on COM1: run scripts/windows-test.sh";
    ASSERT_NO_FATAL_FAILURE(SelectCard());
  }
  void TearDown() override { EXPECT_EQ(CloseComPort(), 0); }

  // Wakes every card (halted ones too), singles out one and selects it.
  static void SelectCard() {
    std::array<unsigned char, 4> type{}, serial{}, size{};
    ASSERT_EQ(TavikMifare_Request(1, type.data()), 0);
    ASSERT_EQ(TavikMifare_AntiColl(serial.data()), 0);
    ASSERT_EQ(serial, kDemoSerial);
    std::uint32_t as_number = 0;
    std::memcpy(&as_number, serial.data(), sizeof as_number);  // least significant byte first
    ASSERT_EQ(TavikMifare_Select(as_number, size.data()), 0);
    EXPECT_EQ(size, (std::array<unsigned char, 4>{0x08, 0, 0, 0}));
  }

  static int Authenticate(int sector, const Key& key, int key_type = 0) {
    return TavikMifare_DirectAuthentication(key_type, sector, key.data());
  }
};

TEST_F(CardTest, ReaderCommands) {
  std::array<unsigned char, 13> info{};
  ASSERT_EQ(GetInfo(info.data()), 0);
  EXPECT_EQ(std::memcmp(info.data(), "TAVIK-SIM 1.0", info.size()), 0);
  EXPECT_EQ(ControlLed(1), 0);
  EXPECT_EQ(ControlLed(0), 0);
  EXPECT_EQ(BUZZER(0, 1, 1, 1), 0);

  // With the field off no card answers, and the reader says so with its own status.
  std::array<unsigned char, 4> type{0xEE, 0xEE, 0xEE, 0xEE};
  ASSERT_EQ(CloseRf(), 0);
  const int off = TavikMifare_Request(1, type.data());
  EXPECT_NE(off, 0);
  EXPECT_NE(off, 1) << "an intact reply is no link failure";
  EXPECT_EQ(type, (std::array<unsigned char, 4>{0xEE, 0xEE, 0xEE, 0xEE})) << "written on failure";
  ASSERT_EQ(OpenRf(), 0);
  EXPECT_EQ(TavikMifare_Request(1, type.data()), 0);
}

TEST_F(CardTest, HaltedCardAnswersOnlyTheWakeUpRequest) {
  std::array<unsigned char, 4> type{};
  ASSERT_EQ(TavikMifare_Halt(), 0);
  EXPECT_NE(TavikMifare_Request(0, type.data()), 0);
  EXPECT_EQ(TavikMifare_Request(1, type.data()), 0);
}

TEST_F(CardTest, ReadsTheDemoCardAfterAuthentication) {
  Bytes16 block{};
  EXPECT_NE(TavikMifare_Read(4, block.data()), 0) << "read without authentication";
  ASSERT_NO_FATAL_FAILURE(SelectCard());  // the refusing card fell back to idle

  ASSERT_EQ(Authenticate(1, kTransportKey), 0);
  ASSERT_EQ(TavikMifare_Read(4, block.data()), 0);
  EXPECT_EQ(std::memcmp(block.data(), "Tavik demo card ", 16), 0);
  ASSERT_EQ(TavikMifare_Read(6, block.data()), 0);
  EXPECT_EQ(block, ValueBlock(100, 6));
}

TEST_F(CardTest, WrongKeyIsRefused) {
  const Key wrong = {0x11, 0x13, 0x11, 0x13, 0x11, 0x13};
  const int result = Authenticate(1, wrong);
  EXPECT_NE(result, 0);
  EXPECT_NE(result, 1);
}

TEST_F(CardTest, LoadedKeyAuthenticates) {
  // Key type A, slot 2, then authenticate sector 1 from that slot.
  ASSERT_EQ(TavikMifare_LoadKey(0, 2, kTransportKey.data()), 0);
  ASSERT_EQ(TavikMifare_Authentication(0, 2, 1), 0);
  Bytes16 block{};
  EXPECT_EQ(TavikMifare_Read(5, block.data()), 0);
  EXPECT_EQ(std::memcmp(block.data(), "Mifare I 1K card", 16), 0);
}

TEST_F(CardTest, EveryByteValueCrossesTheLineUnchanged) {
  ASSERT_EQ(Authenticate(2, kTransportKey), 0);
  // XON and XOFF among them: a line with software flow control would drop them.
  for (const Bytes16& written : {kAwkwardBytes, Bytes16{}, ValueBlock(0x13111311, 0x11)}) {
    ASSERT_EQ(TavikMifare_Write(8, written.data()), 0);
    Bytes16 read{};
    ASSERT_EQ(TavikMifare_Read(8, read.data()), 0);
    EXPECT_EQ(read, written);
  }
}

TEST_F(CardTest, ValueOperations) {
  ASSERT_EQ(Authenticate(2, kTransportKey), 0);
  ASSERT_EQ(TavikMifare_Write(9, ValueBlock(0x1311, 9).data()), 0);
  ASSERT_EQ(TavikMifare_Increment(9, 0x11), 0);
  ASSERT_EQ(TavikMifare_Decrment(9, 0x13), 0);
  ASSERT_EQ(TavikMifare_Decrment(9, -0x1100), 0);  // a negative amount travels as two's complement
  Bytes16 block{};
  ASSERT_EQ(TavikMifare_Read(9, block.data()), 0);
  EXPECT_EQ(block, ValueBlock(0x1311 + 0x11 - 0x13 + 0x1100, 9));
  EXPECT_EQ(ValueOf(block), 0x240F);

  // A block not in value format refuses, with the reader's own status.
  ASSERT_EQ(TavikMifare_Write(10, kAwkwardBytes.data()), 0);
  const int refused = TavikMifare_Increment(10, 1);
  EXPECT_NE(refused, 0);
  EXPECT_NE(refused, 1);
}

TEST_F(CardTest, KeyChangeTakesEffectAndCanBeUndone) {
  const Key key_a = {0x11, 0x13, 0xA0, 0xA1, 0xA2, 0xA3};
  const Key key_b = {0xB0, 0xB1, 0xB2, 0xB3, 0x13, 0x11};
  ASSERT_EQ(Authenticate(3, kTransportKey), 0);
  ASSERT_EQ(TavikMifare_SetKey(3, key_a.data(), key_b.data()), 0);

  // The card drops out of its session on the refused key: select it again each time.
  EXPECT_NE(Authenticate(3, kTransportKey), 0);
  ASSERT_NO_FATAL_FAILURE(SelectCard());
  ASSERT_EQ(Authenticate(3, key_a), 0);
  Bytes16 trailer{};
  ASSERT_EQ(TavikMifare_Read(15, trailer.data()), 0);
  // Key A never reads back; the access bytes and key B do with these access bytes.
  EXPECT_EQ(std::memcmp(trailer.data() + 6, "\xFF\x07\x80\x69", 4), 0);
  EXPECT_EQ(std::memcmp(trailer.data() + 10, key_b.data(), 6), 0);

  // Back to the transport keys, so the sector is as the demo card had it.
  ASSERT_EQ(TavikMifare_SetKey(3, kTransportKey.data(), kTransportKey.data()), 0);
  ASSERT_NO_FATAL_FAILURE(SelectCard());
  EXPECT_EQ(Authenticate(3, kTransportKey), 0);
}

}  // namespace
}  // namespace tavik::wine_test
