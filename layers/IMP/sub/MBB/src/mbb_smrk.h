// mbb_smrk.h - the sense-marker block: marker 1 and the delta marker, the
// noise marker and its peak excursion, the frequency counter and the audio
// demodulation at the marker. Its publish handler writes positions, scaling
// and the levels at the marker points into the marker object; its build
// handler programs the counter and the audio samplers of the sweep.
#pragma once

#include <cstdint>

// Audio demodulation.
inline constexpr std::int32_t MBB_AUDIO_FM = 0;
inline constexpr std::int32_t MBB_AUDIO_AM = 1;
inline constexpr std::int32_t MBB_AUDIO_OFF = 2;

// Setters: each stores its value and notifies its change item.
void MBB_smrkSetMarkerEnable(std::uint8_t enable);
// Hz (a time in zero span, a distance in the distance-to-fault modes);
// marks the marker as moved.
void MBB_smrkSetMarkerFreq(double frequency);
void MBB_smrkSetDeltaEnable(std::uint8_t enable);
void MBB_smrkSetDeltaFreq(double frequency);
void MBB_smrkSetFreqCountEnable(std::uint8_t enable);
void MBB_smrkSetNoiseEnable(std::uint8_t enable);
void MBB_smrkSetPeakNoise(float peakExcursionDb);
void MBB_smrkSetAudioEnable(std::uint8_t enable);
void MBB_smrkSetAudioTime(float seconds);
void MBB_smrkSetAudioMode(std::int32_t mode);
void MBB_smrkSetAudioVolume(std::uint8_t volume);

double MBB_smrkGetMarkerFreq();

// The block's settings as the test menu lists them.
struct MBB_SMRK_SETTINGS {
  std::uint8_t markerEnable;
  double markerFreq;
  std::int16_t markerPos;
  std::uint8_t deltaEnable;
  double deltaFreq;
  std::int16_t deltaPos;
  std::uint8_t signalCntEn;
  float peakNoise;  // dB
  std::uint8_t audioEnable;
  float audioTime;  // s
  std::int32_t audioMode;
  std::uint8_t audioVolume;
};
MBB_SMRK_SETTINGS MBB_smrkGetSettings();
// The x-axis value of the highest peak of the trace (with the shared peak
// excursion), or -1 when the trace has none or no complete sweep has
// followed the last restart of the sweep.
double MBB_smrkGetPeakFreq();
// While no complete sweep has followed the last restart, installs
// `pSwept` to be called once from the sweep task when that sweep is in the
// trace, and gives true; else installs nothing and gives false.
bool MBB_smrkCallWhenSwept(void (*pSwept)());
// The x-axis value of the next peak from marker 1: the first peak of the
// marker's level to its right, else the highest one below that level;
// marker 1's own point when there is none, -1 without a trace.
double MBB_smrkGetNextPeakFreq();
// Marker 1 (delta marker) level in the input block's unit, read under the
// marker object's consumer lock; 1e33 when it has no value.
double MBB_smrkGetMarkerLevel();
double MBB_smrkGetDeltaLevel();
