#include "port_handle.h"

#include <utility>

namespace tavik {
namespace {
std::unique_ptr<Port>& Slot() {
  static std::unique_ptr<Port> port;  // starts not open; nothing runs at load time
  return port;
}
}  // namespace

Port* CurrentPort() { return Slot().get(); }

void AdoptPort(std::unique_ptr<Port> port) {
  Slot().reset();  // the earlier device is closed before the new one takes its place
  Slot() = std::move(port);
}

std::unique_ptr<Port> ReleasePort() { return std::move(Slot()); }

}  // namespace tavik
