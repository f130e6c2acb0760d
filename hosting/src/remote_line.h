// remote_line.h - opening the remote-control line of a host program.
//
// Nothing in the firmware opens an outside device; the host programs do
// when asked: `--remote=DEVICE` (a serial device or a pseudo-terminal path)
// or `--remote=pty` (a new pseudo-terminal pair: the firmware keeps one end,
// a client opens the other, whose path is printed). The environment variable
// KVX3SIM_REMOTE gives the same choice; the option wins.
#pragma once

#include <string>

namespace fwhost {

inline constexpr const char* kRemoteOption = "--remote=";
inline constexpr const char* kRemoteVariable = "KVX3SIM_REMOTE";

// The line asked for: the option's value when given, else the variable's,
// else empty (no line).
std::string RemoteChoice(const std::string& optionValue);

struct RemoteLine {
  bool opened = false;
  std::string clientPath;  // the client's end of a pseudo-terminal, or the device
  std::string error;       // why it did not open
};

// Opens `choice` ("pty" or a device path) and attaches it to the firmware's
// outside port; call before the kernel starts.
RemoteLine OpenRemoteLine(const std::string& choice);

}  // namespace fwhost
