#include "virtual_reader.h"

#include <sys/prctl.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "card_facts.h"
#include "fault_script.h"
#include "frame_protocol.h"
#include "master_line.h"
#include "reader_core.h"
#include "reply_frame.h"

namespace tavik::sim {
namespace {

namespace proto = tavik::protocol;
using std::chrono::milliseconds;

// How long the reader waits for each byte the host owes it within an
// exchange before it gives the exchange up. Generous: the host sends its
// frame at once, but a loaded machine may hold it up.
constexpr milliseconds kHostByteLimit{400};
// The host answers the reply's STX at once or has given up after about a second.
constexpr milliseconds kHostAckLimit{1200};

enum class Outcome : std::uint8_t { kDone, kRestart, kEnd };
enum class Sent : std::uint8_t { kSent, kAbandoned, kEnd };

}  // namespace

struct VirtualReader::Impl {
  explicit Impl(const ReaderOptions& options)
      : line(options.pace), core(options.card.value_or(DemoCard()), options.field) {}

  void Serve();
  Outcome Exchange();
  // Queues one byte of the reader's into `out`, committing the faults of its
  // step; bytes queued so far go out before any pause, silence or close.
  Sent Emit(const std::vector<Fault>& faults, Step step, std::size_t index, std::uint8_t value,
            std::vector<std::uint8_t>& out);
  Sent Flush(std::vector<std::uint8_t>& out);
  void Drain();

  MasterLine line;
  std::thread thread;
  std::atomic<bool> serving{true};

  mutable std::mutex mutex;  // guards everything below
  ReaderCore core;
  FaultScript faults;
  std::vector<LoggedCommand> log;
  CardChangedCallback on_card_changed;
};

void VirtualReader::Impl::Serve() {
  // A paced line sleeps once a byte; the default 50 us of timer slack on
  // each wake-up would be a twentieth of every byte time.
  if (line.Paced()) prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
  bool have_stx = false;
  for (;;) {
    if (!have_stx) {
      std::uint8_t b = 0;
      const auto r = line.ReadByte(b, std::nullopt);
      if (r != MasterLine::Read::kByte) break;
      if (b != proto::kStx) continue;  // noise between exchanges
    }
    const Outcome o = Exchange();
    if (o == Outcome::kEnd) break;
    have_stx = o == Outcome::kRestart;
  }
  serving = false;
}

Sent VirtualReader::Impl::Flush(std::vector<std::uint8_t>& out) {
  const bool ok = out.empty() || line.Write(out);
  out.clear();
  return ok ? Sent::kSent : Sent::kAbandoned;
}

Sent VirtualReader::Impl::Emit(const std::vector<Fault>& fs, Step step, std::size_t index, std::uint8_t value,
                               std::vector<std::uint8_t>& out) {
  const ByteFaults f = FaultsAt(fs, step, index);
  if (f.delay.count() > 0 || f.close_line || f.silence) {
    if (Flush(out) != Sent::kSent) return Sent::kAbandoned;
  }
  if (f.delay.count() > 0 && !line.Sleep(f.delay)) return Sent::kEnd;
  if (f.close_line) {
    line.Close();
    return Sent::kEnd;
  }
  if (f.silence) return Sent::kAbandoned;
  out.push_back(f.Apply(value));
  return Sent::kSent;
}

// After a frame that does not start right, let the rest of it go by, so a
// 0x02 among its bytes is not taken for the start of an exchange.
void VirtualReader::Impl::Drain() {
  std::uint8_t b = 0;
  for (int i = 0; i < 512 && line.ReadByte(b, milliseconds(50)) == MasterLine::Read::kByte; ++i) {
  }
}

Outcome VirtualReader::Impl::Exchange() {
  std::vector<Fault> ack_faults;
  {
    std::lock_guard lock(mutex);
    ack_faults = faults.TakeForAck();
  }
  std::vector<std::uint8_t> out;
  Sent sent = Emit(ack_faults, Step::kAck, 0, proto::kAck, out);
  if (sent == Sent::kSent) sent = Flush(out);
  if (sent != Sent::kSent) return sent == Sent::kEnd ? Outcome::kEnd : Outcome::kDone;

  // The host's frame: AA, command, n, n data bytes, check, ETX.
  std::uint8_t header = 0, command = 0, length = 0, check = 0, etx = 0;
  const auto next = [&](std::uint8_t& b) { return line.ReadByte(b, kHostByteLimit); };
  using R = MasterLine::Read;
  R r = next(header);
  if (r != R::kByte) return r == R::kTimeout ? Outcome::kDone : Outcome::kEnd;
  if (header == proto::kStx) return Outcome::kRestart;  // the host started over
  if (header != proto::kHeader) {
    Drain();
    return Outcome::kDone;
  }
  std::vector<std::uint8_t> data;
  if ((r = next(command)) != R::kByte || (r = next(length)) != R::kByte) {
    return r == R::kTimeout ? Outcome::kDone : Outcome::kEnd;
  }
  data.resize(length);
  for (std::uint8_t& b : data) {
    if ((r = next(b)) != R::kByte) return r == R::kTimeout ? Outcome::kDone : Outcome::kEnd;
  }
  if ((r = next(check)) != R::kByte || (r = next(etx)) != R::kByte) {
    return r == R::kTimeout ? Outcome::kDone : Outcome::kEnd;
  }
  const bool intact = check == FrameCheck(command, data) && etx == proto::kEtx;

  std::vector<Fault> fs;
  Reply reply;
  CardImage before{}, changed{};
  CardChangedCallback notify;
  {
    std::lock_guard lock(mutex);
    before = core.Card().Image();
    fs = faults.TakeForCommand(command);
    const Fault* status_fault = nullptr;
    for (const Fault& f : fs) {
      if (f.kind == Fault::Kind::kReplyStatus) status_fault = &f;
    }
    if (!intact) {
      reply.status = Status::kBadFrame;
    } else {
      log.push_back({command, data});
      if (status_fault != nullptr) {
        reply.status = static_cast<Status>(status_fault->value);
      } else {
        reply = core.Execute(command, data);
      }
    }
    if (reply.card_changed && on_card_changed) {
      changed = core.Card().Image();
      notify = on_card_changed;
    }
  }
  // Outside the lock: the callback may well ask the reader for something.
  if (notify && !notify(changed)) {
    // The change could not be kept: undo it rather than report success.
    std::lock_guard lock(mutex);
    core.Card().SetImage(before);
    reply = Reply{Status::kNotStored, {}, false};
  }

  for (const Fault& f : fs) {
    if (f.kind == Fault::Kind::kReplyLength) reply.data.resize(f.value, 0);
  }

  sent = Emit(fs, Step::kReplyStx, 0, proto::kStx, out);
  if (sent == Sent::kSent) sent = Flush(out);
  if (sent != Sent::kSent) return sent == Sent::kEnd ? Outcome::kEnd : Outcome::kDone;
  std::uint8_t ack = 0;
  r = line.ReadByte(ack, kHostAckLimit);
  if (r == R::kStopped || r == R::kClosed) return Outcome::kEnd;
  if (r == R::kTimeout) return Outcome::kDone;
  if (ack == proto::kStx) return Outcome::kRestart;  // the host gave up on this reply
  if (ack != proto::kAck) return Outcome::kDone;

  for (const WireByte& w : BuildReplyFrame(ToByte(reply.status), reply.data)) {
    if (sent = Emit(fs, w.step, w.data_index, w.value, out); sent != Sent::kSent) break;
  }
  if (sent == Sent::kSent) sent = Flush(out);
  return sent == Sent::kEnd ? Outcome::kEnd : Outcome::kDone;
}

VirtualReader::VirtualReader(ReaderOptions options) : impl_(std::make_unique<Impl>(options)) {
  impl_->thread = std::thread([this] { impl_->Serve(); });
}

VirtualReader::~VirtualReader() { Stop(); }

const std::string& VirtualReader::SlavePath() const { return impl_->line.SlavePath(); }

void VirtualReader::Stop() {
  impl_->line.Stop();
  if (impl_->thread.joinable()) impl_->thread.join();
  impl_->line.Close();
  impl_->serving = false;
}

bool VirtualReader::Serving() const { return impl_->serving; }

CardImage VirtualReader::Card() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->core.Card().Image();
}

void VirtualReader::SetCard(const CardImage& image) {
  std::lock_guard lock(impl_->mutex);
  impl_->core.Card().SetImage(image);
}

Block VirtualReader::GetBlock(int block) const {
  std::lock_guard lock(impl_->mutex);
  return impl_->core.Card().GetBlock(block);
}

void VirtualReader::SetBlock(int block, const Block& data) {
  std::lock_guard lock(impl_->mutex);
  impl_->core.Card().SetBlock(block, data);
}

Uid VirtualReader::CardUid() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->core.Card().GetUid();
}

void VirtualReader::SetUid(const Uid& uid) {
  std::lock_guard lock(impl_->mutex);
  impl_->core.Card().SetUid(uid);
}

CardState VirtualReader::State() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->core.Card().State();
}

void VirtualReader::LoadDump(const std::filesystem::path& path) { SetCard(LoadDumpFile(path)); }

void VirtualReader::SaveDump(const std::filesystem::path& path) const { SaveDumpFile(path, Card()); }

void VirtualReader::OnCardChanged(CardChangedCallback callback) {
  std::lock_guard lock(impl_->mutex);
  impl_->on_card_changed = std::move(callback);
}

void VirtualReader::SetField(FieldScenario scenario) {
  std::lock_guard lock(impl_->mutex);
  impl_->core.SetField(scenario);
}

FieldScenario VirtualReader::Field() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->core.Field();
}

void VirtualReader::AddFault(const Fault& fault) {
  std::lock_guard lock(impl_->mutex);
  impl_->faults.Add(fault);
}

void VirtualReader::SetFault(const Fault& fault) {
  std::lock_guard lock(impl_->mutex);
  impl_->faults.Clear();
  impl_->faults.Add(fault);
}

void VirtualReader::ClearFaults() {
  std::lock_guard lock(impl_->mutex);
  impl_->faults.Clear();
}

std::vector<LoggedCommand> VirtualReader::Log() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->log;
}

void VirtualReader::ClearLog() {
  std::lock_guard lock(impl_->mutex);
  impl_->log.clear();
}

bool VirtualReader::RfOn() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->core.RfOn();
}

LedState VirtualReader::Led() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->core.Led();
}

int VirtualReader::BeepCount() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->core.BeepCount();
}

}  // namespace tavik::sim
