// imc_standards.cpp - the channel-power and TDMA-power standards, the
// channel bandwidth and the TDMA measurement time.
#include "imc_local.h"
#include "imc_presets_local.h"
#include "imc_settings_local.h"
#include "imc_standards.h"
#include "imc_standards_local.h"
#include "imc_util.h"

namespace {

// The setters and match tests below work on this setup, while the IMC_fc getters read
// IMC_SETUP_FOCUS, so a getter need not return what a setter here has just stored.
constexpr IMC_SETUP_INDEX kLive = IMC_SETUP_MEASURE;
constexpr double kWcdmaBandwidth = 3.84e6;
constexpr double kCdmaBandwidth = 1.23e6;
constexpr double kStandardSweepTime = 0.5;
constexpr double kGsmMeasTime = 0.00047;
constexpr double kGsmSweepTime = 0.001;

bool Equal(double a, double b) { return APL_F64_IsEqual(a, b); }

// A standard's menu or the channel-bandwidth box stays open when a PC
// changes the measurement under it; its settings, which set the span and
// the sweep of their own type, then set nothing.
bool IsLiveType(std::int32_t type) { return imc_GetMeasurementType(kLive) == type; }

// cdmaOne and cdma2000 1x share their settings but the VBW.
void LoadCdmaSettings(bool withVbw) {
  imc_SetAutoRbwIsActive(kLive, 1);
  imc_SetAutoVbwIsActive(kLive, 1);
  // The index is stored although auto VBW stays on. CdmaMatches leaves it out, so both CDMA
  // standards pass the same test.
  if (withVbw) imc_SetVbwIndex(kLive, 10);
  imc_SetChannelBandwidth(kLive, kCdmaBandwidth);
  imc_SetAutoSweepTimeIsActive(kLive, 0);
  imc_SetSweepTime(kLive, kStandardSweepTime);
  imc_SetDetector(kLive, DETECTOR_RMS);
  // The span is 1.2 x 1.23 MHz = 1.476 MHz, the same factor IMC_msSetChannelBandwidth uses. It is
  // set explicitly because the bandwidth above went through the raw setter.
  IMC_msSetSpan(1.476e6);
}

// Neither the span nor the VBW index is compared, so a changed span alone does not end the match.
bool CdmaMatches() {
  return imc_GetAutoRbwIsActive(kLive) == 1 && imc_GetAutoVbwIsActive(kLive) == 1 &&
         Equal(imc_GetChannelBandwidth(kLive), kCdmaBandwidth) &&
         imc_GetAutoSweepTimeIsActive(kLive) == 0 &&
         Equal(imc_GetSweepTime(kLive), kStandardSweepTime) &&
         imc_GetDetector(kLive) == DETECTOR_RMS;
}

}  // namespace

void imc_LoadWcdmaSettings() {
  imc_SetAutoRbwIsActive(kLive, 0);
  imc_SetRbwIndex(kLive, 3);
  imc_SetAutoVbwIsActive(kLive, 1);
  imc_SetChannelBandwidth(kLive, kWcdmaBandwidth);
  imc_SetAutoSweepTimeIsActive(kLive, 0);
  imc_SetSweepTime(kLive, kStandardSweepTime);
  imc_SetDetector(kLive, DETECTOR_RMS);
  // 1.2 x 3.84 MHz = 4.608 MHz; keep it in step with kWcdmaBandwidth.
  IMC_msSetSpan(4.608e6);
}

void imc_LoadGsmSettings() {
  imc_SetAutoRbwIsActive(kLive, 0);
  imc_SetRbwIndex(kLive, 5);
  imc_SetAutoVbwIsActive(kLive, 0);
  imc_SetVbwIndex(kLive, 10);
  // The raw setter is used because IMC_msSetTdmaMeasTime would clamp against the old sweep time,
  // which is replaced only two steps later. 470 µs fits the new 1 ms sweep, whose limit is 0.95
  // ms.
  imc_SetTdmaMeasTime(kLive, kGsmMeasTime);
  imc_SetAutoSweepTimeIsActive(kLive, 0);
  imc_SetSweepTime(kLive, kGsmSweepTime);
  imc_SetDetector(kLive, DETECTOR_SAMPLE);
}

bool imc_ChpMatchesWcdma() {
  return imc_GetRbwIndex(kLive) == 3 && imc_GetAutoRbwIsActive(kLive) == 0 &&
         imc_GetAutoVbwIsActive(kLive) == 1 &&
         Equal(imc_GetChannelBandwidth(kLive), kWcdmaBandwidth) &&
         imc_GetAutoSweepTimeIsActive(kLive) == 0 &&
         Equal(imc_GetSweepTime(kLive), kStandardSweepTime) &&
         imc_GetDetector(kLive) == DETECTOR_RMS;
}
bool imc_ChpMatchesCdmaOne() { return CdmaMatches(); }
bool imc_ChpMatchesCdma2000() { return CdmaMatches(); }

// Zero span is required here but not set by imc_LoadGsmSettings, so loading those settings does
// not by itself make this true.
bool imc_TdmaMatchesGsm() {
  return IMC_msIsZeroSpan() != 0 && imc_GetRbwIndex(kLive) == 5 &&
         imc_GetAutoRbwIsActive(kLive) == 0 && imc_GetVbwIndex(kLive) == 10 &&
         imc_GetAutoVbwIsActive(kLive) == 0 && imc_GetAutoSweepTimeIsActive(kLive) == 0 &&
         Equal(imc_GetSweepTime(kLive), kGsmSweepTime) &&
         imc_GetDetector(kLive) == DETECTOR_SAMPLE &&
         Equal(imc_GetTdmaMeasTime(kLive), kGsmMeasTime);
}

std::int32_t IMC_fcGetChannelPowerStandard() { return imc_GetChpStandard(IMC_SETUP_FOCUS); }

IMC_SET_STATUS IMC_msSetChannelPowerStandard(std::int32_t standard) {
  if (!IsLiveType(MEASUREMENT_CHP)) return IMC_SET_OK;
  // The user's set must be saved before the standard's values overwrite it. A change from one
  // standard to another saves nothing, so the set last saved under USER stays intact.
  if (imc_GetChpStandard(kLive) == CHP_STANDARD_USER) imc_SaveChpSettings();
  imc_SetChpStandard(kLive, standard);
  switch (standard) {
    case CHP_STANDARD_USER:
      imc_RestoreChpSettings();
      // Passing the restored bandwidth through the full setter makes the span follow it again.
      IMC_msSetChannelBandwidth(imc_GetChannelBandwidth(kLive));
      break;
    case CHP_STANDARD_WCDMA:
      imc_LoadWcdmaSettings();
      break;
    case CHP_STANDARD_CDMAONE:
      LoadCdmaSettings(true);
      break;
    case CHP_STANDARD_CDMA2000:
      LoadCdmaSettings(false);
      break;
    default:
      IDB_ASSERT_MSG(false, "unknown standard");
      break;
  }
  return IMC_SET_OK;
}

double IMC_fcGetChannelBandwidth() { return imc_GetChannelBandwidth(IMC_SETUP_FOCUS); }

IMC_SET_STATUS IMC_msSetChannelBandwidth(double hz) {
  if (!IsLiveType(MEASUREMENT_CHP)) return IMC_SET_OK;
  // The status judges the requested value, the window the rounded one. For 5000 Hz the span would
  // be 6 kHz, so it is clamped to 10 kHz and the bandwidth is stored as 10000 / 1.2, rounded to
  // 8330 Hz.
  const IMC_SET_STATUS status = imc_LimitStatus(1.2 * hz, IMC_SPAN_MIN, IMC_SPAN_MAX);
  const double span = imc_Clamp(1.2 * IMC_Round(hz, 10.0, 0), IMC_SPAN_MIN, IMC_SPAN_MAX);
  const bool centerMoved = imc_SetSpanAroundCenter(span, 0.0);
  imc_SetChannelBandwidth(kLive, IMC_Round(span / 1.2, 10.0, 0));
  // A limit status takes precedence over the report of a moved centre.
  if (status != IMC_SET_OK) return status;
  return centerMoved ? IMC_SET_CENTER_CHANGED : IMC_SET_OK;
}

IMC_SET_STATUS IMC_msSetChannelPowerDisplayIsActive(std::uint8_t flag) {
  imc_SetChpDisplayIsActive(kLive, flag);
  return IMC_SET_OK;
}

std::int32_t IMC_fcGetTdmaStandard() { return imc_GetTdmaStandard(IMC_SETUP_FOCUS); }

IMC_SET_STATUS IMC_msSetTdmaStandard(std::int32_t standard) {
  if (!IsLiveType(MEASUREMENT_TDA)) return IMC_SET_OK;
  // As for channel power, the save has to precede the load of the standard.
  if (imc_GetTdmaStandard(kLive) == TDMA_STANDARD_USER) imc_SaveTdmaSettings();
  imc_SetTdmaStandard(kLive, standard);
  switch (standard) {
    case TDMA_STANDARD_USER:
      imc_RestoreTdmaSettings();
      break;
    case TDMA_STANDARD_GSM:
      imc_LoadGsmSettings();
      break;
    default:
      IDB_ASSERT_MSG(false, "unknown standard type");
      break;
  }
  return IMC_SET_OK;
}

double IMC_fcGetTdmaMeasTime() { return imc_GetTdmaMeasTime(IMC_SETUP_FOCUS); }

IMC_SET_STATUS IMC_msSetTdmaMeasTime(double seconds) {
  const double sweepTime = imc_GetSweepTime(kLive);
  // The limits are rounded inwards so that a clamped value never leaves the true range: a 1 ms
  // sweep gives a minimum of 3.33 µs, which becomes 4 µs.
  const double min = IMC_RoundUp(imc_GetTdmaMinMeasTime(kLive), 1e-6, 4);
  const double max = IMC_RoundDown(0.95 * sweepTime, 1e-6, 4);
  imc_SetTdmaMeasTime(kLive, imc_Clamp(IMC_Round(seconds, 1e-6, 4), min, max));
  return imc_LimitStatus(seconds, min, max);
}

double IMC_GetTdmaMeasStart(IMC_SETUP_INDEX st) { return 0.05 * imc_GetSweepTime(st); }
// With the GSM values the window runs from 50 µs to 520 µs. The 0.95 limit on the measurement time
// keeps the end within the sweep.
double IMC_GetTdmaMeasEnd(IMC_SETUP_INDEX st) {
  return imc_GetTdmaMeasTime(st) + 0.05 * imc_GetSweepTime(st);
}
// 301 points enclose 300 intervals, hence the divisor.
double imc_GetTdmaMinMeasTime(std::uint32_t st) { return imc_GetSweepTime(st) / 300.0; }

IMC_SET_STATUS IMC_msSetTdmaPowerDisplayIsActive(std::uint8_t flag) {
  imc_SetTdmaDisplayIsActive(kLive, flag);
  return IMC_SET_OK;
}
