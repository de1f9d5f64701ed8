// mifare value BLOCK get|init N|inc N|dec N: the card's value-block
// operations, with the value-block format checked.
#include <cstdint>
#include <iostream>
#include <limits>
#include <optional>
#include <string>

#include "block_writer.h"
#include "card_image.h"
#include "cli_error.h"
#include "commands.h"
#include "credentials.h"
#include "hex_codec.h"
#include "json_writer.h"
#include "reader_session.h"
#include "value_block.h"

namespace tavik::cli {
namespace {

// get reads only. init writes a whole formatted block. Increment and decrement use the card's own
// value commands.
enum class Operation { kGet, kInit, kIncrement, kDecrement };

struct Request {
  int block = 0;
  Operation operation = Operation::kGet;
  // The amount is held as 64-bit so that out-of-range input and results can be detected before
  // narrowing to 32-bit.
  std::int64_t amount = 0;
};

// The block is validated before the operation word. Block 0 and sector trailers are refused
// whatever operation follows.
Request ParseRequest(const Arguments& args) {
  if (args.positionals.size() < 2) {
    throw UsageError("mifare value: give a block and get, init N, inc N or dec N (see mifare value --help)");
  }
  Request request;
  request.block = ParseIntInRange(args.positionals[0], 0, card::kBlockCount - 1, "block");
  if (request.block == 0) throw UsageError("block 0 holds the card's UID and manufacturer data; it cannot be a value block");
  if (card::IsTrailer(request.block)) {
    throw UsageError("block " + std::to_string(request.block) + " is a sector trailer; it cannot be a value block");
  }
  const std::string& op = args.positionals[1];
  if (op == "get") {
    // get takes no amount. A third positional after get is a usage error.
    args.ExpectPositionals(2, 2, "");
    return request;
  }
  if (op == "init") request.operation = Operation::kInit;
  else if (op == "inc") request.operation = Operation::kIncrement;
  else if (op == "dec") request.operation = Operation::kDecrement;
  else throw UsageError("unknown value operation '" + op + "': use get, init N, inc N or dec N");
  args.ExpectPositionals(3, 3, "the amount N");
  if (request.operation == Operation::kInit) {
    // init accepts a signed value. It is parsed as 64-bit so that, for example, 3000000000 reaches
    // the range message below instead of a parse failure.
    request.amount = ParseInt64(args.positionals[2], "the value");
    if (request.amount < std::numeric_limits<std::int32_t>::min() || request.amount > std::numeric_limits<std::int32_t>::max()) {
      throw UsageError("the value " + args.positionals[2] + " is out of range (-2147483648 to 2147483647)");
    }
  } else {
    // inc and dec accept only non-negative amounts. The direction comes from the operation, not
    // the sign.
    request.amount = ParseIntInRange(args.positionals[2], 0, std::numeric_limits<std::int32_t>::max(), "the amount");
  }
  return request;
}

// Reads the block and checks its value format; throws when it is not one.
std::int32_t ReadValue(ReaderSession& session, int block, const std::vector<Credential>& credentials,
                       card::Block& data) {
  // Reading goes through Run with the block's sector. The raw bytes are left in data for the
  // caller, as get's JSON uses them.
  const int sector = card::SectorOf(block);
  const SectorOutcome read = session.Run(sector, credentials, [&] { return session.Read(block, data); });
  if (!read.done) throw Refused(ReaderSession::DescribeOutcome(read, sector, "read block " + std::to_string(block)));
  const auto check = card::CheckValueBlock(data);
  if (!check) {
    // The message carries the format error and the block's raw hexadecimal, so the content that
    // failed the check is visible.
    throw Refused("block " + std::to_string(block) + " is " + check.error + "; it holds " + card::HexText(data));
  }
  return check->value;
}

// Flow: get reads and checks. init encodes and writes with read-back. inc and dec read, check the
// range, send the command, then read back and compare.
int RunValue(const Arguments& args) {
  args.AllowOnly({"--port", "--device", "--key", "--keys", "--key-type", "--json"});
  const Request request = ParseRequest(args);
  // --json is rejected for any operation but get, before the port is opened.
  if (args.Has("--json") && request.operation != Operation::kGet) throw UsageError("--json is for value get");
  const std::vector<Credential> credentials = CredentialsFrom(args);
  const int block = request.block;
  const int sector = card::SectorOf(block);

  ReaderSession session(PortChoiceFrom(args));
  session.SelectCard();
  card::Block data{};
  if (request.operation == Operation::kGet) {
    const std::int32_t value = ReadValue(session, block, credentials, data);
    if (args.Has("--json")) {
      JsonWriter json(std::cout);
      json.BeginObject().Key("block").Number(block).Key("value").Number(value);
      // The byte at offset 12 of the block as read is reported as the address. The hex field gives
      // all 16 bytes.
      json.Key("address").Number(data[12]).Key("hex").String(card::HexText(data)).EndObject();
      json.Finish();
    } else {
      std::cout << "Block " << block << ": " << value << '\n';
    }
    return kExitOk;
  }
  if (request.operation == Operation::kInit) {
    // The narrowing cannot change the value, because ParseRequest kept it within the 32-bit range.
    const auto value = static_cast<std::int32_t>(request.amount);
    // The block's own number goes in as the address byte. Block numbers are at most 62, so it fits
    // in eight bits.
    const card::Block formatted = card::EncodeValueBlock(value, static_cast<std::uint8_t>(block));
    if (const auto error = WriteVerified(session, block, formatted, credentials)) throw Refused(*error);
    std::cout << "Block " << block << ": " << value << " (initialised)\n";
    return kExitOk;
  }

  const bool increment = request.operation == Operation::kIncrement;
  const std::int64_t before = ReadValue(session, block, credentials, data);
  // Both operands are 64-bit, so the sum cannot overflow here. For example, 2147483600 plus 100
  // gives 2147483700, which is above the 32-bit maximum and is refused below before any command is
  // sent.
  const std::int64_t expected = increment ? before + request.amount : before - request.amount;
  if (expected < std::numeric_limits<std::int32_t>::min() || expected > std::numeric_limits<std::int32_t>::max()) {
    throw Refused("block " + std::to_string(block) + " holds " + std::to_string(before) + "; the result " +
                  std::to_string(expected) + " would not fit in a value block");
  }
  // ParseRequest limited the amount to 0 through the 32-bit maximum, so this cast keeps the value.
  const auto amount = static_cast<std::int32_t>(request.amount);
  const SectorOutcome done = session.Run(sector, credentials, [&] {
    return increment ? session.Increment(block, amount) : session.Decrement(block, amount);
  });
  if (!done.done) {
    throw Refused(ReaderSession::DescribeOutcome(done, sector, std::string(increment ? "increment" : "decrement") +
                                                                   " block " + std::to_string(block)));
  }
  // The block is read again and its format re-checked. The value must equal the precomputed
  // result, or the operation is reported as refused.
  const std::int32_t after = ReadValue(session, block, credentials, data);
  if (after != expected) {
    throw Refused("block " + std::to_string(block) + " holds " + std::to_string(after) + " after the " +
                  (increment ? "increment" : "decrement") + ", not " + std::to_string(expected));
  }
  std::cout << "Block " << block << ": " << after << " (was " << before << ")\n";
  return kExitOk;
}

}  // namespace

const Command kValueCommand = {
    "value",
    "value-block operations: get, init, inc, dec",
    "Usage: mifare value BLOCK get [--json] [OPTIONS]\n"
    "       mifare value BLOCK init N [OPTIONS]\n"
    "       mifare value BLOCK inc N [OPTIONS]\n"
    "       mifare value BLOCK dec N [OPTIONS]\n"
    "\n"
    "Works on data block BLOCK (1 to 62, not a sector trailer) as a value block:\n"
    "a signed 32-bit value kept three times (once inverted) with its address.\n"
    "  get      shows the value; the whole format is checked first\n"
    "  init N   makes the block a value block holding N (-2147483648 to\n"
    "           2147483647), with the block's own address, and reads it back\n"
    "  inc N    adds N (0 to 2147483647) on the card, then shows the new value\n"
    "  dec N    subtracts N (0 to 2147483647) on the card, then shows it\n"
    "inc and dec check the format and the range before they send anything, and\n"
    "read the result back.\n"
    "\n"
    "  --json          (get only) one JSON object on standard output\n"
    "\n" MIFARE_KEY_HELP "\n" MIFARE_PORT_HELP,
    RunValue,
};

}  // namespace tavik::cli
