// signal_settings.h - what the signal-generator dialog knows apart from its
// window: its edit fields and their formats, its presets, the range checks
// of a customised signal and the settings file "kvx3sim.ini".
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "drv_sim.h"

namespace fe {

// Controls of template 214.
inline constexpr int kIdFrequency1 = 1214;
inline constexpr int kIdFrequency2 = 1220;
inline constexpr int kIdAmplitude1 = 1201;
inline constexpr int kIdAmplitude2 = 1218;
inline constexpr int kIdChannelBw1 = 1205;
inline constexpr int kIdChannelBw2 = 1219;
inline constexpr int kIdChannels1 = 1215;
inline constexpr int kIdChannels2 = 1221;
inline constexpr int kIdSignalBase = 1202;
inline constexpr int kIdNoiseAmplitude = 1203;
inline constexpr int kIdNoiseBase = 1204;
inline constexpr int kIdPeriod = 1209;
inline constexpr int kIdDutyCycle = 1208;
inline constexpr int kIdSlope = 1210;
inline constexpr int kIdSignalNoise = 1211;
inline constexpr int kIdLinear = 1253;
inline constexpr int kIdChannelPower = 1254;
inline constexpr int kIdPulsed = 1212;
inline constexpr int kIdAutomatic = 1206;
inline constexpr int kIdAnalyser = 1195;
inline constexpr int kIdWcdma = 1216;
inline constexpr int kIdCdmaOne = 1217;
inline constexpr int kIdGsm = 1196;
inline constexpr int kIdDtfSignal = 1197;
inline constexpr int kIdCustomized = 1213;
inline constexpr int kIdShort = 1199;
inline constexpr int kIdLoad = 1198;
inline constexpr int kIdCable = 1200;
inline constexpr int kIdApply = 1207;

inline constexpr int kNrOfSignalFields = 15;
// The edit fields take at most this many characters, so that every text
// fits its line of the settings file and converts whole.
inline constexpr int kFieldMaxLength = 19;

// An edit field, the record field it feeds and its display format.
struct SignalFieldDef {
  int controlId;
  const char* label;
  const char* unit;
  int width;      // printf field width
  int precision;  // digits after the point
};

// In the order of the record's fields: both signals' frequency, amplitude,
// channel bandwidth and channels, then signal base, noise base, noise
// amplitude, period, duty cycle, slope and signal noise.
const std::array<SignalFieldDef, kNrOfSignalFields>& SignalFields();
double& SignalValue(DRV_SIM_SIGNAL& signal, int fieldIndex);
double SignalValue(const DRV_SIM_SIGNAL& signal, int fieldIndex);

// The runtime's text-to-double conversion of a field: at most 19 characters
// are taken; text that is no number, or no finite one, reads as 0. The
// decimal point is '.', whatever the host's locale.
double ReadNumber(const std::string& text);
// printf "%<width>.<precision>f" with '.' as the decimal point.
std::string FormatNumber(double value, int width, int precision);

// A preset of the dialog (its own, not the hardware model's).
struct GeneratorPreset {
  int choiceId;   // radio button; for the DTF presets the cable end
  std::int32_t simType;
  DRV_SIM_SIGNAL signal;
};
const std::array<GeneratorPreset, 7>& GeneratorPresets();

// Rows of the range table of a customised signal.
enum class RangeRow {
  Channels,
  ChannelBw,
  DutyCycle,
  Slope,
  SignalBase,
  SignalAmplitude,
  Period,
  NoiseBase,
  NoiseAmplitude,
  SignalNoise,
};

struct RangeDef {
  const char* name;
  const char* unit;
  double minimum;
  double maximum;
};
const RangeDef& Range(RangeRow row);

// Empty when `value` lies inside the row (both limits included); otherwise
// the message "%s = %6.2f %s should be between %6.2f %s and %6.2f %s".
std::optional<std::string> CheckRange(RangeRow row, double value);

// The period sent for an unpulsed signal whose period field holds no valid
// period: the envelope is then constant, but a period of 0 must not reach
// the signal model.
inline constexpr double kUnpulsedPeriodMs = 1.0;

// The checks of a customised signal, in order, stopping at the first
// failure: channels, channel bandwidth, signal base and amplitude of signal
// 1, noise base, noise amplitude, channels, channel bandwidth and amplitude
// of signal 2; then, when pulsed, duty cycle, slope and period. Returns the
// message of the first failure.
std::optional<std::string> CheckCustomSignal(const DRV_SIM_SIGNAL& signal, bool pulsed);

// ---------------------------------------------------------------------------
// Settings file: 27 lines, each a field's text or a check state (0 or 1).

inline constexpr int kNrOfSettingsLines = 27;
enum class SettingsLineKind { Text, Check };
struct SettingsLineDef {
  SettingsLineKind kind;
  int controlId;
};
const std::array<SettingsLineDef, kNrOfSettingsLines>& SettingsLines();

// The file's place: "kvx3sim.ini" in the simulated flash folder.
std::filesystem::path SettingsFilePath();

// Reads at most 27 lines, each cut to a bounded length and trimmed; an
// empty line is an empty entry. Nothing when the file cannot be opened.
std::optional<std::vector<std::string>> ReadSettingsFile(const std::filesystem::path& path);

// Writes the lines (each trimmed, cut to the field length and without line
// breaks, so that it reads back as written); false when the file cannot be
// created.
bool WriteSettingsFile(const std::filesystem::path& path,
                       const std::array<std::string, kNrOfSettingsLines>& lines);

// A line's text as it is written and read back.
std::string SettingsLineText(const std::string& text);

}  // namespace fe
