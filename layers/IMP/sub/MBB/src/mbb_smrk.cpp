// mbb_smrk.cpp - the sense-marker block: record, setters, the level queries
// and the publish and build handlers.
#include "mbb_smrk.h"

#include <climits>

#include "dob.h"
#include "ibb_params.h"
#include "ibb_smrk.h"
#include "idh.h"
#include "imm.h"
#include "lib_time.h"
#include "lib_unit.h"
#include "mbb.h"
#include "mbb_points.h"
#include "mbb_results_local.h"
#include "mmm_sac.h"
#include "mmm.h"

namespace {

struct MBB_SMRK {
  std::uint8_t markerEnable;
  double markerFreq;
  std::int16_t markerPos;
  std::uint8_t deltaEnable;
  double deltaFreq;
  std::int16_t deltaPos;
  std::uint8_t signalCntEn;
  std::uint8_t noiseEnable;
  float peakNoise;  // dB
  std::uint8_t audioEnable;
  float audioTime;  // s
  std::int32_t audioMode;
  std::uint8_t audioVolume;
  // Set by a marker move, cleared by the next publish: a marker moved out
  // of the trace loses its levels.
  std::uint8_t markerMoved;
};

constexpr MBB_SMRK kDefaultSmrk = {
    0, 300000.0, 150, 0, 300000.0, 150, 0, 0, 6.0f, 0, 0.0f, MBB_AUDIO_OFF, 50, 0,
};

MBB_SMRK sSmrk = kDefaultSmrk;

void mbb_Timestamp(DOB_HANDLE hObject) {
  LIB_TIME now;
  LIB_GetSystemTime(&now);
  DOB_SetTimeStamp(hObject, &now);
}

double mbb_MarkerLevel(bool delta) {
  const DOB_HANDLE hMarker = MMM_GetMarkerDob();
  if (hMarker == nullptr) return 1e33;
  IDH_ConsumerLockDataObject(hMarker);
  const LIB_LEVEL level =
      delta ? DOB_MrkQueryMarker2Level(hMarker) : DOB_MrkQueryMarker1Level(hMarker);
  IDH_ConsumerUnlockDataObject(hMarker);
  return LIB_LevelToDouble(level, MBB_condGetUnitOffset(),
                           static_cast<LIB_LEVEL_UNIT>(MBB_probGetUnit()));
}

// The peak search from a reference point on result handling's trace,
// under the trace object's consumer lock; -1 when nothing is found. With
// `sweptOnly`, also -1 until a complete sweep follows a restart: till then
// the trace holds points of the settings before it (or none), and their
// highest, read on the new axis, lands wherever the sweep had come.
double mbb_PeakValue(std::int32_t ref, bool sweptOnly) {
  const DOB_HANDLE hTrace = IMM_GetTraceDob();
  if (hTrace == nullptr) return -1.0;
  if (sweptOnly && IMM_IsRestartPending()) return -1.0;
  IDH_ConsumerLockDataObject(hTrace);
  const std::int32_t point = IBB_FindTracePeak(ref);
  IDH_ConsumerUnlockDataObject(hTrace);
  if (point < 0 || point > 300) return -1.0;
  return MBB_ValueOfPoint(static_cast<std::int16_t>(point));
}

bool mbb_IsDtfMode(std::int32_t mode) {
  return mode == MBB_MODE_DTF || mode == MBB_MODE_DTF_NO_REFERENCE ||
         mode == MBB_MODE_CAL_SHORTVSWR_DTF || mode == MBB_MODE_CAL_SHORTCPLR_DTF ||
         mode == MBB_MODE_CAL_LOAD_DTF;
}

}  // namespace

void MBB_smrkSetMarkerEnable(std::uint8_t enable) {
  sSmrk.markerEnable = enable;
  MMM_NotifyChange(MMM_ITEM_SMRK_MARKER_ENABLE);
}

void MBB_smrkSetMarkerFreq(double frequency) {
  sSmrk.markerFreq = frequency;
  sSmrk.markerPos = MBB_PointOfValue(frequency);
  sSmrk.markerMoved = 1;
  MMM_NotifyChange(MMM_ITEM_SMRK_MARKER_FREQ);
  if (sSmrk.signalCntEn) MMM_NotifyChange(MMM_ITEM_SMRK_COUNTER_ON);
  if (sSmrk.audioMode != MBB_AUDIO_OFF) MMM_NotifyChange(MMM_ITEM_SMRK_AUDIO_DEMOD);
}

void MBB_smrkSetDeltaEnable(std::uint8_t enable) {
  sSmrk.deltaEnable = enable;
  MMM_NotifyChange(MMM_ITEM_SMRK_DELTA_ENABLE);
}

void MBB_smrkSetDeltaFreq(double frequency) {
  sSmrk.deltaFreq = frequency;
  sSmrk.deltaPos = MBB_PointOfValue(frequency);
  MMM_NotifyChange(MMM_ITEM_SMRK_DELTA_FREQ);
}

void MBB_smrkSetFreqCountEnable(std::uint8_t enable) {
  sSmrk.signalCntEn = enable;
  MMM_NotifyChange(enable ? MMM_ITEM_SMRK_COUNTER_ON : MMM_ITEM_SMRK_COUNTER_OFF);
}

void MBB_smrkSetNoiseEnable(std::uint8_t enable) {
  sSmrk.noiseEnable = enable;
  MMM_NotifyChange(MMM_ITEM_SMRK_NOISE_ENABLE);
}

void MBB_smrkSetPeakNoise(float peakExcursionDb) {
  sSmrk.peakNoise = peakExcursionDb;
  MMM_NotifyChange(MMM_ITEM_SMRK_PEAK_NOISE);
}

void MBB_smrkSetAudioEnable(std::uint8_t enable) {
  sSmrk.audioEnable = enable;
  MMM_NotifyChange(enable ? MMM_ITEM_SMRK_AUDIO_ON : MMM_ITEM_SMRK_AUDIO_OFF);
}

void MBB_smrkSetAudioTime(float seconds) {
  sSmrk.audioTime = seconds;
  MMM_NotifyChange(MMM_ITEM_SMRK_AUDIO_TIME);
}

void MBB_smrkSetAudioMode(std::int32_t mode) {
  sSmrk.audioMode = mode;
  MMM_NotifyChange(mode == MBB_AUDIO_OFF ? MMM_ITEM_SMRK_AUDIO_OFF : MMM_ITEM_SMRK_AUDIO_DEMOD);
}

void MBB_smrkSetAudioVolume(std::uint8_t volume) {
  sSmrk.audioVolume = volume;
  MMM_NotifyChange(MMM_ITEM_SMRK_AUDIO_VOLUME);
}

double MBB_smrkGetMarkerFreq() { return sSmrk.markerFreq; }

MBB_SMRK_SETTINGS MBB_smrkGetSettings() {
  return MBB_SMRK_SETTINGS{sSmrk.markerEnable, sSmrk.markerFreq,  sSmrk.markerPos,
                           sSmrk.deltaEnable,  sSmrk.deltaFreq,   sSmrk.deltaPos,
                           sSmrk.signalCntEn,  sSmrk.peakNoise,   sSmrk.audioEnable,
                           sSmrk.audioTime,    sSmrk.audioMode,   sSmrk.audioVolume};
}
double MBB_smrkGetPeakFreq() { return mbb_PeakValue(MBB_POINT_RIGHT, true); }

// Installed first, checked after: a sweep that ends in between either
// calls it or is seen as ended.
bool MBB_smrkCallWhenSwept(void (*pSwept)()) {
  IMM_SetRestartSweptCallback(pSwept);
  if (IMM_IsRestartPending()) return true;
  IMM_SetRestartSweptCallback(nullptr);
  return false;
}

double MBB_smrkGetNextPeakFreq() {
  return mbb_PeakValue(MBB_PointOfValue(sSmrk.markerFreq), false);
}

double MBB_smrkGetMarkerLevel() { return mbb_MarkerLevel(false); }
double MBB_smrkGetDeltaLevel() { return mbb_MarkerLevel(true); }

void mbb_smrkInit() { sSmrk = kDefaultSmrk; }

void mbb_smrkPublish() {
  const std::int16_t p1 = MBB_PointOfValue(sSmrk.markerFreq);
  const std::int16_t p2 = MBB_PointOfValue(sSmrk.deltaFreq);
  const bool p1Valid = MBB_IsValidPoint(p1);
  const bool p2Valid = MBB_IsValidPoint(p2);
  std::int32_t pixelFactor = 0;
  LIB_LEVEL offset = 0;
  LIB_LEVEL unitOffset = 0;
  std::int32_t linLog = 0;
  std::int32_t unit = 0;
  MBB_condGetScaling(&pixelFactor, &offset, &unitOffset, &linLog, &unit);

  // The delta marker's levels are read only while marker 1 is on the trace.
  LIB_LEVEL level1 = INT32_MAX;
  LIB_LEVEL noise1 = INT32_MAX;
  LIB_LEVEL level2 = INT32_MAX;
  LIB_LEVEL noise2 = INT32_MAX;
  const DOB_HANDLE hTrace = MMM_GetTraceDob();
  if (p1Valid && hTrace != nullptr) {
    IDH_ConsumerLockDataObject(hTrace);
    const LIB_LEVEL* upper = DOB_TrcGetMaxValues(hTrace, 0);
    const LIB_LEVEL* lower = DOB_TrcGetMinValues(hTrace, 0);
    level1 = upper[p1];
    noise1 = IBB_NoiseLevel(upper, lower, p1);
    if (p2Valid) {
      noise2 = IBB_NoiseLevel(upper, lower, p2);
      level2 = upper[p2];
    }
    IDH_ConsumerUnlockDataObject(hTrace);
  }

  IBB_SetPeakExcursion(static_cast<LIB_LEVEL>(sSmrk.peakNoise * FACTOR_DB));
  const DOB_HANDLE hMarker = MMM_GetMarkerDob();
  if (hMarker != nullptr) {
    IDH_ProducerLockDataObject(hMarker);
    DOB_MrkSetOffset(hMarker, offset);
    DOB_MrkSetPixelFactor(hMarker, pixelFactor);
    DOB_MrkSetLinLog(hMarker, linLog);
    DOB_MrkSetUnit(hMarker, unit);
    DOB_MrkSetUnitOffset(hMarker, unitOffset);
    if (p1Valid || DOB_MrkQueryNoiseMarkerActive(hMarker) != sSmrk.noiseEnable) {
      DOB_MrkSetMarker1Level(hMarker, level1);
      DOB_MrkSetMarker1NoiseLevel(hMarker, noise1);
    }
    if (!p1Valid && sSmrk.markerMoved) {
      DOB_MrkSetMarker1Level(hMarker, INT32_MAX);
      DOB_MrkSetMarker1NoiseLevel(hMarker, INT32_MAX);
    }
    DOB_MrkSetNoiseMarkerActive(hMarker, sSmrk.noiseEnable);
    DOB_MrkSetMarker1Position(hMarker, p1);
    DOB_MrkSetMarker1Active(hMarker, sSmrk.markerEnable);
    if (p2Valid) {
      DOB_MrkSetMarker2NoiseLevel(hMarker, noise2);
      DOB_MrkSetMarker2Level(hMarker, level2);
    }
    DOB_MrkSetMarker2Position(hMarker, p2);
    DOB_MrkSetMarker2Active(hMarker, sSmrk.deltaEnable);
    DOB_MrkSetFreqCountActive(hMarker, sSmrk.markerEnable && sSmrk.signalCntEn);
    DOB_MrkSetCountFrequency(hMarker, DOB_MRK_NO_COUNT);
    DOB_MrkSetMarker2Absolute(hMarker,
                              MBB_IsCreated(BB_DTF) && mbb_IsDtfMode(MBB_straGetInstrumentMode()));
    mbb_Timestamp(hMarker);
    IDH_ProducerUnlockDataObject(hMarker);
    IDH_DispatchDataObject(hMarker);
  }
  sSmrk.markerMoved = 0;
  MMM_Sac().SetAudioVolume(sSmrk.audioVolume);
}

void mbb_smrkBuild() {
  const MMM_SAC_CALLS& sac = MMM_Sac();
  const std::uint8_t hSweep = MMM_GetSweep();
  // The counter and the sampler work at the marker's frequency: only where
  // the trace's x axis is the swept frequencies (or the time of a zero
  // span) does a marker on it stand at a frequency of the sweep. On the
  // distance display's axis its value is a length.
  const bool p1Valid =
      !IMM_IsDtfMode() && MBB_IsValidPoint(MBB_PointOfValue(sSmrk.markerFreq));
  if (sSmrk.markerEnable) {
    sac.SetFreqCountEnable(hSweep, sSmrk.signalCntEn && p1Valid);
    sac.SetFreqCountFrequency(hSweep, sSmrk.markerFreq);
  } else {
    sac.SetFreqCountEnable(hSweep, 0);
  }
  if (IBB_GetSpan() < 1 && sSmrk.markerEnable) {
    sac.SetAudioOutputEnable(sSmrk.audioEnable);
    sac.SetAudioDemodType(sSmrk.audioMode);
  } else {
    sac.SetAudioOutputEnable(0);
  }
  if (IBB_GetStartFreq() != IBB_GetStopFreq() && sSmrk.markerEnable) {
    sac.SetAudioSamplerFrequency(hSweep, sSmrk.markerFreq);
    sac.SetAudioSamplerEnable(hSweep, sSmrk.audioEnable && p1Valid);
    sac.SetAudioSamplerDemodType(hSweep, sSmrk.audioMode);
    sac.SetAudioSamplerTime(hSweep, sSmrk.audioTime);
  } else {
    sac.SetAudioSamplerEnable(hSweep, 0);
  }
}
