// signal_generator_dlg.h - the modeless signal-generator dialog (template
// 214, "Signal generator").
//
// It replaces the simulated input signal that the instrument control picks
// for each measurement with one of its presets or a customised signal, or,
// in "Automatic" mode, follows the instrument control's choice every 200 ms.
// Its fields and choices live on in "kvx3sim.ini": read when it opens,
// written when it closes.
#pragma once

#include <QDialog>
#include <QTimer>
#include <functional>
#include <map>

#include "drv_sim.h"

class QAbstractButton;
class QCheckBox;
class QLineEdit;
class QRadioButton;
class QWidget;

namespace fe {

class FirmwarePort;

class CSignalGeneratorDlg : public QDialog {
  Q_OBJECT

 public:
  using MessageSink = std::function<void(const QString&)>;

  // Range-check messages go to `messageSink`, or to a message box when it is
  // empty. Opening reads the settings file and applies it.
  explicit CSignalGeneratorDlg(FirmwarePort& port, QWidget* pParent = nullptr,
                               MessageSink messageSink = {});
  ~CSignalGeneratorDlg() override;

  // Controls by their template ids (edit fields, check boxes, radio buttons).
  QLineEdit* Edit(int controlId) const;
  QAbstractButton* Choice(int controlId) const;
  bool IsAutomaticTimerActive() const { return mTimer.isActive(); }

  // "Apply"; false when a check failed and nothing was sent.
  bool Apply();
  // The automatic mode's 200 ms step.
  void AutomaticTick();

 protected:
  void closeEvent(QCloseEvent* pEvent) override;
  void reject() override { close(); }

 private:
  void BuildLayout();
  void Open();
  void ShowSignal(const DRV_SIM_SIGNAL& signal);
  void SetField(int controlId, double value, int width, int precision);
  double FieldNumber(int controlId) const;
  bool IsChecked(int controlId) const;
  void SetChecked(int controlId, bool checked);
  void SetEnabled(std::initializer_list<int> controlIds, bool enabled);
  void Report(const std::string& message);
  void LoadSettings();
  void SaveSettings();

  FirmwarePort& mPort;
  std::map<int, QLineEdit*> mEdits;
  std::map<int, QAbstractButton*> mChoices;
  QWidget* mpCableEnds = nullptr;
  QTimer mTimer;
  MessageSink mMessageSink;
};

}  // namespace fe
