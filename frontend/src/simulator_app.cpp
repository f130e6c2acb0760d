// simulator_app.cpp - the application's start.
#include "simulator_app.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QStyleFactory>

#include "front_panel_dlg.h"

namespace fe {

CSimulatorApp::CSimulatorApp(FirmwarePort& port, std::string modulePath)
    : mPort(port), mModulePath(std::move(modulePath)) {}

int CSimulatorApp::FullScreenHeight() {
  const QScreen* pScreen = QGuiApplication::primaryScreen();
  return pScreen == nullptr ? 0 : pScreen->availableGeometry().height();
}

std::unique_ptr<CFrontPanelDlg> CSimulatorApp::CreateWindow(PanelVariant variant) {
  std::unique_ptr<CFrontPanelDlg> window;
  if (variant == PanelVariant::Large) {
    window = std::make_unique<CFrontPanelLargeDlg>(mPort, mModulePath);
  } else {
    window = std::make_unique<CFrontPanelSmallDlg>(mPort, mModulePath);
  }
  if (!mRemoteLine.empty()) window->ShowRemoteLine(mRemoteLine);
  return window;
}

int CSimulatorApp::InitInstance() {
  // The controls' three-dimensional look, the same on every desktop.
  if (QStyle* pStyle = QStyleFactory::create(QStringLiteral("Fusion"))) QApplication::setStyle(pStyle);
  const std::unique_ptr<CFrontPanelDlg> window = CreateWindow(ChooseVariant(FullScreenHeight()));
  // No message loop follows: the process ends with the window, with 1 when
  // its exit could not write the session's files.
  return window->exec() == 0 ? 0 : 1;
}

}  // namespace fe
