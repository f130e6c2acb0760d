// main.cpp - the simulator program: the front-panel window with the
// instrument's firmware behind it.
#include <QApplication>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "firmware_host.h"
#include "host_beep.h"
#include "host_file_problems.h"
#include "remote_line.h"
#include "simulator_app.h"
#include "stop_signals.h"

namespace {

// Qt needs a display unless a platform is chosen explicitly.
bool HasDisplay() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
    const char* pValue = std::getenv(name);
    if (pValue != nullptr && *pValue != '\0') return true;
  }
  return false;
}

constexpr const char* kUsage =
    "usage: kvx3sim [--remote=DEVICE|pty]\n"
    "Shows the KVX3's front panel in a window, with its firmware running behind it.\n"
    "  --remote=DEVICE|pty  open the remote-control line (pty: a new pseudo-terminal)\n"
    "  -h, --help           print this usage and exit\n"
    "The environment variable KVX3SIM_REMOTE gives the remote line when --remote is absent.\n"
    "SIGINT, SIGTERM and SIGHUP end the program as its Exit button does.\n";

bool AsksForHelp(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  // A save past the file-size limit, or a message to a standard error whose
  // reader has gone, fails as a write and is reported; it does not end the
  // program unsaved.
  HOST_TakeWriteSignalsAsErrors();
  // The usage needs no display.
  if (AsksForHelp(argc, argv)) {
    std::cout << kUsage;
    return 0;
  }
  if (!HasDisplay()) {
    std::fprintf(stderr,
                 "kvx3sim: no graphical display (neither DISPLAY nor WAYLAND_DISPLAY is set).\n"
                 "The simulator shows the instrument in a window; start it on a desktop, or\n"
                 "under a virtual display such as: xvfb-run ./kvx3sim\n");
    return 1;
  }
  QApplication application(argc, argv);
  // Qt took the host's locale; the firmware formats and reads numbers with
  // a decimal point, as on the instrument.
  std::setlocale(LC_NUMERIC, "C");
  // The remote-control line, when asked for, opens before the firmware starts.
  std::string remoteOption;
  for (const QString& argument : QCoreApplication::arguments().mid(1)) {
    const std::string text = argument.toStdString();
    if (text.rfind(fwhost::kRemoteOption, 0) == 0) {
      remoteOption = text.substr(std::strlen(fwhost::kRemoteOption));
    } else {
      std::cerr << "kvx3sim: unknown option: " << text << "\n" << kUsage;
      return 2;
    }
  }
  const std::string remoteChoice = fwhost::RemoteChoice(remoteOption);
  fwhost::RemoteLine line;
  if (!remoteChoice.empty()) {
    line = fwhost::OpenRemoteLine(remoteChoice);
    if (!line.opened) {
      std::cerr << "kvx3sim: remote line: " << line.error << "\n";
      return 2;
    }
    if (remoteChoice == "pty") std::cout << "remote: " << line.clientPath << std::endl;
  }
  // SIGINT, SIGTERM and SIGHUP (a closed terminal) close the window as its
  // Exit does, so the firmware still saves its files.
  fe::StopSignals stopSignals([] { QApplication::closeAllWindows(); });
  // The window program is the one that beeps (its tests and the headless
  // program stay silent).
  HOST_EnableSound();
  fe::FirmwareHost firmware;
  fe::CSimulatorApp simulator(firmware, QCoreApplication::applicationFilePath().toStdString());
  simulator.SetRemoteLine(line.clientPath);
  return simulator.InitInstance();
}
