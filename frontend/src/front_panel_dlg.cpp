// front_panel_dlg.cpp - the front-panel window's set-up, refresh, hints and
// buttons.
#include "front_panel_dlg.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>
#include <QPainter>
#include <QPushButton>
#include <QWheelEvent>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "art_local.h"
#include "drv_sim.h"
#include "firmware_port.h"
#include "frame_policy.h"
#include "info_dlg.h"
#include "panel_art.h"
#include "panel_button.h"
#include "signal_generator_dlg.h"

namespace fe {
namespace {

// The host's frame policy (frame_policy.h): the refresh period and the
// bound of at most one frame per kFrameMinInterval.
constexpr int kRefreshMs = static_cast<int>(fwhost::kFrameRefresh.count());
constexpr qint64 kFrameMinIntervalMs = fwhost::kFrameMinInterval.count();
constexpr std::uint8_t kKeyLeft = 16;
constexpr std::uint8_t kKeyRight = 17;
// How long the notice of a failed save waits for its OK: an exit that a
// signal asked for (a closed terminal, a session's end) may have nobody at
// the window, and the program ends all the same.
constexpr int kExitNoticeMs = 30000;

// Shows why the exit's save failed before the window closes. A platform
// without a screen (offscreen, minimal: the tests) has nobody to see it;
// standard error says it all the same.
void ShowExitFailure(QWidget* pParent, const std::string& failure) {
  const QString platform = QGuiApplication::platformName();
  if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal")) return;
  QMessageBox box(QMessageBox::Critical, QString::fromUtf8(kCaption),
                  QStringLiteral("The instrument's files are not all safely saved."),
                  QMessageBox::Ok, pParent);
  box.setInformativeText(QString::fromStdString(failure));
  QTimer::singleShot(kExitNoticeMs, &box, &QMessageBox::accept);
  box.exec();
}

}  // namespace

CFrontPanelDlg::CFrontPanelDlg(PanelVariant variant, FirmwarePort& port,
                               const std::string& modulePath, QWidget* pParent)
    : QDialog(pParent), mDef(Variant(variant)), mPort(port), mModulePath(modulePath) {
  setWindowTitle(kCaption);
  setFont(TemplateFont());
  setFixedSize(DuToPixels(mDef.dialogCx, mDef.dialogCy));
  QPalette background = palette();
  background.setColor(QPalette::Window, kPanelBackground);
  setPalette(background);
  setAutoFillBackground(true);
  for (CKeyButton*& pKey : mKeys) pKey = new CKeyButton(this);
  CreateControls();
  mTimer.setInterval(kRefreshMs);
  connect(&mTimer, &QTimer::timeout, this, &CFrontPanelDlg::Tick);
  mFrameTimer.setSingleShot(true);
  connect(&mFrameTimer, &QTimer::timeout, this, &CFrontPanelDlg::TakeFrame);
}

CFrontPanelDlg::~CFrontPanelDlg() = default;

void CFrontPanelDlg::CreateControls() {
  for (const ControlDef& control : ControlTable()) {
    const QRect area = AreaOf(control, mDef.variant);
    switch (control.kind) {
      case ControlKind::GroupBox: {
        // The group box shows its text as it stands ("M&T" is a name, not a
        // mnemonic).
        auto* pBox = new QGroupBox(QString::fromUtf8(control.text).replace('&', "&&"), this);
        pBox->setGeometry(area);
        pBox->lower();
        break;
      }
      case ControlKind::StaticText: {
        auto* pLabel = new QLabel(QString::fromUtf8(control.text), this);
        pLabel->setGeometry(area);
        pLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        pLabel->setWordWrap(true);
        pLabel->setTextFormat(Qt::PlainText);
        mTexts[control.controlId] = pLabel;
        break;
      }
      case ControlKind::Icon: {
        mpHintIcon = new QLabel(this);
        mpHintIcon->setGeometry(QRect(area.topLeft(), QSize(32, 32)));
        break;
      }
      case ControlKind::PushButton:
      case ControlKind::HiddenPushButton: {
        auto* pButton = new QPushButton(QString::fromUtf8(control.text), this);
        pButton->setGeometry(area);
        pButton->setAutoDefault(false);
        pButton->setVisible(control.kind == ControlKind::PushButton);
        mButtons[control.controlId] = pButton;
        break;
      }
    }
  }
  connect(mButtons[kIdInfoButton], &QAbstractButton::clicked, this, &CFrontPanelDlg::OnInfo);
  connect(mButtons[kIdExitButton], &QAbstractButton::clicked, this, &CFrontPanelDlg::OnExit);
  connect(mButtons[kIdGeneratorButton], &QAbstractButton::clicked, this, &CFrontPanelDlg::OnGenerator);
  connect(mButtons[kIdCaptureButton], &QAbstractButton::clicked, this, &CFrontPanelDlg::OnCapture);
}

void CFrontPanelDlg::SetSignalFont() {
  QFont font(QStringLiteral("MS Sans Serif"));
  font.setStyleHint(QFont::SansSerif);
  font.setPointSize(mDef.signalFontPoints);
  mTexts[kIdSignalText]->setFont(font);
}

void CFrontPanelDlg::OnInitDialog() {
  const bool large = mDef.variant == PanelVariant::Large;
  if (large) SetSignalFont();
  // The About item: the host's window manager owns the system menu, so it
  // is offered in the window's context menu (contextMenuEvent).
  setWindowIcon(DrawAppIcon());
  mpHintIcon->setPixmap(DrawHintIcon(32));
  if (!large) SetSignalFont();

  // Key buttons: control id, key code, area and the picture they show.
  mPicture = DrawFrontPanelPicture(mDef.variant);
  int index = 0;
  for (const KeyDef& key : KeyTable()) {
    CKeyButton* pKey = mKeys[index++];
    pKey->Bind(key.controlId, &mPort);
    pKey->SetKeyCode(key.keyCode);
    pKey->setGeometry(AreaOf(key, mDef.variant));
    pKey->setAccessibleName(QString::fromUtf8(key.templateText));
    pKey->SetPicture(&mPicture);
    connect(pKey, &CKeyButton::KeyClicked, this, &CFrontPanelDlg::OnKeyClicked);
  }

  // The firmware: one byte per LCD pixel, simulator mode, the test tool's
  // application mode, the drivers, the kernel with [module path] and the
  // simulation's random seed.
  // A frame request wakes the window at once: every update pass of the
  // firmware waits for its frame, and the tasks behind it wait as well.
  mPort.SetFrameRequestWake([this] { PostFrameRequest(); });
  mPort.Start(mModulePath);
  mTimer.start();
}

CSignalGeneratorDlg* CFrontPanelDlg::Generator() const { return mGenerator.data(); }

bool CFrontPanelDlg::IsHintVisible() const { return !mTexts.at(kIdHintText)->isHidden(); }

QString CFrontPanelDlg::HintText() const { return mTexts.at(kIdHintText)->text(); }

QString CFrontPanelDlg::PaneText(int controlId) const { return mTexts.at(controlId)->text(); }

void CFrontPanelDlg::ShowRemoteLine(const std::string& clientPath) {
  if (mpRemoteLine == nullptr) {
    const QLabel* pSignal = mTexts.at(kIdSignalText);
    mpRemoteLine = new QLabel(this);
    mpRemoteLine->setTextFormat(Qt::PlainText);
    mpRemoteLine->setFont(pSignal->font());
    // The line stands under the signal text inside its frame where the
    // frame leaves room for it; the large window's text reaches down to the
    // frame's border (six lines of the distance-to-fault cable), so there
    // it goes below the frame, in the gap above the next group box, clear
    // of both borders.
    const QRect signal = pSignal->geometry();
    QRect frame = signal;
    int nextTop = height();
    for (const ControlDef& control : ControlTable()) {
      if (control.kind != ControlKind::GroupBox) continue;
      const QRect area = AreaOf(control, mDef.variant);
      if (area.contains(signal)) {
        frame = area;
      } else if (area.top() > signal.bottom() && area.top() < nextTop) {
        nextTop = area.top();
      }
    }
    const int lineHeight = mpRemoteLine->fontMetrics().height();
    constexpr int kBorder = 3;  // the frame's border and a pixel either side
    int top = signal.bottom() + 1;
    if (top + lineHeight > frame.bottom() - kBorder) {
      top = frame.bottom() + std::max(1, (nextTop - frame.bottom() - lineHeight) / 2);
    }
    mpRemoteLine->setGeometry(signal.left(), top, signal.width(), lineHeight);
  }
  mpRemoteLine->setText(clientPath.empty() ? QString()
                                           : QStringLiteral("Remote: ") + QString::fromStdString(clientPath));
  mpRemoteLine->setVisible(!clientPath.empty());
}

QString CFrontPanelDlg::RemoteLineText() const {
  return mpRemoteLine == nullptr ? QString() : mpRemoteLine->text();
}

CKeyButton* CFrontPanelDlg::KeyButton(int controlId) const {
  for (CKeyButton* pKey : mKeys) {
    if (pKey->ControlId() == controlId) return pKey;
  }
  return nullptr;
}

QAbstractButton* CFrontPanelDlg::PushButton(int controlId) const {
  const auto found = mButtons.find(controlId);
  return found == mButtons.end() ? nullptr : found->second;
}

void CFrontPanelDlg::Tick() {
  // A remote call made from here processes window events while it waits;
  // a tick that comes meanwhile is left out.
  if (mInTick || mExiting) return;
  // A tick while nothing it shows changed does nothing.
  if (!mPaneStale && !mPort.TimerHasWork()) return;
  mPaneStale = false;
  mInTick = true;
  ShowFileProblems();
  UpdateInfoPane();
  RefreshLcd();
  mInTick = false;
}

// Not modal: the instrument runs on while the box is open, and problems
// found later join the open box, a paragraph each.
void CFrontPanelDlg::ShowFileProblems() {
  const std::vector<std::string> problems = mPort.TakeFileProblems();
  if (problems.empty()) return;
  QStringList lines;
  if (!mFileProblems.isNull()) lines << mFileProblems->informativeText();
  for (const std::string& problem : problems) lines << QString::fromStdString(problem);
  if (mFileProblems.isNull()) {
    mFileProblems = new QMessageBox(QMessageBox::Warning, QString::fromUtf8(kCaption),
                                    QStringLiteral("The instrument's files were not all usable at "
                                                   "the start."),
                                    QMessageBox::Ok, this);
    mFileProblems->setAttribute(Qt::WA_DeleteOnClose);
    mFileProblems->setModal(false);
  }
  mFileProblems->setInformativeText(lines.join(QStringLiteral("\n\n")));
  mFileProblems->show();
}

QString CFrontPanelDlg::FileProblemsText() const {
  return mFileProblems.isNull() ? QString() : mFileProblems->informativeText();
}

void CFrontPanelDlg::UpdateInfoPane() {
  DRV_SIM_SIGNAL signal{};
  mActiveScenario = mPort.ActiveSignal(&signal);
  if (mActiveScenario != mLastShown && mSimulationOn == 1) {
    if (mActiveScenario == DRV_SIM_DTF_CABLE) mPort.SetCableModelAntenna();
    const PaneTexts texts = PaneTextsFor(mActiveScenario);
    mTexts[kIdOrderText]->setText(QString::fromStdString(texts.orderNumbers));
    mTexts[kIdVariantText]->setText(QString::fromStdString(texts.variants));
    mTexts[kIdSignalText]->setText(QString::fromStdString(texts.info));
    mLastShown = mActiveScenario;
  } else if (mSimulationOn == 0 && mLastShown != kNoScenario) {
    for (int id : {kIdOrderText, kIdVariantText, kIdSignalText}) mTexts[id]->clear();
    mLastShown = kNoScenario;
  }
}

void CFrontPanelDlg::RefreshLcd() {
  LcdClut clut{};
  const FrameUpdate frame = mPort.UpdateFrame(mLcd.FrameBuffer(), clut);
  if (frame != FrameUpdate::kNone) {
    ++mFramesShown;
    mSinceFrame.start();
  }
  const bool coloursChanged = mLcd.SetColours(clut);
  // Only a new image or new colours are converted and repainted: the window
  // system keeps showing the last copy, so a tick or a frame that changes
  // nothing costs no conversion and no paint.
  if (frame == FrameUpdate::kNew || coloursChanged) mLcdStale = true;
  if (!mLcdStale) return;
  const LcdRows rows = mLcd.Convert();
  mLcdStale = false;
  // Only the rows that changed are painted again.
  if (rows.Empty()) return;
  const QRect lcd = LcdRect(mDef);
  update(QRect(lcd.left(), lcd.top() + rows.first, lcd.width(), rows.last - rows.first + 1));
}

void CFrontPanelDlg::TakeFrame() {
  mFrameTimer.stop();
  RefreshLcd();
  // A frame taken is the refresh's tick as well: its look at the pane and
  // the colours follows now, and the refresh timer starts over, so that
  // while frames come it never wakes the window on its own.
  if (mTimer.isActive()) mTimer.start();
  Tick();
}

void CFrontPanelDlg::PostFrameRequest() {
  if (mFramePosted.exchange(true)) return;
  QMetaObject::invokeMethod(this, &CFrontPanelDlg::TakeRequestedFrame, Qt::QueuedConnection);
}

void CFrontPanelDlg::TakeRequestedFrame() {
  mFramePosted = false;
  if (mFrameTimer.isActive()) return;  // taken when the rate bound allows
  const qint64 since = mSinceFrame.isValid() ? mSinceFrame.elapsed() : kFrameMinIntervalMs;
  if (since < kFrameMinIntervalMs) {
    mFrameTimer.start(std::chrono::milliseconds(kFrameMinIntervalMs - since));
    return;
  }
  // Also while the exit waits: the tasks it waits for may wait for a frame.
  TakeFrame();
}

void CFrontPanelDlg::paintEvent(QPaintEvent* pEvent) {
  // Only what the paint covers is drawn (a new frame covers a band of the
  // LCD's rows), each image at its own size.
  const QRect dirty = pEvent->rect();
  QPainter painter(this);
  for (const QRect& band : PictureBands(mDef)) {
    const QRect part = band & dirty;
    if (!part.isEmpty()) painter.drawImage(part.topLeft(), mPicture, part);
  }
  const QRect lcd = LcdRect(mDef) & dirty;
  if (!lcd.isEmpty()) painter.drawImage(lcd.topLeft(), mLcd.Bitmap(), lcd.translated(-mDef.lcdOrigin));
}

void CFrontPanelDlg::wheelEvent(QWheelEvent* pEvent) {
  // One step of the rotary knob per wheel message, whatever its distance.
  if (!mExiting) mPort.PutKey(pEvent->angleDelta().y() > 0 ? kKeyLeft : kKeyRight);
  QDialog::wheelEvent(pEvent);
}

void CFrontPanelDlg::ShowHint(bool visible, const QString& text) {
  if (mSimulationOn == 0) return;
  mpHintIcon->setVisible(visible);
  mTexts[kIdHintText]->setVisible(visible);
  mTexts[kIdHintText]->setText(text);
}

void CFrontPanelDlg::OnKeyClicked(int controlId) {
  if (controlId == kIdKeyOnOff) {
    mPaneStale = true;  // the information pane follows at the next tick
    if (mSimulationOn == 1) {
      ShowHint(true, kStartHint);
      mSimulationOn = 0;
    } else {
      mSimulationOn = 1;
      mFlags.preset = 1;
      ShowHint(false, QString());
    }
    return;
  }
  const HintOutcome outcome = KeyHint(controlId, mDef.variant, mActiveScenario, mFlags);
  if (outcome.action == HintAction::Show) ShowHint(true, QString::fromUtf8(outcome.text));
  if (outcome.action == HintAction::Hide) ShowHint(false, QString());
}

void CFrontPanelDlg::OnInfo() {
  CInfoDlg info(this);
  info.exec();
}

void CFrontPanelDlg::OnAbout() {
  CAboutDlg about(this);
  about.exec();
}

void CFrontPanelDlg::contextMenuEvent(QContextMenuEvent* pEvent) {
  QMenu menu(this);
  QAction* pAbout = menu.addAction(QString::fromUtf8(kAboutMenuText));
  if (menu.exec(pEvent->globalPos()) == pAbout) OnAbout();
}

void CFrontPanelDlg::OnGenerator() {
  if (mGenerator.isNull()) {
    mGenerator = new CSignalGeneratorDlg(mPort, this);
    mGenerator->move(frameGeometry().topRight() + QPoint(8, 0));  // beside the window
    mGenerator->show();
  } else {
    mGenerator->showNormal();
    mGenerator->activateWindow();
    mGenerator->setFocus();
  }
}

void CFrontPanelDlg::OnCapture() {
  char name[64];
  std::snprintf(name, sizeof(name), "c:\\temp\\Orvane%03ld.bmp", static_cast<long>(mCaptureCounter));
  ++mCaptureCounter;
  mPort.WriteCapture(name);
}

void CFrontPanelDlg::OnExit() {
  if (mExiting) return;
  mExiting = true;
  mTimer.stop();
  for (CKeyButton* pKey : mKeys) pKey->SetFeeding(false);
  // The generator keeps its fields in its settings file when it closes; an
  // open one is closed first so they are not lost.
  if (!mGenerator.isNull()) mGenerator->close();
  // Stops the firmware's tasks, lets the instrument control write its files
  // and shuts the kernel down, even when the firmware has halted. A session
  // whose files could not all be written ends with 1 and says why, on
  // standard error and to the user.
  mPort.Stop();
  const std::string failure = mPort.ExitFailure();
  if (!failure.empty()) {
    std::istringstream lines(failure);
    for (std::string line; std::getline(lines, line);) {
      std::fprintf(stderr, "kvx3sim: %s\n", line.c_str());
    }
    ShowExitFailure(this, failure);
  }
  done(failure.empty() ? 0 : 1);
}

void CFrontPanelDlg::closeEvent(QCloseEvent* pEvent) {
  OnExit();
  pEvent->accept();
}

CFrontPanelLargeDlg::CFrontPanelLargeDlg(FirmwarePort& port, const std::string& modulePath,
                                         QWidget* pParent)
    : CFrontPanelDlg(PanelVariant::Large, port, modulePath, pParent) {
  OnInitDialog();
}

CFrontPanelSmallDlg::CFrontPanelSmallDlg(FirmwarePort& port, const std::string& modulePath,
                                         QWidget* pParent)
    : CFrontPanelDlg(PanelVariant::Small, port, modulePath, pParent) {
  OnInitDialog();
}

}  // namespace fe
