// signal_generator_test.cpp - the signal-generator dialog: number reading,
// range checks, presets, the customised signal, automatic mode and the
// settings file "kvx3sim.ini".
#include <QAbstractButton>
#include <QLineEdit>
#include <QTest>
#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>

#include "fake_firmware.h"
#include "signal_generator_dlg.h"
#include "signal_settings.h"
#include "test_root.h"

using fe_test::FakeFirmware;

namespace {

// Drives the dialog as a user does, by filling fields, clicking choices, closing and reopening,
// and then compares what the fake firmware recorded. Dialog keeps the firmware, the window and the
// reported messages together, so a test can look at all three after each step. In the recorded
// calls, "signal 3 0" carries the signal type first and then 1 for automatic mode or 0 for manual,
// while userSignals holds the data sent along. Number reading, number formatting and the range
// checks are tested without a window, through tables where there are many cases.
struct Dialog {
  FakeFirmware firmware;
  // Declared after firmware and so destroyed before it: the window works on the firmware and must
  // not outlive it.
  std::unique_ptr<fe::CSignalGeneratorDlg> dialog;
  QStringList messages;

  Dialog() { Open(); }
  void Open() {
    // Messages go into the list instead of a box that would wait for a click. The callback holds
    // this, so a Dialog must stay where it was built.
    dialog = std::make_unique<fe::CSignalGeneratorDlg>(firmware, nullptr,
                                                       [this](const QString& text) { messages << text; });
    // The unique_ptr owns the window; if close() deleted it as well, it would be destroyed twice.
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    dialog->show();
  }
  // Closing writes the file; reopening reads it.
  void Reopen() {
    // close() has to come before reset(), because a window destroyed without closing leaves the
    // file as it was. The firmware's record and the messages live on across the reopening, so a
    // test that wants only the new calls empties the record with Take() first.
    dialog->close();
    dialog.reset();
    Open();
  }
  // Filling a field sends nothing by itself; a click on a choice or Apply() does.
  void Type(int id, const QString& text) { dialog->Edit(id)->setText(text); }
  QString Text(int id) const { return dialog->Edit(id)->text(); }
  // Compares by value, so padding and decimals don't matter: " 2100.000" and "2100" are equal
  // here.
  double Number(int id) const { return fe::ReadNumber(Text(id).toStdString()); }
  void ClickChoice(int id) {
    QAbstractButton* pButton = dialog->Choice(id);
    // A check box or radio button takes clicks only on its indicator and text, so the centre of a
    // wide one could miss. Six pixels from the left edge hits the indicator.
    QTest::mouseClick(pButton, Qt::LeftButton, Qt::NoModifier, QPoint(6, pButton->height() / 2));
  }
  bool Checked(int id) const { return dialog->Choice(id)->isChecked(); }
  void FillValidCustomSignal() {
    // Each value lies within its limits, the time-domain ones included, so a test can spoil one
    // field and expect a message about that field alone. No choice is clicked here; that is left
    // to the test.
    const std::pair<int, const char*> fields[] = {
        {fe::kIdFrequency1, "1500"}, {fe::kIdAmplitude1, "60"},   {fe::kIdChannelBw1, "500"},
        {fe::kIdChannels1, "4"},     {fe::kIdFrequency2, "1600"}, {fe::kIdAmplitude2, "10"},
        {fe::kIdChannelBw2, "200"},  {fe::kIdChannels2, "2"},     {fe::kIdSignalBase, "-99"},
        {fe::kIdNoiseBase, "-99"},   {fe::kIdNoiseAmplitude, "20"}, {fe::kIdPeriod, "10"},
        {fe::kIdDutyCycle, "50"},    {fe::kIdSlope, "10"},        {fe::kIdSignalNoise, "1"}};
    for (const auto& [id, text] : fields) Type(id, text);
  }
};

// Binary mode keeps the line ends as they are on disk, so they can be counted. A file that can't
// be opened gives an empty text, which fails the checks made on it.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

class SignalGeneratorTest : public QObject {
  Q_OBJECT

 private slots:
  // QTest runs this before each test function and each data row, so a settings file written by one
  // test is never read by the next.
  void init() { mRoot.Clear(); }

  void readNumber_data();
  void readNumber();
  void formatNumber();
  void rangeChecks_data();
  void rangeChecks();
  void freshDialogIsEmptyAndAppliesNothing();
  void zeroChannelsShowTheChannelMessageAndSendNothing();
  void zeroBandwidthNeverReachesTheHardware();
  void pulsedLimitsAreIncluded();
  void unpulsedSignalIsSentWithFullDutyAndAValidPeriod();
  void channelPowerWinsOverLinear();
  void noSignalChosenAppliesTheFieldsWithEveryCheck();
  void gsmPresetFillsTheFields();
  void cableEndsShowOnlyForTheDtfSignal();
  void automaticModeFollowsTheActiveSignal();
  void settingsRoundTripOfAPreset();
  void settingsRoundTripOfTypedFields();
  void shortOrBrokenFilesKeepTheLinesInPlace();
  void unwritableFileIsSkipped();

 private:
  fe_test::TestRoot mRoot{"generator"};
};

void SignalGeneratorTest::readNumber_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<double>("value");
  QTest::newRow("plain") << "1500.25" << 1500.25;
  QTest::newRow("blanks and sign") << "   -99.5" << -99.5;
  QTest::newRow("plus") << "+5" << 5.0;
  QTest::newRow("exponent") << "1e3" << 1000.0;
  QTest::newRow("trailing text") << "12abc" << 12.0;
  // Text without a finite number counts as 0. For a field whose lower limit is above 0, such as
  // the channels, the range check then refuses it.
  QTest::newRow("no number") << "abc" << 0.0;
  QTest::newRow("empty") << "" << 0.0;
  QTest::newRow("not a number") << "nan" << 0.0;
  QTest::newRow("infinite") << "inf" << 0.0;
  // The text has 22 digits; the three nines at the end are dropped. Reading them too would give a
  // value about 1000 times larger.
  QTest::newRow("only 19 characters are taken") << "1234567890123456789999" << 1234567890123456789.0;
  QTest::newRow("a comma ends the number") << "2,5" << 2.0;
}

void SignalGeneratorTest::readNumber() {
  QFETCH(QString, text);
  QFETCH(double, value);
  QCOMPARE(fe::ReadNumber(text.toStdString()), value);
}

void SignalGeneratorTest::formatNumber() {
  // The arguments are value, least width and decimals. "1499.400" has 8 characters and gets one
  // blank to reach 9, while "-99.00" below is longer than its width of 3 and stays whole.
  QCOMPARE(QString::fromStdString(fe::FormatNumber(1499.4, 9, 3)), QString(" 1499.400"));
  QCOMPARE(QString::fromStdString(fe::FormatNumber(4700, 6, 0)), QString("  4700"));
  QCOMPARE(QString::fromStdString(fe::FormatNumber(-99, 3, 2)), QString("-99.00"));
  QCOMPARE(QString::fromStdString(fe::FormatNumber(0.5, 3, 0)), QString("  0"));  // to even, as printf
  QCOMPARE(QString::fromStdString(fe::FormatNumber(0.1, 3, 2)), QString("0.10"));
}

void SignalGeneratorTest::rangeChecks_data() {
  // The enum travels through the table as an int, which needs no type registered with QTest;
  // rangeChecks casts it back.
  QTest::addColumn<int>("row");
  QTest::addColumn<double>("value");
  QTest::addColumn<QString>("message");  // empty: passes
  using R = fe::RangeRow;
  // Channels have no unit, but the blank before the unit stays: hence two blanks after 0.00 and
  // one at the end. Numbers are padded to six characters.
  QTest::newRow("no channel") << int(R::Channels) << 0.0
                              << "channels =   0.00  should be between   1.00  and 100000.00 ";
  QTest::newRow("one channel") << int(R::Channels) << 1.0 << "";
  QTest::newRow("zero bandwidth") << int(R::ChannelBw) << 0.0
                                  << "channel bw =   0.00 kHz should be between   1.00 kHz and 3000000.00 kHz";
  QTest::newRow("widest bandwidth") << int(R::ChannelBw) << 3000000.0 << "";
  // The limits themselves pass: 100 is accepted and 100.5 in the next row is not.
  QTest::newRow("duty 100") << int(R::DutyCycle) << 100.0 << "";
  QTest::newRow("duty above") << int(R::DutyCycle) << 100.5
                              << "duty cycle = 100.50 % should be between   0.00 % and 100.00 %";
  QTest::newRow("slope 100") << int(R::Slope) << 100.0 << "";
  QTest::newRow("signal base low") << int(R::SignalBase) << -181.0
                                   << "signal base = -181.00 dBm should be between -180.00 dBm and  20.00 dBm";
  QTest::newRow("period too short") << int(R::Period) << 0.05
                                    << "period =   0.05 ms should be between   0.10 ms and 100000.00 ms";
  // A NaN compares false with both limits, so a test for "below or above" would let it through;
  // this row demands that it is refused.
  QTest::newRow("not a number fails") << int(R::SignalNoise) << std::nan("")
                                      << "signal noise =    nan dB should be between   0.00 dB and 100.00 dB";
}

void SignalGeneratorTest::rangeChecks() {
  QFETCH(int, row);
  QFETCH(double, value);
  QFETCH(QString, message);
  const auto result = fe::CheckRange(static_cast<fe::RangeRow>(row), value);
  // Presence is compared first, so a result that passes where a message is expected fails here
  // instead of skipping the text check below.
  QCOMPARE(result.has_value(), !message.isEmpty());
  if (result) QCOMPARE(QString::fromStdString(*result), message);
}

void SignalGeneratorTest::freshDialogIsEmptyAndAppliesNothing() {
  Dialog d;
  // Without a settings file the opening sends nothing. With a stored preset it does send, as
  // settingsRoundTripOfAPreset shows.
  QVERIFY(d.firmware.calls.empty());
  for (const fe::SignalFieldDef& field : fe::SignalFields()) QVERIFY(d.Text(field.controlId).isEmpty());
  for (int id : {fe::kIdAnalyser, fe::kIdCustomized, fe::kIdAutomatic, fe::kIdPulsed}) QVERIFY(!d.Checked(id));
  QVERIFY(!d.dialog->IsAutomaticTimerActive());
}

void SignalGeneratorTest::zeroChannelsShowTheChannelMessageAndSendNothing() {
  Dialog d;
  d.FillValidCustomSignal();
  d.Type(fe::kIdChannels1, "0");
  d.ClickChoice(fe::kIdCustomized);
  QCOMPARE(d.messages, QStringList{"channels =   0.00  should be between   1.00  and 100000.00 "});
  QVERIFY(d.firmware.calls.empty());
  QCOMPARE(d.Text(fe::kIdChannels1), QString("0"));  // the field keeps what was typed
}

void SignalGeneratorTest::zeroBandwidthNeverReachesTheHardware() {
  Dialog d;
  d.FillValidCustomSignal();
  // The second signal's bandwidth this time, so the checks have to cover both signals.
  d.Type(fe::kIdChannelBw2, "0");
  d.ClickChoice(fe::kIdCustomized);
  QCOMPARE(d.messages.size(), 1);
  QVERIFY(d.messages[0].startsWith("channel bw =   0.00 kHz"));
  QVERIFY(d.firmware.calls.empty());
  d.Type(fe::kIdChannelBw2, "200");
  // The same window recovers once the field is put right. The single recorded call shows that
  // neither the refused click nor the typing sent anything.
  QVERIFY(d.dialog->Apply());
  QCOMPARE(d.firmware.calls, std::vector<std::string>{"signal 0 0"});
}

void SignalGeneratorTest::pulsedLimitsAreIncluded() {
  Dialog d;
  d.FillValidCustomSignal();
  d.Type(fe::kIdDutyCycle, "100");
  d.Type(fe::kIdSlope, "100");
  d.ClickChoice(fe::kIdCustomized);
  d.ClickChoice(fe::kIdPulsed);
  QVERIFY(d.messages.isEmpty());
  // Choosing the customised signal already sent it once, unpulsed, so the last entry is the one to
  // look at. A duty of 100 is sent in both cases; the slope of 100 is what marks the pulsed
  // signal.
  QCOMPARE(d.firmware.userSignals.back().dutyCyclePercent, 100.0);
  QCOMPARE(d.firmware.userSignals.back().slopePercent, 100.0);
  // With "Pulsed" checked the period counts, and 0 lies below its limit of 0.10 ms.
  d.Type(fe::kIdPeriod, "0");
  QVERIFY(!d.dialog->Apply());
  QVERIFY(d.messages.back().startsWith("period = "));
}

void SignalGeneratorTest::unpulsedSignalIsSentWithFullDutyAndAValidPeriod() {
  Dialog d;
  d.FillValidCustomSignal();
  d.Type(fe::kIdDutyCycle, "20");
  // Slope 300 and period 0 are both out of range, yet no message may come: while the signal is
  // unpulsed, fixed values are sent in place of these three fields.
  d.Type(fe::kIdSlope, "300");
  d.Type(fe::kIdPeriod, "0");
  d.ClickChoice(fe::kIdCustomized);
  QVERIFY(d.messages.isEmpty());
  const DRV_SIM_SIGNAL& sent = d.firmware.userSignals.back();
  QCOMPARE(sent.dutyCyclePercent, 100.0);
  QCOMPARE(sent.slopePercent, 0.0);
  QCOMPARE(sent.periodMs, fe::kUnpulsedPeriodMs);
  QCOMPARE(sent.signal[0].frequencyMHz, 1500.0);
  QCOMPARE(d.firmware.signalTypes.back(), 0);
  // The time-domain fields are only editable when pulsed.
  QVERIFY(!d.dialog->Edit(fe::kIdPeriod)->isEnabled());
  QVERIFY(d.dialog->Edit(fe::kIdFrequency1)->isEnabled());
}

void SignalGeneratorTest::channelPowerWinsOverLinear() {
  Dialog d;
  d.FillValidCustomSignal();
  d.ClickChoice(fe::kIdCustomized);
  d.ClickChoice(fe::kIdLinear);
  QCOMPARE(d.firmware.userSignals.back().mode, 1);
  // Linear stays checked as well; the two choices don't exclude each other, so the mode has to
  // settle which one counts.
  d.ClickChoice(fe::kIdChannelPower);
  QCOMPARE(d.firmware.userSignals.back().mode, 2);
}

void SignalGeneratorTest::noSignalChosenAppliesTheFieldsWithEveryCheck() {
  Dialog d;
  QVERIFY(!d.dialog->Apply());  // empty fields: no channel
  // The empty bandwidth would read as 0 and fail too, but only the first failed check is reported.
  QCOMPARE(d.messages.size(), 1);
  QVERIFY(d.messages[0].startsWith("channels =   0.00"));
  QVERIFY(d.firmware.calls.empty());
  d.FillValidCustomSignal();
  QVERIFY(d.dialog->Apply());
  QCOMPARE(d.firmware.calls, std::vector<std::string>{"signal 0 0"});
  // "DTF-signal" without a cable end is no preset either.
  d.ClickChoice(fe::kIdDtfSignal);
  QCOMPARE(d.firmware.calls.back(), std::string("signal 0 0"));
  // 1600 is the typed second frequency; the cable preset would have put 3000 here.
  QCOMPARE(d.firmware.userSignals.back().signal[1].frequencyMHz, 1600.0);
}

void SignalGeneratorTest::gsmPresetFillsTheFields() {
  Dialog d;
  d.ClickChoice(fe::kIdGsm);
  // One click makes one call, although it also fills the fields and sets "Pulsed" and
  // "Channelpower".
  QCOMPARE(d.firmware.calls, std::vector<std::string>{"signal 3 0"});
  const DRV_SIM_SIGNAL& sent = d.firmware.userSignals.back();
  QCOMPARE(sent.signal[0].frequencyMHz, 1499.4);
  QCOMPARE(sent.signal[0].amplitudeDb, 103.0);
  QCOMPARE(sent.dutyCyclePercent, 58.0);
  QCOMPARE(sent.mode, 2);
  QCOMPARE(d.Text(fe::kIdFrequency1), QString(" 1499.400"));
  QCOMPARE(d.Text(fe::kIdChannelBw1), QString("  4700"));
  QCOMPARE(d.Text(fe::kIdSignalBase), QString("-99.00"));
  QCOMPARE(d.Text(fe::kIdDutyCycle), QString(" 58"));
  QVERIFY(d.Checked(fe::kIdPulsed));
  QVERIFY(d.Checked(fe::kIdChannelPower));
  QVERIFY(!d.Checked(fe::kIdLinear));
  // A preset's fields are not for editing.
  QVERIFY(!d.dialog->Edit(fe::kIdFrequency1)->isEnabled());
  QVERIFY(d.dialog->Edit(fe::kIdSignalNoise)->isEnabled());
}

void SignalGeneratorTest::cableEndsShowOnlyForTheDtfSignal() {
  Dialog d;
  QVERIFY(!d.dialog->Choice(fe::kIdCable)->isVisible());
  d.ClickChoice(fe::kIdDtfSignal);
  QVERIFY(d.dialog->Choice(fe::kIdCable)->isVisible());
  d.ClickChoice(fe::kIdCable);
  QCOMPARE(d.firmware.signalTypes.back(), 6);
  QCOMPARE(d.firmware.userSignals.back().signal[1].frequencyMHz, 3000.0);
  QCOMPARE(d.firmware.userSignals.back().signal[0].channelBwKHz, 7000.0);
  d.ClickChoice(fe::kIdShort);
  // The cable ends exclude each other, and each sends a type of its own: 6 for the cable, 4 for
  // the short.
  QVERIFY(!d.Checked(fe::kIdCable));
  QCOMPARE(d.firmware.signalTypes.back(), 4);
  d.ClickChoice(fe::kIdAnalyser);
  QVERIFY(!d.dialog->Choice(fe::kIdCable)->isVisible());
  QVERIFY(!d.Checked(fe::kIdDtfSignal));
  // Type 0 is also what the customised signal sends, so the amplitude is checked as well.
  QCOMPARE(d.firmware.signalTypes.back(), 0);
  QCOMPARE(d.firmware.userSignals.back().signal[0].amplitudeDb, 60.0);
}

void SignalGeneratorTest::automaticModeFollowsTheActiveSignal() {
  Dialog d;
  d.ClickChoice(fe::kIdWcdma);
  // Take() hands over the record and empties it, so the next check sees only what the click on
  // automatic adds.
  d.firmware.Take();
  d.ClickChoice(fe::kIdAutomatic);
  // Automatic mode sends type 0 even though the WCDMA choice is still checked.
  QCOMPARE(d.firmware.Take(), std::vector<std::string>{"signal 0 1"});
  QVERIFY(d.dialog->IsAutomaticTimerActive());
  QVERIFY(!d.dialog->Choice(fe::kIdAnalyser)->isEnabled());
  QVERIFY(!d.dialog->Edit(fe::kIdSignalNoise)->isEnabled());

  d.firmware.activeType = 10;
  // Each inner group starts with the frequency and ends with the channel count: 2100 and 10000 are
  // read back below. The 0.1 comes back as the signal noise "0.10".
  d.firmware.activeSignal = DRV_SIM_SIGNAL{{{0, 0, 1200, 10000}, {2100, 0, 2000, 1800}}, -40, -60, 10, 1, 100, 0, 0.1, 0};
  d.firmware.idle = false;  // the instrument control is switching: wait
  // The tick is called directly, so the test needn't wait for the timer. While the firmware isn't
  // idle, the display has to stay on WCDMA.
  d.dialog->AutomaticTick();
  QVERIFY(d.Checked(fe::kIdWcdma));
  d.firmware.idle = true;
  d.dialog->AutomaticTick();
  QVERIFY(!d.Checked(fe::kIdWcdma));
  // Type 10 isn't shown under the preset chosen before; the window falls back to the customised
  // signal with the reported values in its fields.
  QVERIFY(d.Checked(fe::kIdCustomized));
  QCOMPARE(d.Number(fe::kIdChannels1), 10000.0);
  QCOMPARE(d.Number(fe::kIdFrequency2), 2100.0);
  QCOMPARE(d.Text(fe::kIdSignalNoise), QString("0.10"));
  QVERIFY(!d.Checked(fe::kIdPulsed));
  QVERIFY(!d.Checked(fe::kIdChannelPower));
  QVERIFY(d.firmware.calls.empty());  // following sends nothing

  d.ClickChoice(fe::kIdAutomatic);  // back to manual: the shown signal applies
  QVERIFY(!d.dialog->IsAutomaticTimerActive());
  QCOMPARE(d.firmware.Take(), std::vector<std::string>{"signal 0 0"});
  // 10000 channels came from the followed signal, so it is the display that is sent and not the
  // preset chosen before automatic mode.
  QCOMPARE(d.firmware.userSignals.back().signal[0].nrOfChannels, 10000.0);
}

void SignalGeneratorTest::settingsRoundTripOfAPreset() {
  Dialog d;
  d.ClickChoice(fe::kIdGsm);
  // Drops the click's own call, so that the record checked after reopening holds only what the
  // opening sends.
  d.firmware.Take();
  std::map<int, QString> texts;
  for (const fe::SignalFieldDef& field : fe::SignalFields()) texts[field.controlId] = d.Text(field.controlId);
  d.Reopen();
  // 27 lines, each ended by a line feed.
  const std::string file = ReadFile(mRoot.Flash() / "kvx3sim.ini");
  QCOMPARE(static_cast<int>(std::count(file.begin(), file.end(), '\n')), 27);
  QVERIFY(file.rfind("-99.00\n", 0) == 0);  // line 1: the signal base, as shown
  // The blanks that pad a number are gone after reading: " 1499.400" comes back as "1499.400".
  for (const auto& [id, text] : texts) QCOMPARE(d.Text(id), text.trimmed());
  QVERIFY(d.Checked(fe::kIdGsm));
  QVERIFY(d.Checked(fe::kIdPulsed));
  // "Channelpower" is not stored; the opening Apply sends the preset again
  // (its mode included) and shows it.
  QCOMPARE(d.firmware.calls, std::vector<std::string>{"signal 3 0"});
  QCOMPARE(d.firmware.userSignals.back().mode, 2);
  QVERIFY(d.Checked(fe::kIdChannelPower));
}

void SignalGeneratorTest::settingsRoundTripOfTypedFields() {
  Dialog d;
  d.FillValidCustomSignal();
  // Fields are stored as text and not as numbers, so the inner blank has to survive even though
  // the number ends at it.
  d.Type(fe::kIdFrequency1, "12 34");          // a blank inside
  d.Type(fe::kIdFrequency2, "1234567890.1234567");  // 18 characters
  // The empty text must still take up its line, or each later field would read its neighbour's
  // value.
  d.Type(fe::kIdAmplitude2, "");               // an empty line
  d.ClickChoice(fe::kIdCustomized);
  d.ClickChoice(fe::kIdLinear);
  d.ClickChoice(fe::kIdChannelPower);
  std::map<int, QString> texts;
  for (const fe::SignalFieldDef& field : fe::SignalFields()) texts[field.controlId] = d.Text(field.controlId);
  d.Reopen();
  for (const auto& [id, text] : texts) QCOMPARE(d.Text(id), text);
  QVERIFY(d.Checked(fe::kIdCustomized));
  QVERIFY(d.Checked(fe::kIdLinear));
  QVERIFY(!d.Checked(fe::kIdChannelPower));  // not stored: comes back cleared
  // Before closing the mode was 2. With "Channelpower" cleared, the stored Linear choice decides,
  // and unlike a preset the customised signal has no mode of its own to bring back.
  QCOMPARE(d.firmware.userSignals.back().mode, 1);
}

void SignalGeneratorTest::shortOrBrokenFilesKeepTheLinesInPlace() {
  {
    // The block closes the stream, so the text is on disk before the window opens and reads it.
    std::ofstream file(mRoot.Flash() / "kvx3sim.ini", std::ios::binary);
    file << "  -50.5  \r\n"                          // 1 signal base, trimmed
         << std::string(200, '7') << "\n"             // 2 amplitude 1, cut
         << "\n"                                      // 3 noise base, empty
         << "12\n";                                   // 4 noise amplitude; no more lines
  }
  Dialog d;
  QCOMPARE(d.Text(fe::kIdSignalBase), QString("-50.5"));
  // Only 19 of the 200 sevens are kept. The other 181 must be skipped up to the line end; taken as
  // a line of their own, they would fill the noise base checked next.
  QCOMPARE(d.Text(fe::kIdAmplitude1), QString(19, '7'));
  QCOMPARE(d.Text(fe::kIdNoiseBase), QString());
  QCOMPARE(d.Text(fe::kIdNoiseAmplitude), QString("12"));
  QVERIFY(d.Text(fe::kIdPeriod).isEmpty());
  d.dialog.reset();  // gone without closing: the file stays as written here
  {
    std::ofstream file(mRoot.Flash() / "kvx3sim.ini", std::ios::binary);
    for (int line = 1; line <= 9; ++line) file << line << "\n";
    file << "x\n"   // 10 "Analyser": no number, unchanged
         << "0\n"   // 11 "GSM"
         << "1\n";  // 12 "DTF-signal"
  }
  d.Open();
  QCOMPARE(d.Text(fe::kIdSignalNoise), QString("9"));
  QVERIFY(!d.Checked(fe::kIdAnalyser));
  QVERIFY(!d.Checked(fe::kIdGsm));
  QVERIFY(d.Checked(fe::kIdDtfSignal));
}

void SignalGeneratorTest::unwritableFileIsSkipped() {
  // A folder can't be opened for writing whatever rights the test runs with, whereas a read-only
  // file could still be written by root. The window also has to open with it in place.
  std::filesystem::create_directories(mRoot.Flash() / "kvx3sim.ini");  // a folder in its place
  Dialog d;
  d.ClickChoice(fe::kIdAnalyser);
  d.dialog->close();  // nothing written, nothing reported
  QVERIFY(d.messages.isEmpty());
  QVERIFY(std::filesystem::is_directory(mRoot.Flash() / "kvx3sim.ini"));
}

QTEST_MAIN(SignalGeneratorTest)
#include "signal_generator_test.moc"
