// The main window with the port open on the virtual reader and its demo
// card in the field (UID 12 34 56 78, transport keys, a value block of 100
// at block 6), ready for the card commands; the reader's log starts empty.
#ifndef PELCARD_TESTS_CARD_COMMAND_FIXTURE_H
#define PELCARD_TESTS_CARD_COMMAND_FIXTURE_H

#include <QString>
#include <cstdint>
#include <ostream>
#include <vector>

#include "frame_protocol.h"
#include "pelcard_window_fixture.h"

namespace tavik::sim {
// Shows a logged command as its command byte and data bytes in hexadecimal.
void PrintTo(const LoggedCommand &logged, std::ostream *out);
}  // namespace tavik::sim

namespace card_test {

namespace cmd = tavik::protocol::cmd;
using Bytes = std::vector<std::uint8_t>;
using Logged = tavik::sim::LoggedCommand;
using Log = std::vector<Logged>;

inline const Bytes kTransportKey(6, 0xFF);

// What the reader receives for each library call.
Log Selection(const Bytes &serial = {0x12, 0x34, 0x56, 0x78});
Logged Authentication(int sector, const Bytes &key = kTransportKey);
Logged ReadOf(int block);
Logged WriteOf(int block, const Bytes &data);
Logged Value(std::uint8_t operation, int block, std::int32_t amount);
Logged Buzz();
Logged LedOff();
Logged LedOn();
Log Join(std::initializer_list<Log> parts);

// A block's 16 bytes as the window shows them.
QString HexOf(const tavik::sim::Block &block);
Bytes BytesOf(const tavik::sim::Block &block);

DialogCall Info(const QString &text);  // caption "信息提示"
DialogCall ConversionFailed(const QString &parsedText);

}  // namespace card_test

class CardCommandTest : public PelcardWindowTest {
 protected:
  void SetUp() override;
  // Runs a command and returns what the reader received during it.
  card_test::Log Run(QAction *action);
};

#endif
