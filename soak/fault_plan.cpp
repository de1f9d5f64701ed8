/*
 * Draws at most one random fault for a soak call and predicts the result code the library must
 * then return. PlanFault first decides by the fault rate whether to fault at all, then picks one
 * of eight equally likely cases. AtRandomByte puts the byte-level faults on a step the reply
 * really contains. ExpectedResult maps the effect, its value and the call's expected length to 0,
 * 1, 5 or the status itself.
 */
#include "fault_plan.h"

#include <vector>

namespace tavik::soak {
namespace {

using namespace std::chrono_literals;
using sim::Fault;
using sim::Step;
using Effect = PlannedFault::Effect;

// A reply byte, chosen among those the reply really has. The length byte is
// left to the length faults: a changed length can line up with later bytes.
Fault AtRandomByte(Fault f, const CallShape& call, std::mt19937& random) {
  // The step the fault came with is replaced here. With a 4-byte reply there are seven candidates,
  // each drawn with chance 1/7, and a data fault then picks an index 0..3.
  std::vector<Step> steps{Step::kAck, Step::kReplyStx, Step::kHeader, Step::kStatus, Step::kCheck, Step::kEtx};
  if (call.reply_length != 0) steps.push_back(Step::kData);
  f.step = steps[std::uniform_int_distribution<std::size_t>(0, steps.size() - 1)(random)];
  if (f.step == Step::kData) f.data_index = std::uniform_int_distribution<std::size_t>(0, call.reply_length - 1)(random);
  return f.step == Step::kAck ? f : f.For(call.command);
}

}  // namespace

PlannedFault PlanFault(const CallShape& call, double rate, std::mt19937& random) {
  PlannedFault p;
  // The draw lies in [0, 1), so a rate of 0 never faults and a rate of 1 always does.
  if (std::uniform_real_distribution<double>(0, 1)(random) >= rate) return p;
  const auto byte = [&](int lo, int hi) {
    return static_cast<std::uint8_t>(std::uniform_int_distribution<int>(lo, hi)(random));
  };
  // Cases 5 and 6 both give a reader status, so it takes a quarter of the faults.
  switch (std::uniform_int_distribution<int>(0, 7)(random)) {
    case 0:
      p = {Effect::kLinkFailure, AtRandomByte(Fault::Flip(Step::kAck, byte(1, 255)), call, random), 0, "wrong byte"};
      break;
    case 1:
      p = {Effect::kLinkFailure, AtRandomByte(Fault::Silence(Step::kAck), call, random), 0, "silence"};
      break;
    case 2:
      p = {Effect::kLinkFailure, AtRandomByte(Fault::CloseLine(Step::kAck), call, random), 0, "line closed"};
      p.closes_line = true;
      break;
    case 3: {  // late beyond every limit: about 102 ms a byte, 1100 ms for the reply
      Fault f = AtRandomByte(Fault::DelayBefore(Step::kAck, 250ms), call, random);
      if (f.step == Step::kReplyStx) f.delay = 1400ms;
      p = {Effect::kLinkFailure, f, 0, "too late"};
      // For example 250 + 200 = 450 ms, or 1600 ms when the delay falls before the reply STX.
      p.settle = f.delay + 200ms;
      break;
    }
    case 4: {  // late, but within the limit
      Fault f = AtRandomByte(Fault::DelayBefore(Step::kAck, 5ms), call, random);
      if (f.step == Step::kReplyStx) f.delay = 300ms;
      p = {Effect::kNone, f, 0, "late"};
      break;
    }
    case 5:
    case 6: {
      const std::uint8_t status = byte(1, 255);
      p = {Effect::kReaderStatus, Fault::ReplyStatus(status).For(call.command), status, "reader status"};
      break;
    }
    default: {
      const std::uint8_t length = byte(0, 30);
      p = {Effect::kReplyLength, Fault::ReplyLength(length).For(call.command), length, "reply length"};
    }
  }
  return p;
}

int ExpectedResult(const PlannedFault& p, const CallShape& call) {
  switch (p.effect) {
    case Effect::kNone: return 0;
    case Effect::kLinkFailure: return 1;
    // With an expected length the result is 5 whatever the status; without one, the status byte
    // itself is the result.
    case Effect::kReaderStatus: return call.expected_length ? 5 : p.value;
    case Effect::kReplyLength:
      // A GetInfo call expecting 13: length 13 gives 0 and 12 gives 5. A call with no expected
      // length must succeed for any length from 0 to 23.
      if (p.value > 23) return 1;
      return call.expected_length && p.value != *call.expected_length ? 5 : 0;
  }
  return -1;
}

}  // namespace tavik::soak
