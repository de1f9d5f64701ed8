#include "port_choice.h"

#include <cstdlib>

#include "TavikMifare32.h"
#include "cli_error.h"
#include "device_diagnosis.h"
#include "result_text.h"

namespace tavik::cli {
namespace {

// --device goes through the library's own mapping: port 0 opens $TAVIK_COM1.
constexpr int kDevicePort = 0;
constexpr const char* kDevicePortVariable = "TAVIK_COM1";

// Where the library looks for port n.
std::string PathOfPort(int number) {
  const std::string variable = "TAVIK_COM" + std::to_string(number + 1);
  if (const char* mapped = std::getenv(variable.c_str()); mapped != nullptr && *mapped != '\0') return mapped;
  return "/dev/ttyS" + std::to_string(number);
}

}  // namespace

PortChoice PortChoiceFrom(const Arguments& args) {
  const auto port = args.Value("--port");
  const auto device = args.Value("--device");
  if (port && device) throw UsageError("give either --port or --device, not both");
  if (device) {
    if (device->empty()) throw UsageError("--device needs a path");
    return DevicePath{*device};
  }
  if (!port || *port == "auto") return AutoPort{};
  return PortNumber{ParseIntInRange(*port, 0, 255, "--port")};
}

std::string OpenPort(const PortChoice& choice) {
  if (std::holds_alternative<AutoPort>(choice)) {
    int found = -1;
    if (AutoOpenComPort(&found) != 0) {
      throw Refused("no reader answered on ports 0 to 9 (COM1 to COM10); name the port with --port N or --device PATH");
    }
    return "port " + std::to_string(found) + " (" + PathOfPort(found) + ")";
  }
  int number = kDevicePort;
  std::string path;
  if (const auto* device = std::get_if<DevicePath>(&choice)) {
    if (::setenv(kDevicePortVariable, device->path.c_str(), 1) != 0) throw Refused("cannot set " + std::string(kDevicePortVariable));
    path = device->path;
  } else {
    number = std::get<PortNumber>(choice).number;
    path = PathOfPort(number);
  }
  const int result = OpenComPort(number);
  if (result == 1) throw Refused(DiagnoseDevice(path));
  if (result != 0) throw Refused("the reader on " + path + " refused to switch its RF field on: " + DescribeResult(result));
  return path;
}

}  // namespace tavik::cli
