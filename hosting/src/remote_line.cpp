// remote_line.cpp - opening the remote-control line of a host program.
#include "remote_line.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "host_serial.h"
#include "ios_uart.h"

namespace fwhost {

std::string RemoteChoice(const std::string& optionValue) {
  if (!optionValue.empty()) return optionValue;
  const char* pValue = std::getenv(kRemoteVariable);
  // getenv gives null for an unset variable, and a std::string must not be built from null.
  return pValue != nullptr ? pValue : "";
}

RemoteLine OpenRemoteLine(const std::string& choice) {
  RemoteLine line;
  auto device = std::make_unique<HOST_SerialPort>();
  if (choice == "pty") {
    if (!device->OpenPseudoTerminal(&line.clientPath)) {
      line.error = std::string("cannot make a pseudo-terminal: ") + std::strerror(errno);
      return line;
    }
  } else {
    // Cleared first so that a failure that sets no errno is reported without a reason, not with
    // one left over from an earlier call.
    errno = 0;
    if (!device->Open(choice)) {
      line.error = "cannot open " + choice + " as a serial device" +
                   (errno != 0 ? std::string(": ") + std::strerror(errno) : std::string());
      return line;
    }
    line.clientPath = choice;
  }
  // Reached only with an open device, whose ownership passes on here; the early returns above
  // destroy it and leave `opened` false.
  IOS_AttachHostDevice(std::move(device));
  line.opened = true;
  return line;
}

}  // namespace fwhost
