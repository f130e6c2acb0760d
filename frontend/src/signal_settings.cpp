// signal_settings.cpp - fields, number conversion, range checks and the
// settings file of the signal generator.
#include "signal_settings.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "firmware_calls.h"

namespace fe {
namespace {

// A row's position is the `fieldIndex` that SignalValue() switches on, so rows and cases must
// change together: row 4 is kIdFrequency2, and case 4 returns `signal[1].frequencyMHz`.
constexpr std::array<SignalFieldDef, kNrOfSignalFields> kFields = {{
    {kIdFrequency1, "Frequency", "MHz", 9, 3},
    {kIdAmplitude1, "Amplitude", "dB", 3, 2},
    {kIdChannelBw1, "ChannelBW", "kHz", 6, 0},
    {kIdChannels1, "Channels", "", 6, 0},
    {kIdFrequency2, "Frequency", "MHz", 9, 3},
    {kIdAmplitude2, "Amplitude", "dB", 3, 2},
    {kIdChannelBw2, "ChannelBW", "kHz", 6, 0},
    {kIdChannels2, "Channels", "", 6, 0},
    {kIdSignalBase, "Base rbw 1 MHz", "dBm", 3, 2},
    {kIdNoiseBase, "Base (rbw 1MHz)", "dBm", 3, 2},
    {kIdNoiseAmplitude, "Amplitude", "dB", 3, 2},
    {kIdPeriod, "Period", "ms", 8, 0},
    {kIdDutyCycle, "Duty cycle", "%", 3, 0},
    {kIdSlope, "Slope", "%", 3, 0},
    {kIdSignalNoise, "Signal noise", "dB", 3, 0},
}};

// Presets: signal 1 {frequency, amplitude, bandwidth, channels}, signal 2,
// signal base, noise base, noise amplitude, period, duty, slope, signal
// noise, mode.
constexpr std::array<GeneratorPreset, 7> kPresets = {{
    {kIdAnalyser, 0, {{{1500.25, 60, 500, 4}, {0, 0, 5000, 10}}, -99, -99, 20, 1, 100, 0, 0.1, 0}},
    {kIdWcdma, 1, {{{1499.4, 103, 4700, 2}, {0, 0, 5000, 6}}, -120, -99, 20, 1, 100, 0, 1, 2}},
    {kIdCdmaOne, 2, {{{1500.1, 123, 2600, 2}, {0, 0, 2000, 3}}, -140, -99, 20, 1, 100, 0, 1, 2}},
    {kIdGsm, 3, {{{1499.4, 103, 4700, 2}, {0, 0, 5000, 6}}, -99, -99, 20, 1, 58, 0, 1, 2}},
    {kIdShort, 4, {{{0, 1, 130000, 200}, {0, 0, 130000, 200}}, -40, -99, 20, 1, 100, 0, 0, 0}},
    {kIdLoad, 5, {{{1501.8, 0, 5000, 4}, {1500, 0, 5000, 4}}, -99, -60, 10, 1, 100, 0, 0, 0}},
    {kIdCable, 6, {{{0, 1.3, 7000, 3000}, {3000, 0.1, 14000, 280}}, -40, -60, 10, 1, 100, 0, 0, 0}},
}};

// name, unit, minimum, maximum (both included), by RangeRow. The channel
// count has a row of its own: a signal needs at least one channel; the
// largest count of the hardware model's presets is 10,000.
constexpr std::array<RangeDef, 10> kRanges = {{
    {"channels", "", 1, 100000},
    {"channel bw", "kHz", 1, 3000000},
    {"duty cycle", "%", 0, 100},
    {"slope", "%", 0, 100},
    {"signal base", "dBm", -180, 20},
    {"signal amplitude", "dB", 0, 300},
    {"period", "ms", 0.1, 100000},
    {"noise base", "dBm", -180, 20},
    {"noise amplitude", "dB", 0, 100},
    {"signal noise", "dB", 0, 100},
}};

using enum SettingsLineKind;
// The settings file holds no keys: a row's position here is the number of its line in the file.
// Reordering or inserting rows makes files already written load into the wrong controls.
constexpr std::array<SettingsLineDef, kNrOfSettingsLines> kLines = {{
    {Text, kIdSignalBase},     {Text, kIdAmplitude1},  {Text, kIdNoiseBase},
    {Text, kIdNoiseAmplitude}, {Text, kIdChannelBw1},  {Text, kIdPeriod},
    {Text, kIdDutyCycle},      {Text, kIdSlope},       {Text, kIdSignalNoise},
    {Check, kIdAnalyser},      {Check, kIdGsm},        {Check, kIdDtfSignal},
    {Check, kIdShort},         {Check, kIdLoad},       {Check, kIdCable},
    {Check, kIdAutomatic},     {Check, kIdPulsed},     {Check, kIdWcdma},
    {Check, kIdCdmaOne},       {Check, kIdCustomized}, {Text, kIdChannels1},
    {Text, kIdFrequency1},     {Text, kIdAmplitude2},  {Text, kIdChannelBw2},
    {Text, kIdChannels2},      {Text, kIdFrequency2},  {Check, kIdLinear},
}};

// A line longer than this is cut; its rest is skipped, so the lines after
// it stay in place.
constexpr std::size_t kMaxLineLength = 64;

// unique_ptr doesn't call its deleter on a null pointer, so a failed fopen() never reaches
// fclose().
struct FileCloser {
  void operator()(std::FILE* pFile) const { std::fclose(pFile); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Compares plain characters instead of calling isspace(), so the result doesn't depend on the
// locale and a negative `char` does no harm.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// Narrows a half-open range from both ends. For blank text `first` meets `last` and the result is
// empty.
std::string Trim(const std::string& text) {
  std::size_t first = 0;
  std::size_t last = text.size();
  while (first < last && IsBlank(text[first])) ++first;
  while (last > first && IsBlank(text[last - 1])) --last;
  return text.substr(first, last - first);
}

}  // namespace

const std::array<SignalFieldDef, kNrOfSignalFields>& SignalFields() { return kFields; }

// The reference points into the caller's record, so it can be assigned through and lives as long
// as that record. Index 14 is served by the default case, as is any index outside the table.
double& SignalValue(DRV_SIM_SIGNAL& signal, int fieldIndex) {
  switch (fieldIndex) {
    case 0: return signal.signal[0].frequencyMHz;
    case 1: return signal.signal[0].amplitudeDb;
    case 2: return signal.signal[0].channelBwKHz;
    case 3: return signal.signal[0].nrOfChannels;
    case 4: return signal.signal[1].frequencyMHz;
    case 5: return signal.signal[1].amplitudeDb;
    case 6: return signal.signal[1].channelBwKHz;
    case 7: return signal.signal[1].nrOfChannels;
    case 8: return signal.signalBaseDbm;
    case 9: return signal.noiseBaseDbm;
    case 10: return signal.noiseAmplitudeDb;
    case 11: return signal.periodMs;
    case 12: return signal.dutyCyclePercent;
    case 13: return signal.slopePercent;
    default: return signal.signalNoiseDb;
  }
}

double SignalValue(const DRV_SIM_SIGNAL& signal, int fieldIndex) {
  // The cast selects the overload for a non-const record; without it this function would call
  // itself forever. The reference is only read, so a record that really is const is never
  // modified.
  return SignalValue(const_cast<DRV_SIM_SIGNAL&>(signal), fieldIndex);
}

double ReadNumber(const std::string& text) {
  const std::string taken = text.substr(0, kFieldMaxLength);
  const char* p = taken.c_str();
  const char* end = p + taken.size();
  while (p < end && IsBlank(*p)) ++p;
  // from_chars() accepts a leading minus but no plus, and doesn't skip blanks either, so both are
  // stepped over here.
  if (p < end && *p == '+') ++p;
  double value = 0.0;
  // Parsing stops at the first character that can't continue the number: "12.5 dB" gives 12.5, and
  // "1,5" gives 1.
  const std::from_chars_result result = std::from_chars(p, end, value);
  // from_chars() reads "inf" and "nan" without an error, which is why the finite check is needed
  // besides the error code.
  if (result.ec != std::errc() || !std::isfinite(value)) return 0.0;
  return value;
}

std::string FormatNumber(double value, int width, int precision) {
  char digits[64];
  // to_chars() ignores the locale and writes no terminator, so the string is built from the
  // returned end pointer. A value whose digits don't fit the buffer, such as 1e70, becomes "0".
  const std::to_chars_result result =
      std::to_chars(digits, digits + sizeof(digits), value, std::chars_format::fixed, precision);
  std::string text = result.ec == std::errc() ? std::string(digits, result.ptr) : std::string("0");
  // The width is a minimum and never cuts: 1500.25 with width 9 and precision 3 becomes "
  // 1500.250", while 60 with width 3 and precision 2 stays "60.00". The test also keeps the
  // unsigned subtraction from wrapping.
  if (static_cast<int>(text.size()) < width) text.insert(0, width - text.size(), ' ');
  return text;
}

const std::array<GeneratorPreset, 7>& GeneratorPresets() { return kPresets; }

// The enumerator is used directly as the index, so RangeRow and kRanges must keep the same order.
const RangeDef& Range(RangeRow row) { return kRanges[static_cast<int>(row)]; }

std::optional<std::string> CheckRange(RangeRow row, double value) {
  const RangeDef& range = Range(row);
  // Written as a test for being inside, so that a NaN, which fails every comparison, is reported
  // rather than accepted. A duty cycle of 120 gives "duty cycle = 120.00 % should be between
  // 0.00 % and 100.00 %".
  if (value >= range.minimum && value <= range.maximum) return std::nullopt;
  return std::string(range.name) + " = " + FormatNumber(value, 6, 2) + " " + range.unit +
         " should be between " + FormatNumber(range.minimum, 6, 2) + " " + range.unit + " and " +
         FormatNumber(range.maximum, 6, 2) + " " + range.unit;
}

std::optional<std::string> CheckCustomSignal(const DRV_SIM_SIGNAL& signal, bool pulsed) {
  using enum RangeRow;
  // The order decides which message the user sees when several values are out of range, as the
  // loop returns at the first failure.
  const std::pair<RangeRow, double> checks[] = {
      {Channels, signal.signal[0].nrOfChannels},
      {ChannelBw, signal.signal[0].channelBwKHz},
      {SignalBase, signal.signalBaseDbm},
      {SignalAmplitude, signal.signal[0].amplitudeDb},
      {NoiseBase, signal.noiseBaseDbm},
      {NoiseAmplitude, signal.noiseAmplitudeDb},
      {Channels, signal.signal[1].nrOfChannels},
      {ChannelBw, signal.signal[1].channelBwKHz},
      {SignalAmplitude, signal.signal[1].amplitudeDb},
  };
  for (const auto& [row, value] : checks) {
    if (auto message = CheckRange(row, value)) return message;
  }
  // An unpulsed signal passes whatever its duty cycle, slope and period hold, so a caller can't
  // rely on the period being in range after this check.
  if (!pulsed) return std::nullopt;
  for (const auto& [row, value] : {std::pair{DutyCycle, signal.dutyCyclePercent},
                                   std::pair{Slope, signal.slopePercent},
                                   std::pair{Period, signal.periodMs}}) {
    if (auto message = CheckRange(row, value)) return message;
  }
  return std::nullopt;
}

const std::array<SettingsLineDef, kNrOfSettingsLines>& SettingsLines() { return kLines; }

std::filesystem::path SettingsFilePath() { return FlashFilePath("kvx3sim.ini"); }

std::string SettingsLineText(const std::string& text) {
  std::string line;
  // A line break inside a text would split it over two lines and shift every later entry to the
  // wrong control.
  for (char c : text) line += (c == '\n' || c == '\r') ? ' ' : c;
  line = Trim(line);
  if (line.size() > static_cast<std::size_t>(kFieldMaxLength)) line.resize(kFieldMaxLength);
  // The cut can leave a blank at the end, when the 19th character is a space. Reading trims each
  // line, so the blank has to go here for both sides to agree.
  return Trim(line);
}

// A short file yields fewer entries than kNrOfSettingsLines, so callers must check the size before
// indexing.
std::optional<std::vector<std::string>> ReadSettingsFile(const std::filesystem::path& path) {
  std::error_code error;
  // Opening a directory for reading can succeed on some platforms, so it is ruled out first. The
  // error-code overload reports a missing path without throwing.
  if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
  const File file(std::fopen(path.c_str(), "r"));
  if (!file) return std::nullopt;
  std::vector<std::string> lines;
  // Room for kMaxLineLength characters, the newline and the terminator. A longer line therefore
  // arrives without its newline, which is how the cut is noticed below.
  char buffer[kMaxLineLength + 2];
  while (lines.size() < static_cast<std::size_t>(kNrOfSettingsLines) &&
         std::fgets(buffer, sizeof(buffer), file.get()) != nullptr) {
    const std::size_t length = std::strlen(buffer);
    // The length test keeps the index from dropping below zero when a line starts with a NUL byte.
    // A last line without a newline also enters here, and the skip ends at once at EOF.
    if (length > 0 && buffer[length - 1] != '\n') {
      // Cut: skip the rest of the line.
      int c = 0;
      while ((c = std::fgetc(file.get())) != EOF && c != '\n') {
      }
    }
    // Trimming also removes the newline and the '\r' of a CRLF file. Empty lines are still stored,
    // because positions carry the meaning.
    lines.push_back(Trim(std::string(buffer, length)));
  }
  return lines;
}

bool WriteSettingsFile(const std::filesystem::path& path,
                       const std::array<std::string, kNrOfSettingsLines>& lines) {
  std::error_code error;
  // The error is left unread: if the folder can't be created, the fopen() below fails and the
  // function returns false.
  std::filesystem::create_directories(path.parent_path(), error);
  // Mode "w" empties an existing file at once, so the old settings are gone before the first new
  // line is written.
  const File file(std::fopen(path.c_str(), "w"));
  if (!file) return false;
  for (const std::string& line : lines) {
    std::fprintf(file.get(), "%s\n", SettingsLineText(line).c_str());
  }
  return true;
}

}  // namespace fe
