// A simulated serial Mifare reader with a Mifare Classic 1K card in its
// field, serving the reader's side of the frame protocol on the master side
// of a new pseudo-terminal. Open SlavePath() as the reader's serial port.
//
//   tavik::sim::VirtualReader reader;
//   setenv("TAVIK_COM1", reader.SlavePath().c_str(), 1);
//   OpenComPort(0);
//
// The reader serves on a thread of its own; every member is thread-safe.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "card_facts.h"
#include "fault.h"
#include "reader_status.h"

namespace tavik::sim {

enum class CardState : std::uint8_t { kIdle, kReady, kActive, kAuthenticated, kHalted };

// What is in the reader's field.
enum class FieldScenario : std::uint8_t {
  kNoCard,
  kOneCard,   // the reader's card
  kTwoCards,  // the reader's card and a second one: anticollision fails
};

enum class LedState : std::uint8_t { kUnset, kOn, kOff };

struct ReaderOptions {
  std::optional<CardImage> card;  // default: the demo card
  FieldScenario field = FieldScenario::kOneCard;
  bool pace = false;  // 9600 baud: about 1.04 ms a byte, each way
};

// One command frame the reader received intact, in order of arrival.
struct LoggedCommand {
  std::uint8_t command = 0;
  std::vector<std::uint8_t> data;
  bool operator==(const LoggedCommand&) const = default;
};

class VirtualReader {
 public:
  // Opens a new pseudo-terminal and starts serving; throws std::system_error.
  explicit VirtualReader(ReaderOptions options = {});
  ~VirtualReader();
  VirtualReader(const VirtualReader&) = delete;
  VirtualReader& operator=(const VirtualReader&) = delete;

  const std::string& SlavePath() const;
  // Stops serving and closes the terminal. Also done by the destructor.
  void Stop();
  // False once stopped or after a CloseLine fault.
  bool Serving() const;

  // The reader's card (the first card in the field).
  CardImage Card() const;
  void SetCard(const CardImage& image);  // the card is put back to idle
  Block GetBlock(int block) const;
  void SetBlock(int block, const Block& data);  // raw, no access checks
  Uid CardUid() const;
  void SetUid(const Uid& uid);  // rewrites the UID and BCC of block 0
  CardState State() const;
  // 1024-byte dump files (block 0 first); throw std::runtime_error.
  void LoadDump(const std::filesystem::path& path);
  void SaveDump(const std::filesystem::path& path) const;
  // Called on the reader's thread, before the reply goes out, whenever a
  // command changed the card's memory. Returning false means the change
  // could not be kept (say, the dump file could not be written): the reader
  // undoes it and answers Status::kNotStored. Do not call Stop() from it.
  using CardChangedCallback = std::function<bool(const CardImage&)>;
  void OnCardChanged(CardChangedCallback callback);

  // The field: no card, one card, two cards; removing a card powers it down.
  void SetField(FieldScenario scenario);
  FieldScenario Field() const;
  void RemoveCard() { SetField(FieldScenario::kNoCard); }
  void PutBackCard() { SetField(FieldScenario::kOneCard); }

  // Fault script: faults apply in the order added.
  void AddFault(const Fault& fault);
  void SetFault(const Fault& fault);  // replaces every fault
  void ClearFaults();

  std::vector<LoggedCommand> Log() const;
  void ClearLog();

  bool RfOn() const;
  LedState Led() const;
  int BeepCount() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The built-in demo card: transport keys FF..FF and access bytes FF 07 80 69
// in every sector, UID 12 34 56 78, text in sector 1 and a value block
// holding 100 at block 6.
CardImage DemoCard();

}  // namespace tavik::sim
