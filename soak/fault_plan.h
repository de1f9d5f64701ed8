// The random faults of the soak, and the result each one must lead to.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <random>
#include <string>

#include "fault.h"

namespace tavik::soak {

// What a command export insists on and gets when nothing goes wrong.
struct CallShape {
  std::uint8_t command;
  std::optional<std::uint8_t> expected_length;  // reply length it insists on
  std::uint8_t reply_length;                    // what the virtual reader sends back
};

struct PlannedFault {
  enum class Effect : std::uint8_t {
    kNone,          // no fault, or a delay within the limit: the call must succeed exactly
    kLinkFailure,   // a broken or missing reply byte: 1
    kReaderStatus,  // the command is not carried out, status `value`, no data
    kReplyLength,   // the reply carries `value` data bytes
  };
  Effect effect = Effect::kNone;
  std::optional<sim::Fault> fault;
  std::uint8_t value = 0;
  std::string name = "none";
  std::chrono::milliseconds settle{0};  // bytes still on their way after the call
  bool closes_line = false;
};

// A fault with the given probability, else none.
PlannedFault PlanFault(const CallShape& call, double rate, std::mt19937& random);

// The result code the protocol gives for this call under this fault (the
// call's own success being 0).
int ExpectedResult(const PlannedFault& planned, const CallShape& call);

}  // namespace tavik::soak
