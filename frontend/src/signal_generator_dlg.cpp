// signal_generator_dlg.cpp - layout, Apply, the automatic tick and the
// settings file of the signal-generator dialog.
#include "signal_generator_dlg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "firmware_port.h"
#include "panel_tables.h"
#include "signal_settings.h"

namespace fe {
namespace {

// Five looks a second at the active signal while Automatic is checked.
constexpr int kAutomaticMs = 200;

// The six signal choices and the three cable ends.
constexpr int kSignalChoices[] = {kIdAnalyser, kIdWcdma, kIdCdmaOne, kIdGsm, kIdDtfSignal, kIdCustomized};
// At most one of these stays checked after a click. The choice counts only while "DTF-signal" is
// checked too.
constexpr int kCableEnds[] = {kIdShort, kIdLoad, kIdCable};

// An unknown id gives the first row, so the result is always a valid reference as long as the
// table has a row.
const SignalFieldDef& FieldDef(int controlId) {
  for (const SignalFieldDef& def : SignalFields()) {
    if (def.controlId == controlId) return def;
  }
  return SignalFields()[0];
}

}  // namespace

// The order of the steps matters. Open fills the controls and may call Apply, which starts the
// timer and can report an error, so the widgets, the timer and the message sink have to be ready
// before it.
CSignalGeneratorDlg::CSignalGeneratorDlg(FirmwarePort& port, QWidget* pParent, MessageSink messageSink)
    : QDialog(pParent), mPort(port), mMessageSink(std::move(messageSink)) {
  setWindowTitle(QStringLiteral("Signal generator"));
  setWindowFlag(Qt::Window);
  // The dialog deletes itself after closing, so it must be created with new, and a plain pointer
  // to it is stale afterwards.
  setAttribute(Qt::WA_DeleteOnClose);
  setModal(false);
  BuildLayout();
  mTimer.setInterval(kAutomaticMs);
  connect(&mTimer, &QTimer::timeout, this, &CSignalGeneratorDlg::AutomaticTick);
  // Without a sink from the caller, messages appear in a message box, which blocks the calling
  // method until the user closes it while events go on being handled.
  if (!mMessageSink) {
    mMessageSink = [this](const QString& text) {
      QMessageBox::warning(this, QString::fromUtf8(kCaption), text);
    };
  }
  Open();
}

CSignalGeneratorDlg::~CSignalGeneratorDlg() = default;

// The helpers create each control and enter it in mEdits or mChoices under its control id. The
// other methods reach the controls only through these maps, many with at(), which throws for an id
// that was not entered. So every id in the field, preset and settings tables that they look up
// needs a control here.
void CSignalGeneratorDlg::BuildLayout() {
  auto edit = [this](int controlId) {
    auto* pEdit = new QLineEdit(this);
    pEdit->setMaxLength(kFieldMaxLength);
    pEdit->setAlignment(Qt::AlignRight);
    pEdit->setMinimumWidth(76);
    mEdits[controlId] = pEdit;
    return pEdit;
  };
  auto check = [this](int controlId, const char* text) {
    auto* pBox = new QCheckBox(QString::fromUtf8(text), this);
    mChoices[controlId] = pBox;
    // clicked comes only from the user, not from setChecked. Open, ShowSignal and the tick can
    // therefore set boxes without running Apply again.
    connect(pBox, &QAbstractButton::clicked, this, [this] { Apply(); });
    return pBox;
  };
  auto radio = [this](int controlId, const char* text) {
    auto* pRadio = new QRadioButton(QString::fromUtf8(text), this);
    // Exclusive by hand: a file may check several, and the automatic tick
    // clears them all.
    pRadio->setAutoExclusive(false);
    mChoices[controlId] = pRadio;
    return pRadio;
  };
  auto label = [this](const char* text) { return new QLabel(QString::fromUtf8(text), this); };

  // Signal: both signals side by side, then the signal base and the mode.
  auto* pSignal = new QGroupBox(QStringLiteral("Signal"), this);
  auto* pSignalGrid = new QGridLayout(pSignal);
  pSignalGrid->addWidget(label("signal 1"), 0, 1, Qt::AlignHCenter);
  pSignalGrid->addWidget(label("signal 2"), 0, 2, Qt::AlignHCenter);
  const int rows[][2] = {{kIdFrequency1, kIdFrequency2}, {kIdAmplitude1, kIdAmplitude2},
                         {kIdChannelBw1, kIdChannelBw2}, {kIdChannels1, kIdChannels2}};
  int row = 1;
  for (const auto& pair : rows) {
    // Both signals share the label and the unit of the first one's row in the field table.
    const SignalFieldDef& def = FieldDef(pair[0]);
    pSignalGrid->addWidget(label(def.label), row, 0);
    pSignalGrid->addWidget(edit(pair[0]), row, 1);
    pSignalGrid->addWidget(edit(pair[1]), row, 2);
    pSignalGrid->addWidget(label(def.unit), row, 3);
    ++row;
  }
  pSignalGrid->addWidget(label("Base rbw 1 MHz"), row, 0);
  pSignalGrid->addWidget(edit(kIdSignalBase), row, 1);
  pSignalGrid->addWidget(label("dBm"), row, 3);
  ++row;
  auto* pModes = new QHBoxLayout;
  pModes->addWidget(check(kIdLinear, "Linear"));
  pModes->addWidget(check(kIdChannelPower, "Channelpower"));
  pModes->addStretch();
  pSignalGrid->addLayout(pModes, row, 0, 1, 4);

  // Noise.
  auto* pNoise = new QGroupBox(QStringLiteral("Noise"), this);
  auto* pNoiseGrid = new QGridLayout(pNoise);
  pNoiseGrid->addWidget(label("Amplitude"), 0, 0);
  pNoiseGrid->addWidget(edit(kIdNoiseAmplitude), 0, 1);
  pNoiseGrid->addWidget(label("dB"), 0, 2);
  pNoiseGrid->addWidget(label("Base (rbw 1MHz)"), 1, 0);
  pNoiseGrid->addWidget(edit(kIdNoiseBase), 1, 1);
  pNoiseGrid->addWidget(label("dBm"), 1, 2);

  // Time domain.
  auto* pTime = new QGroupBox(QStringLiteral("Time domain"), this);
  auto* pTimeGrid = new QGridLayout(pTime);
  pTimeGrid->addWidget(check(kIdPulsed, "Pulsed"), 0, 0, 1, 3);
  const int timeFields[] = {kIdPeriod, kIdDutyCycle, kIdSlope};
  row = 1;
  for (int id : timeFields) {
    const SignalFieldDef& def = FieldDef(id);
    pTimeGrid->addWidget(label(def.label), row, 0);
    pTimeGrid->addWidget(edit(id), row, 1);
    pTimeGrid->addWidget(label(def.unit), row, 2);
    ++row;
  }

  auto* pNoiseLine = new QHBoxLayout;
  pNoiseLine->addWidget(label("Signal noise"));
  pNoiseLine->addWidget(edit(kIdSignalNoise));
  pNoiseLine->addWidget(label("dB"));
  pNoiseLine->addStretch();

  // The signal choice, with the cable ends shown only for "DTF-signal".
  auto* pChoice = new QGroupBox(this);
  auto* pChoiceBox = new QVBoxLayout(pChoice);
  const std::pair<int, const char*> choices[] = {
      {kIdAnalyser, "Analyser"}, {kIdWcdma, "3 GPP WCDMA"},       {kIdCdmaOne, "Cdma one"},
      {kIdGsm, "GSM"},           {kIdDtfSignal, "DTF-signal"}, {kIdCustomized, "Customized signal"}};
  for (const auto& [id, text] : choices) {
    QRadioButton* pRadio = radio(id, text);
    pChoiceBox->addWidget(pRadio);
    // The handler takes its own copy of the id, because the loop variable is gone by the time of a
    // click.
    connect(pRadio, &QAbstractButton::clicked, this, [this, id = id] {
      // With automatic exclusion off, a click on a checked radio button unchecks it. This loop
      // checks it again and clears the other five before Apply reads them.
      for (int other : kSignalChoices) SetChecked(other, other == id);
      Apply();
    });
    // The cable ends go directly below their choice, in a widget of their own so that Apply can
    // show or hide the three together.
    if (id == kIdDtfSignal) {
      mpCableEnds = new QWidget(this);
      auto* pEnds = new QHBoxLayout(mpCableEnds);
      pEnds->setContentsMargins(20, 0, 0, 0);
      for (const auto& [endId, endText] : {std::pair{kIdShort, "Short"}, std::pair{kIdLoad, "Load"},
                                           std::pair{kIdCable, "Cable"}}) {
        QRadioButton* pEnd = radio(endId, endText);
        pEnds->addWidget(pEnd);
        connect(pEnd, &QAbstractButton::clicked, this, [this, endId = endId] {
          for (int other : kCableEnds) SetChecked(other, other == endId);
          Apply();
        });
      }
      pEnds->addStretch();
      pChoiceBox->addWidget(mpCableEnds);
    }
  }
  pChoiceBox->addStretch();

  auto* pApply = new QPushButton(QStringLiteral("Apply"), this);
  // Enter in a field therefore applies the settings.
  pApply->setDefault(true);
  connect(pApply, &QAbstractButton::clicked, this, [this] { Apply(); });
  // Apply is no check box, but in this map Choice() finds it by its id like the others.
  mChoices[kIdApply] = pApply;

  auto* pLeft = new QVBoxLayout;
  pLeft->addWidget(pSignal);
  auto* pLower = new QHBoxLayout;
  pLower->addWidget(pNoise);
  pLower->addWidget(pTime);
  pLeft->addLayout(pLower);
  pLeft->addLayout(pNoiseLine);
  auto* pRight = new QVBoxLayout;
  pRight->addWidget(pChoice);
  pRight->addWidget(check(kIdAutomatic, "Automatic"));
  pRight->addWidget(pApply);
  auto* pMain = new QHBoxLayout(this);
  pMain->addLayout(pLeft);
  pMain->addLayout(pRight);
  // As the template makes it: cable ends hidden until "DTF-signal" applies.
  mpCableEnds->setVisible(false);
}

// An unknown id gives a null pointer here and in Choice(), while IsChecked, SetChecked and
// FieldNumber throw for it.
QLineEdit* CSignalGeneratorDlg::Edit(int controlId) const {
  const auto found = mEdits.find(controlId);
  return found == mEdits.end() ? nullptr : found->second;
}

QAbstractButton* CSignalGeneratorDlg::Choice(int controlId) const {
  const auto found = mChoices.find(controlId);
  return found == mChoices.end() ? nullptr : found->second;
}

bool CSignalGeneratorDlg::IsChecked(int controlId) const { return mChoices.at(controlId)->isChecked(); }

void CSignalGeneratorDlg::SetChecked(int controlId, bool checked) {
  QAbstractButton* pButton = mChoices.at(controlId);
  if (pButton->isChecked() != checked) pButton->setChecked(checked);
}

// An id may belong to a field or to a button, so both maps are searched; an id in neither is
// passed over.
void CSignalGeneratorDlg::SetEnabled(std::initializer_list<int> controlIds, bool enabled) {
  for (int id : controlIds) {
    if (auto found = mEdits.find(id); found != mEdits.end()) found->second->setEnabled(enabled);
    if (auto found = mChoices.find(id); found != mChoices.end()) found->second->setEnabled(enabled);
  }
}

double CSignalGeneratorDlg::FieldNumber(int controlId) const {
  return ReadNumber(mEdits.at(controlId)->text().toStdString());
}

void CSignalGeneratorDlg::SetField(int controlId, double value, int width, int precision) {
  // Rewritten only when the number shown differs, so that the caret of an
  // unchanged field stays put.
  if (FieldNumber(controlId) == value) return;
  mEdits.at(controlId)->setText(QString::fromStdString(FormatNumber(value, width, precision)));
}

// The check boxes follow from the signal: a duty cycle of 50 checks Pulsed, while 100 with slope 0
// clears it, which are the values Apply gives an unpulsed signal. Plain mode clears both Linear
// and Channelpower.
void CSignalGeneratorDlg::ShowSignal(const DRV_SIM_SIGNAL& signal) {
  const auto& fields = SignalFields();
  for (int i = 0; i < kNrOfSignalFields; ++i) {
    SetField(fields[i].controlId, SignalValue(signal, i), fields[i].width, fields[i].precision);
  }
  SetChecked(kIdPulsed, signal.dutyCyclePercent < 100 || signal.slopePercent > 0);
  SetChecked(kIdLinear, signal.mode == DRV_SIM_MODE_LINEAR);
  SetChecked(kIdChannelPower, signal.mode == DRV_SIM_MODE_CHANNEL);
}

void CSignalGeneratorDlg::Report(const std::string& message) {
  if (mMessageSink) mMessageSink(QString::fromStdString(message));
}

// Reads the controls, decides between automatic, preset and customised signal, updates what can be
// edited and passes the result to the firmware port. Returns true when a signal was passed on, and
// false when a range check failed; the port is then not called.
bool CSignalGeneratorDlg::Apply() {
  // 1. The choices and the fields.
  const bool automatic = IsChecked(kIdAutomatic);
  const bool linear = IsChecked(kIdLinear);
  const bool channelPower = IsChecked(kIdChannelPower);
  const bool pulsed = IsChecked(kIdPulsed);
  const bool dtf = IsChecked(kIdDtfSignal);
  DRV_SIM_SIGNAL signal{};
  const auto& fields = SignalFields();
  // Row i of the field table and value i of the signal must mean the same quantity; ShowSignal
  // relies on the same pairing in the other direction.
  for (int i = 0; i < kNrOfSignalFields; ++i) SignalValue(signal, i) = FieldNumber(fields[i].controlId);

  const std::initializer_list<int> signalControls = {
      kIdFrequency1, kIdFrequency2, kIdAmplitude1, kIdAmplitude2, kIdChannelBw1, kIdChannelBw2,
      kIdChannels1,  kIdChannels2,  kIdSignalBase, kIdNoiseBase,  kIdNoiseAmplitude, kIdPulsed,
      kIdLinear,     kIdChannelPower};
  const std::initializer_list<int> timeControls = {kIdPeriod, kIdDutyCycle, kIdSlope};
  const std::initializer_list<int> radios = {kIdAnalyser, kIdWcdma,  kIdCdmaOne, kIdGsm, kIdDtfSignal,
                                             kIdCustomized, kIdShort, kIdLoad, kIdCable};

  // 2. Automatic: the instrument control's choice stays in force.
  if (automatic) {
    // All inputs are locked because the tick overwrites them. The Automatic box is in none of the
    // lists, so it stays usable as the way back.
    SetEnabled(timeControls, false);
    SetEnabled(signalControls, false);
    SetEnabled({kIdSignalNoise}, false);
    SetEnabled(radios, false);
    mTimer.start();
    // The last argument is 1 here and 0 for a manual signal.
    mPort.SetUserSignal(0, signal, 1);
    return true;
  }

  // 3. Manual.
  signal.mode = channelPower ? DRV_SIM_MODE_CHANNEL : (linear ? DRV_SIM_MODE_LINEAR : DRV_SIM_MODE_PLAIN);
  // The polling ends before a message box can open, since timer events would still arrive while it
  // is shown.
  mTimer.stop();

  // Which preset is chosen, if any; without one the fields are applied as a
  // customised signal, with every check.
  const GeneratorPreset* pPreset = nullptr;
  for (const GeneratorPreset& preset : GeneratorPresets()) {
    // A cable end stays checked when another choice is clicked, so it counts only together with
    // "DTF-signal". With GSM chosen and Short still checked, the Short preset is passed over and
    // the GSM preset matches. The first match in the table wins.
    const bool cableEnd = preset.choiceId == kIdShort || preset.choiceId == kIdLoad || preset.choiceId == kIdCable;
    if (IsChecked(preset.choiceId) && (!cableEnd || dtf) && (cableEnd || !IsChecked(kIdCustomized))) {
      pPreset = &preset;
      break;
    }
  }
  // With no choice checked at all, the fields count as a customised signal.
  const bool customised = IsChecked(kIdCustomized) || pPreset == nullptr;

  // 4. Range checks of a customised signal.
  std::optional<std::string> failure;
  if (customised) {
    // A cable end can match above even while "Customized signal" is checked; the customised signal
    // has priority.
    pPreset = nullptr;
    // The check sees the numbers as typed, before those of an unpulsed signal are replaced below.
    failure = CheckCustomSignal(signal, pulsed);
    if (!pulsed) {
      // Without pulsing the signal is on all the time: duty cycle 100, slope 0. The typed period
      // is kept when it is in range, otherwise a default takes its place.
      signal.dutyCyclePercent = 100;
      signal.slopePercent = 0;
      if (CheckRange(RangeRow::Period, signal.periodMs)) signal.periodMs = kUnpulsedPeriodMs;
    }
    // The failure is reported at once, but the method returns only after the controls are updated,
    // so that the user can correct the field.
    if (failure) Report(*failure);
  }

  // 5. What can be edited.
  mpCableEnds->setVisible(dtf);
  // This asks for the box itself and not for customised: with no choice checked the fields are
  // applied but stay locked.
  SetEnabled(timeControls, IsChecked(kIdCustomized) && pulsed);
  SetEnabled(signalControls, IsChecked(kIdCustomized));

  // 6. A preset replaces the fields.
  std::int32_t simType = 0;
  if (pPreset != nullptr) {
    // The preset replaces the whole signal, including the mode chosen above. The fields then show
    // what is really applied, and simType stays 0 only when there is no preset.
    signal = pPreset->signal;
    ShowSignal(signal);
    simType = pPreset->simType;
  }

  // 7.
  SetEnabled({kIdSignalNoise}, true);
  SetEnabled(radios, true);

  // 8. and 9.
  if (failure) return false;
  // Presets skip the checks of a customised signal, but the signal noise is checked for both.
  if (auto noise = CheckRange(RangeRow::SignalNoise, signal.signalNoiseDb)) {
    Report(*noise);
    return false;
  }
  mPort.SetUserSignal(simType, signal, 0);
  return true;
}

// Shows the firmware's active signal in the locked fields. The tick is skipped while the
// notification task is busy, and the next one tries again.
void CSignalGeneratorDlg::AutomaticTick() {
  if (!mPort.IsNotificationTaskIdle() || !IsChecked(kIdAutomatic)) return;
  // Read before ShowSignal can rewrite fields, so that the comparison below is with the noise
  // shown until now.
  const double noted = FieldNumber(kIdSignalNoise);
  DRV_SIM_SIGNAL signal{};
  mPort.ActiveSignal(&signal);
  // The active signal is shown as a customised one. Setting the buttons by code does not run
  // Apply, so the tick sends nothing back to the firmware.
  for (int id : kSignalChoices) SetChecked(id, id == kIdCustomized);
  ShowSignal(signal);
  if (signal.signalNoiseDb != noted) {
    mEdits.at(kIdSignalNoise)->setText(QString::fromStdString(FormatNumber(signal.signalNoiseDb, 3, 2)));
  }
}

// Restores the controls from the settings file and applies them once at the end. Without a
// readable file the firmware keeps the signal it has.
void CSignalGeneratorDlg::Open() {
  const auto lines = ReadSettingsFile(SettingsFilePath());
  if (!lines) return;  // as the template made it; nothing applied
  const auto& defs = SettingsLines();
  // Lines have no names: line i belongs to row i of the settings table, and SaveSettings writes in
  // the same order. Reordering the table would make existing files load into the wrong controls.
  for (std::size_t i = 0; i < lines->size(); ++i) {
    const std::string& text = (*lines)[i];
    if (defs[i].kind == SettingsLineKind::Text) {
      mEdits.at(defs[i].controlId)->setText(QString::fromStdString(text));
    } else if (!text.empty()) {
      bool number = false;
      // Any number but 0 checks the box. An empty line or one that is not a number leaves it as it
      // was built.
      const int state = QString::fromStdString(text).toInt(&number);
      if (number) SetChecked(defs[i].controlId, state != 0);
    }
  }
  // One call after the last line, so that Apply never sees a half-loaded set of controls.
  Apply();
}

// Fields are saved as typed, without a range check; the check comes when Open applies them again.
void CSignalGeneratorDlg::SaveSettings() {
  std::array<std::string, kNrOfSettingsLines> lines;
  const auto& defs = SettingsLines();
  for (int i = 0; i < kNrOfSettingsLines; ++i) {
    lines[i] = defs[i].kind == SettingsLineKind::Text ? mEdits.at(defs[i].controlId)->text().toStdString()
                                                      : std::string(IsChecked(defs[i].controlId) ? "1" : "0");
  }
  WriteSettingsFile(SettingsFilePath(), lines);
}

void CSignalGeneratorDlg::closeEvent(QCloseEvent* pEvent) {
  // The tick must not change the controls while their contents are being saved.
  mTimer.stop();
  // Saving comes before the event is accepted, because the controls are deleted with the dialog
  // after it closes.
  SaveSettings();
  pEvent->accept();
}

}  // namespace fe
