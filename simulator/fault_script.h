// The faults waiting to be committed, and the choice of those that apply to
// the exchange under way.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "fault.h"

namespace tavik::sim {

class FaultScript {
 public:
  void Add(const Fault& f) { faults_.push_back(f); }
  void Clear() { faults_.clear(); }
  // Faults at the ACK step, taken for the exchange that is starting.
  std::vector<Fault> TakeForAck();
  // Every other fault matching this command, taken for its exchange.
  std::vector<Fault> TakeForCommand(std::uint8_t command);

 private:
  template <typename Pred>
  std::vector<Fault> Take(Pred applies);
  std::vector<Fault> faults_;
};

// What the faults of one exchange do to one reply byte.
struct ByteFaults {
  std::chrono::milliseconds delay{0};
  bool silence = false;
  bool close_line = false;
  std::optional<std::uint8_t> replace;
  std::uint8_t flip = 0;
  std::uint8_t Apply(std::uint8_t b) const { return static_cast<std::uint8_t>(replace.value_or(b) ^ flip); }
};
ByteFaults FaultsAt(const std::vector<Fault>& faults, Step step, std::size_t data_index);

}  // namespace tavik::sim
