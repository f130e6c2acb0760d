// front_panel_dlg.h - the front-panel window: the instrument's picture, the
// LCD inside it, the 41 key buttons, the information pane and the hint.
//
// The window starts the firmware when it is set up and then talks to it
// only through its FirmwarePort: every 200 ms it follows the active signal
// into the information pane and takes the LCD frame (repainting it when its
// image or colours changed), clicks and the mouse wheel become key events.
// A stored file that the firmware's start could not use is told of in a
// box at once. Two variants differ in size and placement only:
// CFrontPanelLargeDlg (template 102) and CFrontPanelSmallDlg (template 207).
#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <QImage>
#include <QPointer>
#include <QTimer>
#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <string>

#include "info_pane.h"
#include "lcd_image.h"
#include "panel_tables.h"

class QLabel;
class QAbstractButton;
class QMessageBox;

namespace fe {

class CKeyButton;
class CSignalGeneratorDlg;
class FirmwarePort;

class CFrontPanelDlg : public QDialog {
  Q_OBJECT

 public:
  ~CFrontPanelDlg() override;

  PanelVariant VariantKind() const { return mDef.variant; }

  // The 200 ms refresh: information pane, colours and LCD image.
  void Tick();
  // Takes the frame the firmware asked for, now (colours and LCD image).
  // A request posts a call of it (within the rate bound); a test on the
  // virtual clock calls it at every tick.
  void TakeFrame();

  bool IsSimulationOn() const { return mSimulationOn != 0; }
  const HintFlags& Flags() const { return mFlags; }
  std::int32_t LastShownScenario() const { return mLastShown; }
  bool IsHintVisible() const;
  QString HintText() const;
  // The text of control 1223, 1251 or 1252.
  QString PaneText(int controlId) const;
  // The remote-control line's client path, shown in the information pane
  // below the signal's text ("Remote: /dev/pts/N"); empty: no line.
  void ShowRemoteLine(const std::string& clientPath);
  QString RemoteLineText() const;
  CKeyButton* KeyButton(int controlId) const;
  QAbstractButton* PushButton(int controlId) const;
  const LcdImage& Lcd() const { return mLcd; }
  // Frames composed for this window so far.
  std::uint32_t FramesShown() const { return mFramesShown; }
  const QImage& Picture() const { return mPicture; }
  CSignalGeneratorDlg* Generator() const;
  bool IsTimerActive() const { return mTimer.isActive(); }
  // The text of the open box that tells of the stored files the start could
  // not use; empty when none is open.
  QString FileProblemsText() const;

  // Button handlers (public for the tests, which cannot click the hidden
  // buttons).
  void OnGenerator();
  void OnCapture();
  void OnExit();

 protected:
  CFrontPanelDlg(PanelVariant variant, FirmwarePort& port, const std::string& modulePath,
                 QWidget* pParent);
  // The window's set-up: fonts, the About item, icons, key buttons, LCD
  // image, picture, then the firmware's start and the refresh timer.
  void OnInitDialog();

  void paintEvent(QPaintEvent* pEvent) override;
  void wheelEvent(QWheelEvent* pEvent) override;
  void closeEvent(QCloseEvent* pEvent) override;
  void contextMenuEvent(QContextMenuEvent* pEvent) override;
  // Escape and Enter on the PC keyboard do nothing: only Exit and the
  // window's close button end the program.
  void reject() override {}
  void accept() override {}

 private:
  void CreateControls();
  void SetSignalFont();
  void OnKeyClicked(int controlId);
  void OnInfo();
  void OnAbout();
  void ShowHint(bool visible, const QString& text);
  void UpdateInfoPane();
  void RefreshLcd();
  void ShowFileProblems();
  // Firmware thread: a frame request. Posts one TakeRequestedFrame at a time.
  void PostFrameRequest();
  // The posted call: takes the frame now, or when the rate bound allows.
  void TakeRequestedFrame();

  const VariantDef& mDef;
  FirmwarePort& mPort;
  std::string mModulePath;

  std::array<CKeyButton*, kNrOfKeys> mKeys{};
  std::map<int, QLabel*> mTexts;
  QLabel* mpRemoteLine = nullptr;
  std::map<int, QAbstractButton*> mButtons;
  QLabel* mpHintIcon = nullptr;

  std::uint8_t mSimulationOn = 0;
  HintFlags mFlags;
  std::int32_t mActiveScenario = 0;
  std::int32_t mLastShown = kNoScenario;
  bool mInTick = false;
  bool mExiting = false;

  LcdImage mLcd;
  // The LCD bitmap is behind its frame or colours (at first: not painted).
  bool mLcdStale = true;
  // The information pane may show what it no longer should (the ON/OFF
  // key's simulation switch changed): the next tick looks.
  bool mPaneStale = true;
  std::uint32_t mFramesShown = 0;
  QImage mPicture;
  QTimer mTimer;
  // The requested frame: one posted call at a time, the rate bound's timer
  // and the time since the last frame.
  std::atomic<bool> mFramePosted{false};
  QTimer mFrameTimer;
  QElapsedTimer mSinceFrame;
  std::int32_t mCaptureCounter = 0;
  QPointer<CSignalGeneratorDlg> mGenerator;
  QPointer<QMessageBox> mFileProblems;
};

// Template 102: 540 x 455 dialog units, picture 129, LCD at (81, 139).
class CFrontPanelLargeDlg : public CFrontPanelDlg {
  Q_OBJECT

 public:
  CFrontPanelLargeDlg(FirmwarePort& port, const std::string& modulePath, QWidget* pParent = nullptr);
};

// Template 207: 528 x 365 dialog units, picture 209, LCD at (86, 40).
class CFrontPanelSmallDlg : public CFrontPanelDlg {
  Q_OBJECT

 public:
  CFrontPanelSmallDlg(FirmwarePort& port, const std::string& modulePath, QWidget* pParent = nullptr);
};

}  // namespace fe
