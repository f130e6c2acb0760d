// imc_presets.cpp - the default and preset setups, and the remembered
// settings of the measurements that replace spectrum settings for a while.
//
// The remembered sets are module statics, not part of any setup and not
// saved; their defaults apply until the first save.
#include "imc_frequency.h"
#include "imc_local.h"
#include "imc_presets.h"
#include "imc_presets_local.h"

namespace {

// RBW, VBW and sweep time with their automatic flags.
struct imc_BANDWIDTHS {
  std::uint8_t autoRbw;
  std::int32_t rbw;
  std::uint8_t autoVbw;
  std::int32_t vbw;
  std::uint8_t autoSweepTime;
  double sweepTime;
};

// One shape serves two separate slots, sSpa and sTdmaEntry, so channel power and TDMA power each
// bring back the spectrum settings saved for them without overwriting the other's.
struct imc_SPA_SET {
  double start;
  double stop;
  imc_BANDWIDTHS bandwidths;
  std::int32_t triggerMode;  // only the set before TDMA power uses it
  std::int32_t detector;
};

struct imc_CHP_SET {
  imc_BANDWIDTHS bandwidths;
  double channelBandwidth;
  std::int32_t detector;
};

struct imc_TDMA_SET {
  imc_BANDWIDTHS bandwidths;
  double tdmaMeasTime;
  std::int32_t detector;
};

// The bandwidths are step indices, not hertz: RBW 3 is 30 kHz and VBW 10 is 1 MHz, with a sweep
// time of 0.5 s and all three automatic flags off. The initialisers are positional, so a field
// added to or moved in the structs must be matched in each of these constants.
constexpr imc_SPA_SET kSpaDefault = {0.0, 3e9, {0, 3, 0, 10, 0, 0.5}, TRIGGER_FREE_RUN,
                                     DETECTOR_RMS};
constexpr imc_CHP_SET kChpDefault = {{0, 3, 0, 10, 0, 0.5}, 3.84e6, DETECTOR_RMS};
// Start equals stop, so a restore before any save gives zero span at 1.5 GHz, unlike kSpaDefault
// with its full 0 to 3 GHz.
constexpr imc_SPA_SET kTdmaEntryDefault = {1.5e9, 1.5e9, {0, 3, 0, 10, 0, 0.5},
                                           TRIGGER_FREE_RUN, DETECTOR_RMS};
// RBW index 5 is 300 kHz. The measurement time of 470 µs fits inside the 1 ms sweep.
constexpr imc_TDMA_SET kTdmaDefault = {{0, 5, 0, 10, 0, 0.001}, 0.00047, DETECTOR_SAMPLE};
constexpr double kDtfCenterDefault = 1.5e9;

imc_SPA_SET sSpa = kSpaDefault;
imc_CHP_SET sChp = kChpDefault;
imc_SPA_SET sTdmaEntry = kTdmaEntryDefault;
imc_TDMA_SET sTdma = kTdmaDefault;
double sDtfCenter = kDtfCenterDefault;

// Saving and restoring both work on the live setup, never on the setup in focus, so a recalled
// dataset on the screen is neither remembered nor overwritten.
constexpr IMC_SETUP_INDEX kLive = IMC_SETUP_MEASURE;

// The values are matched to the fields by position only. Three of them are flags and two are
// indices of the same type, so a swapped pair would compile without an error.
imc_BANDWIDTHS imc_ReadBandwidths() {
  return {imc_GetAutoRbwIsActive(kLive),       imc_GetRbwIndex(kLive),
          imc_GetAutoVbwIsActive(kLive),       imc_GetVbwIndex(kLive),
          imc_GetAutoSweepTimeIsActive(kLive), imc_GetSweepTime(kLive)};
}

// Kept apart from imc_WriteSweepTime so that the channel-power and TDMA restores can write their
// own bandwidth or measurement time between the two steps.
void imc_WriteRbwVbw(const imc_BANDWIDTHS& bandwidths) {
  imc_SetAutoRbwIsActive(kLive, bandwidths.autoRbw);
  imc_SetRbwIndex(kLive, bandwidths.rbw);
  imc_SetAutoVbwIsActive(kLive, bandwidths.autoVbw);
  imc_SetVbwIndex(kLive, bandwidths.vbw);
}

void imc_WriteSweepTime(const imc_BANDWIDTHS& bandwidths) {
  imc_SetAutoSweepTimeIsActive(kLive, bandwidths.autoSweepTime);
  imc_SetSweepTime(kLive, bandwidths.sweepTime);
}

imc_SPA_SET imc_ReadSpaSet() {
  return {imc_GetStartFreq(kLive), imc_GetStopFreq(kLive), imc_ReadBandwidths(),
          imc_GetTriggerMode(kLive), imc_GetDetector(kLive)};
}

// The trigger mode is read into both spectrum sets but written back only when withTrigger is set.
// After channel power the trigger therefore stays as it is at that moment, while after TDMA power
// the remembered one returns.
void imc_WriteSpaSet(const imc_SPA_SET& set, bool withTrigger) {
  imc_SetStartFreq(kLive, set.start);
  imc_SetStopFreq(kLive, set.stop);
  imc_WriteRbwVbw(set.bandwidths);
  imc_WriteSweepTime(set.bandwidths);
  if (withTrigger) imc_SetTriggerMode(kLive, set.triggerMode);
  imc_SetDetector(kLive, set.detector);
}

// Every write of the default and the preset; the cable model only for the
// default.
void imc_WriteSetupDefaults(bool withCableModel) {
  // The default is built as a local copy and then written field by field, because it is the raw
  // setters that notify the reports; copying the whole structure would leave the subscribers
  // unaware of the change. A new setup field needs its own line here to be reset.
  const IMC_SETUP d = IMC_MakeDefaultSetup();
  // These five values take no setup index: they exist once, beside the setups, and have to be
  // reset separately from the fields of d.
  imc_SetPrevStartFreq(0.0);
  imc_SetPrevStopFreq(IMC_FREQ_MAX);
  imc_SetLastZeroSpan(0);
  imc_SetRbwManualByUser(0);
  imc_SetZeroingState(0);
  imc_SetMeasurementType(kLive, d.MeasurementType);
  imc_SetStartFreq(kLive, d.StartFreq);
  imc_SetStopFreq(kLive, d.StopFreq);
  imc_SetFreqStepSize(kLive, d.FreqStepSize);
  imc_SetFreqStepSizeMode(kLive, d.FreqStepSizeMode);
  imc_SetSweepMode(kLive, d.SweepMode);
  imc_SetInstrumentMode(kLive, d.InstrumentMode);
  imc_SetAutoSweepTimeIsActive(kLive, d.AutoSweepTimeIsActive);
  imc_SetSweepTime(kLive, d.SweepTime);
  imc_SetTriggerLevel(kLive, d.TriggerLevel);
  imc_SetTriggerDelay(kLive, d.TriggerDelay);
  imc_SetTriggerMode(kLive, d.TriggerMode);
  imc_SetRbwIndex(kLive, d.RbwIndex);
  imc_SetAutoRbwIsActive(kLive, d.AutoRbwIsActive);
  imc_SetVbwIndex(kLive, d.VbwIndex);
  imc_SetAutoVbwIsActive(kLive, d.AutoVbwIsActive);
  imc_SetRefOffset(kLive, d.RefOffset);
  // The raw setter has none of the side effects of IMC_msSetRange, which may select the RF input
  // and converts the distance-to-fault threshold. Both of those fields get their own defaults
  // further down.
  imc_SetRange(kLive, d.Range);
  imc_SetUnit(kLive, d.Unit);
  imc_SetRfInput(kLive, d.RfInput);
  imc_SetRefLevel(kLive, d.RefLevelDbm);  // the unit is dBm by now
  imc_SetShowMemoryIsActive(kLive, d.ShowMemoryIsActive);
  imc_SetTraceMode(kLive, d.TraceMode);
  imc_SetDetector(kLive, d.Detector);
  imc_SetMarker1Freq(kLive, d.Marker1Freq);
  imc_SetMarker2Freq(kLive, d.Marker2Freq);
  imc_SetMarker1Time(kLive, d.Marker1Time);
  imc_SetMarker2Time(kLive, d.Marker2Time);
  imc_SetDemodTime(kLive, d.DemodTime);
  imc_SetVolume(kLive, d.Volume);
  imc_SetMarker1IsActive(kLive, d.Marker1IsActive);
  imc_SetMarker2IsActive(kLive, d.Marker2IsActive);
  imc_SetNoiseIsActive(kLive, d.NoiseIsActive);
  imc_SetFreqCountIsActive(kLive, d.FreqCountIsActive);
  imc_SetDemodIsActive(kLive, d.DemodIsActive);
  imc_SetDemodType(kLive, d.DemodType);
  imc_SetTransmissionCalState(kLive, d.TransmissionCalState);
  imc_SetReflectionCalState(kLive, d.ReflectionCalState);
  imc_SetChannelBandwidth(kLive, d.ChannelBandwidth);
  imc_SetChpDisplayIsActive(kLive, d.ChpDisplayIsActive);
  imc_SetTdmaMeasTime(kLive, d.TdmaMeasTime);
  imc_SetTdmaDisplayIsActive(kLive, d.TdmaDisplayIsActive);
  imc_SetPowerSensorFreq(kLive, d.PowerSensorFreq);
  imc_SetPowerUnit(kLive, d.PowerUnit);
  imc_SetPowerReference(kLive, d.PowerReference);
  imc_SetPowerMeasTime(kLive, d.PowerMeasTime);
  imc_SetPowerOffset(kLive, d.PowerOffset);
  if (withCableModel) imc_SetCableModel(kLive, d.CableModel);
  imc_SetCableLength(kLive, d.CableLength);
  imc_SetDtfMeasMode(kLive, d.DtfMeasMode);
  imc_SetDtfCalState(kLive, d.DtfCalState);
  imc_SetDtfThreshold(kLive, d.DtfThreshold);
  imc_SetDtfThresholdIsVisible(kLive, d.DtfThresholdIsVisible);
}

}  // namespace

void IMC_SetDefaultSetup() {
  imc_WriteSetupDefaults(true);
  // Without these resets, a restore after the default would bring back settings saved before it,
  // for example an old span in place of 0 to 3 GHz.
  sSpa = kSpaDefault;
  sChp = kChpDefault;
  sTdmaEntry = kTdmaEntryDefault;
  sTdma = kTdmaDefault;
  sDtfCenter = kDtfCenterDefault;
}

void IMC_SetPresetSetup() { imc_WriteSetupDefaults(false); }

// There is one slot per set: a second save replaces the first. A restore only reads the slot, so
// it can be repeated with the same result.
void imc_SaveSpaSettings() { sSpa = imc_ReadSpaSet(); }
void imc_RestoreSpaSettings() { imc_WriteSpaSet(sSpa, false); }

void imc_SaveTdmaEntrySettings() { sTdmaEntry = imc_ReadSpaSet(); }
void imc_RestoreTdmaEntrySettings() { imc_WriteSpaSet(sTdmaEntry, true); }

void imc_SaveChpSettings() {
  // The channel bandwidth is remembered with the RBW, VBW and sweep time, so these return together
  // as the user left them.
  sChp = {imc_ReadBandwidths(), imc_GetChannelBandwidth(kLive), imc_GetDetector(kLive)};
}
void imc_RestoreChpSettings() {
  imc_WriteRbwVbw(sChp.bandwidths);
  imc_SetChannelBandwidth(kLive, sChp.channelBandwidth);
  imc_WriteSweepTime(sChp.bandwidths);
  imc_SetDetector(kLive, sChp.detector);
}

void imc_SaveTdmaSettings() {
  sTdma = {imc_ReadBandwidths(), imc_GetTdmaMeasTime(kLive), imc_GetDetector(kLive)};
}
// Start, stop and trigger mode are not part of this set; imc_RestoreTdmaEntrySettings brings those
// back.
void imc_RestoreTdmaSettings() {
  imc_WriteRbwVbw(sTdma.bandwidths);
  imc_SetTdmaMeasTime(kLive, sTdma.tdmaMeasTime);
  imc_WriteSweepTime(sTdma.bandwidths);
  imc_SetDetector(kLive, sTdma.detector);
}

void imc_SaveDtfCenter() { sDtfCenter = IMC_msGetCenterFreq(); }
// Unlike the other restores, this one goes through a setting service instead of the raw setters,
// so the rules of that service apply to the remembered frequency. Only the centre is kept, not the
// span.
void imc_RestoreDtfCenter() { IMC_msSetCenterFreq(sDtfCenter); }
