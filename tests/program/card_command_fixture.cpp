/*
 * Builds the reader-log entries that card tests expect: each helper returns the command byte and
 * data bytes the virtual reader logs for one library call, and Join strings them together.
 * CardCommandTest opens port 1, then clears the reader log and the dialog record, so each test
 * sees only its own commands. Run clears the log again, presses one action and returns what the
 * reader received during it.
 */
#include "card_command_fixture.h"

#include <cstdio>

#include "text_conversions.h"

void tavik::sim::PrintTo(const LoggedCommand &logged, std::ostream *out) {
  // Holds two digits, or a space and two digits, plus the terminating null.
  char hex[4];
  std::snprintf(hex, sizeof hex, "%02X", logged.command);
  *out << "cmd " << hex << " [";
  for (const std::uint8_t byte : logged.data) {
    std::snprintf(hex, sizeof hex, " %02X", byte);
    *out << hex;
  }
  *out << " ]";
}

namespace card_test {

Log Selection(const Bytes &serial) {
  // Request and anticollision carry 00. Select carries the serial in the order the reader gave it.
  return {{cmd::kRequest, {0x00}}, {cmd::kAntiColl, {0x00}}, {cmd::kSelect, serial}};
}

Logged Authentication(int sector, const Bytes &key) {
  Bytes data{0x00, static_cast<std::uint8_t>(sector)};  // key A
  data.insert(data.end(), key.begin(), key.end());
  return {cmd::kDirectAuth, data};
}

Logged ReadOf(int block) { return {cmd::kRead, {static_cast<std::uint8_t>(block)}}; }

Logged WriteOf(int block, const Bytes &data) {
  Bytes sent{static_cast<std::uint8_t>(block)};
  sent.insert(sent.end(), data.begin(), data.end());
  return {cmd::kWrite, sent};
}

// The amount goes out as its two's-complement pattern, low byte first, with the block byte before
// and after it. For example, 100 gives 64 00 00 00 and -1 gives FF FF FF FF.
Logged Value(std::uint8_t operation, int block, std::int32_t amount) {
  const auto pattern = static_cast<std::uint32_t>(amount);
  const auto b = static_cast<std::uint8_t>(block);
  return {cmd::kValue,
          {operation, b, static_cast<std::uint8_t>(pattern), static_cast<std::uint8_t>(pattern >> 8),
           static_cast<std::uint8_t>(pattern >> 16), static_cast<std::uint8_t>(pattern >> 24), b}};
}

Logged Buzz() { return {cmd::kBuzzer, {0, 1, 1, 1}}; }
Logged LedOff() { return {cmd::kLedOff, {}}; }
Logged LedOn() { return {cmd::kLedOn, {}}; }

Log Join(std::initializer_list<Log> parts) {
  Log joined;
  for (const Log &part : parts) joined.insert(joined.end(), part.begin(), part.end());
  return joined;
}

QString HexOf(const tavik::sim::Block &block) { return BytesToHexText(block); }

Bytes BytesOf(const tavik::sim::Block &block) { return {block.begin(), block.end()}; }

DialogCall Info(const QString &text) { return DialogCall::Information(text, QStringLiteral("信息提示")); }

DialogCall ConversionFailed(const QString &parsedText) {
  return DialogCall::Error(QStringLiteral("'%1' is not a valid integer value").arg(parsedText));
}

}  // namespace card_test

void CardCommandTest::SetUp() {
  PelcardWindowTest::SetUp();
  // The base SetUp's ASSERTs return only from that call, so a fatal failure there has to stop this
  // one too.
  if (HasFatalFailure()) return;
  OpenPort(1);
  ASSERT_TRUE(window().PortOpenState());
  LetIdle();
  // Drops the commands sent while opening the port, so each test's log starts with its own
  // command.
  reader().ClearLog();
  dialogs.Clear();
}

card_test::Log CardCommandTest::Run(QAction *action) {
  reader().ClearLog();
  Press(action);
  return reader().Log();
}
