// Which serial port to talk to: --port N (the library's numbering, COM N+1),
// --port auto (the library's search of ports 0 to 9) or --device PATH.
#pragma once

#include <string>
#include <variant>

#include "arguments.h"

namespace tavik::cli {

struct PortNumber {
  int number = 0;
};
struct AutoPort {};
struct DevicePath {
  std::string path;
};
using PortChoice = std::variant<PortNumber, AutoPort, DevicePath>;

// From --port / --device; --port auto when neither is given.
PortChoice PortChoiceFrom(const Arguments& args);

// Opens the port through the library (which also switches the RF field on);
// throws a refusal that says why it could not. Returns a text naming the port.
std::string OpenPort(const PortChoice& choice);

}  // namespace tavik::cli
