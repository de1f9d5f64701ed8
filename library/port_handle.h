// The one open port of the process (the library supports one caller at a time).
#pragma once

#include <memory>

#include "port.h"

namespace tavik {

// The open port, or nullptr while no port is open.
Port* CurrentPort();

// Makes port the open one; an earlier open port is released first.
void AdoptPort(std::unique_ptr<Port> port);

// Forgets the open port without closing it (after a successful Close).
std::unique_ptr<Port> ReleasePort();

}  // namespace tavik
