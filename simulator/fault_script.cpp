/*
 * Picks out the queued faults that apply to each exchange and merges them for each reply byte.
 * Take hands out a copy of every matching fault and counts down its uses. FaultsAt folds the
 * faults taken for one exchange into a single ByteFaults for one step.
 */
#include "fault_script.h"

namespace tavik::sim {
namespace {

bool IsByteFault(const Fault& f) { return f.kind != Fault::Kind::kReplyStatus && f.kind != Fault::Kind::kReplyLength; }

}  // namespace

template <typename Pred>
std::vector<Fault> FaultScript::Take(Pred applies) {
  std::vector<Fault> taken;
  for (auto it = faults_.begin(); it != faults_.end();) {
    if (!applies(*it)) {
      ++it;
      continue;
    }
    taken.push_back(*it);
    // With times 1 this is the last use, so the fault is removed. With times 0 it never counts
    // down and stays until Clear. With 3 it stays with 2 uses left.
    if (it->times == 1) {
      it = faults_.erase(it);
    } else {
      if (it->times > 1) --it->times;
      ++it;
    }
  }
  return taken;
}

std::vector<Fault> FaultScript::TakeForAck() {
  return Take([](const Fault& f) { return IsByteFault(f) && f.step == Step::kAck; });
}

std::vector<Fault> FaultScript::TakeForCommand(std::uint8_t command) {
  return Take([command](const Fault& f) {
    // Reply-status and reply-length faults keep the default step kAck but are not ACK faults, so
    // they are taken here with a command.
    return !(IsByteFault(f) && f.step == Step::kAck) && (!f.command || *f.command == command);
  });
}

ByteFaults FaultsAt(const std::vector<Fault>& faults, Step step, std::size_t data_index) {
  ByteFaults at;
  for (const Fault& f : faults) {
    if (!IsByteFault(f) || f.step != step || (step == Step::kData && f.data_index != data_index)) continue;
    switch (f.kind) {
      case Fault::Kind::kDelay:
        at.delay += f.delay;
        break;
      case Fault::Kind::kSilence:
        at.silence = true;
        break;
      case Fault::Kind::kCloseLine:
        at.close_line = true;
        break;
      case Fault::Kind::kReplace:
        at.replace = f.value;
        break;
      case Fault::Kind::kFlip:
        at.flip = static_cast<std::uint8_t>(at.flip ^ f.value);
        break;
      default:
        break;
    }
  }
  return at;
}

}  // namespace tavik::sim
