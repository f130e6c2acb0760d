// simulator_app.h - the application: picks the window variant for the
// screen, runs the front-panel window, and ends when it closes.
#pragma once

#include <memory>
#include <string>

#include "panel_tables.h"

namespace fe {

class CFrontPanelDlg;
class FirmwarePort;

class CSimulatorApp {
 public:
  CSimulatorApp(FirmwarePort& port, std::string modulePath);

  // Sets the control style, chooses the variant by the primary screen's
  // available height and runs the window modally. Returns the process's
  // exit code once the window has ended.
  int InitInstance();

  // The window of the variant, set up (and the firmware started).
  std::unique_ptr<CFrontPanelDlg> CreateWindow(PanelVariant variant);

  const std::string& ModulePath() const { return mModulePath; }

  // The remote-control line's client path for the information pane.
  void SetRemoteLine(std::string clientPath) { mRemoteLine = std::move(clientPath); }

  // The height the variant is chosen by: that of a maximised window's
  // client area, the screen's available height.
  static int FullScreenHeight();

 private:
  FirmwarePort& mPort;
  std::string mModulePath;
  std::string mRemoteLine;
};

}  // namespace fe
