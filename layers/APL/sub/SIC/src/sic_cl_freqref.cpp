// sic_cl_freqref.cpp - the frequency-reference adjustment of CL: the
// reference oscillator's tuning DAC is set so that the marker's frequency
// counter reads the live centre frequency. Every wait is a kernel sleep.
#include <cmath>

#include "dob.h"
#include "drv_misc.h"
#include "idh.h"
#include "imc_dtf.h"
#include "imc_frequency.h"
#include "imc_manager.h"
#include "imc_settings.h"
#include "lib_level.h"
#include "sac_exec.h"
#include "sic_local.h"
#include "sic_service_local.h"

namespace {

constexpr std::uint32_t kReferenceDac = 12;
constexpr std::uint16_t kDacMax = 4095;
constexpr int kTopBit = 11;
constexpr int kReadings = 5;
constexpr double kNoCount = 3e9;
// The reference signal must reach the trace's middle point above -20 dBm.
constexpr LIB_LEVEL kMinLevel = static_cast<LIB_LEVEL>(-20 * FACTOR_DB);
constexpr std::int16_t kMiddlePoint = 150;

struct sic_Adjuster {
  const sic_FREQ_REF_IO& io;
  std::uint32_t sweepTimeMs;
  bool counted = true;

  void Settle(std::uint32_t bit) {
    const std::uint32_t ticks = io.settlingMs(bit) / 20;
    if (ticks > 0 && !io.sleepTicks(ticks)) counted = false;
  }
  // The mean of five counter readings; a reading without count, or a wait
  // that was ended, ends the adjustment.
  double Measure() {
    double sum = 0.0;
    for (int i = 0; i < kReadings && counted; ++i) {
      const double reading = io.readCounter();
      if (reading > kNoCount) counted = false;
      sum += reading;
      if (sweepTimeMs > 0 && !io.sleepTicks(sweepTimeMs / 20 + 1)) counted = false;
    }
    return sum / kReadings;
  }
  double MeasureAt(std::uint16_t dac, std::uint32_t settlingBit) {
    io.setDac(dac);
    Settle(settlingBit);
    return Measure();
  }
};

void sic_SetReferenceDac(std::uint16_t value) { DRV_SetDacValue(kReferenceDac, value); }

double sic_ReadMarkerCounter() {
  const DOB_HANDLE hMarker = IMC_GetMarkerDob();
  IDH_ConsumerLockDataObject(hMarker);
  const double frequency = DOB_MrkQueryCountFrequency(hMarker);
  IDH_ConsumerUnlockDataObject(hMarker);
  return frequency;
}

// The live trace's middle point reaches the minimum level.
bool sic_ReferenceVisible() {
  const DOB_HANDLE hTrace = IMC_GetTraceDob();
  IDH_ConsumerLockDataObject(hTrace);
  const LIB_LEVEL level = DOB_TrcQueryMaxValue(hTrace, kMiddlePoint);
  IDH_ConsumerUnlockDataObject(hTrace);
  return level >= kMinLevel;
}

}  // namespace

// The type of the measurement the steps act on. The steps set the live
// setup and read the running measurement's data objects; between a PS that
// changes the type and the notification pass that makes it run, the two
// differ and neither type's steps are sound: none runs then.
std::int32_t sic_StepType() {
  const std::int32_t type = IMC_GetActiveMeasurementType();
  return type == IMC_msGetMeasurementType() ? type : MEASUREMENT_NON;
}

// The channel-power, TDMA and power-sensor measurements (and none) have no
// marker object.
bool sic_HasLiveMarker() {
  const std::int32_t type = sic_StepType();
  return type == MEASUREMENT_SPA || type == MEASUREMENT_TRG || type == MEASUREMENT_DTF;
}

bool sic_HasLiveFrequencyAxis() {
  const std::int32_t type = sic_StepType();
  return type == MEASUREMENT_SPA || type == MEASUREMENT_TRG || type == MEASUREMENT_CHP ||
         type == MEASUREMENT_TDA || type == MEASUREMENT_DTF;
}

// In the distance display the span is the cable length's: only the length
// setter may change it, and the distance block stops on any other span.
bool sic_HasSettableSpan() {
  if (!sic_HasLiveFrequencyAxis()) return false;
  return sic_StepType() != MEASUREMENT_DTF || IMC_msGetDtfMeasMode() != MEAS_MODE_DTF;
}

bool sic_HasSettableCenter() {
  if (!sic_HasLiveFrequencyAxis()) return false;
  const std::int32_t type = sic_StepType();
  const bool keepsSpan = type == MEASUREMENT_CHP ||
                         (type == MEASUREMENT_DTF && IMC_msGetDtfMeasMode() == MEAS_MODE_DTF);
  return !keepsSpan || !IMC_msIsZeroSpan();
}

sic_FREQ_REF_RESULT sic_AdjustFrequencyReference(const sic_FREQ_REF_IO& io, double target,
                                                 std::uint32_t sweepTimeMs, std::uint16_t oldDac) {
  sic_Adjuster adjuster{io, sweepTimeMs};
  const auto failed = [&] {
    io.setDac(oldDac);
    return sic_FREQ_REF_RESULT{false, oldDac, 0.0};
  };
  std::uint16_t result = 0;
  for (int bit = kTopBit; bit >= 0; --bit) {
    const auto trial = static_cast<std::uint16_t>(result | (1u << bit));
    const double f = adjuster.MeasureAt(trial, static_cast<std::uint32_t>(bit));
    if (!adjuster.counted) return failed();
    if (target <= f) result = trial;
  }
  double f = adjuster.MeasureAt(result, 0);
  if (!adjuster.counted) return failed();
  double error = std::fabs(target - f);
  for (;;) {
    const bool down = f <= target;
    if ((down && result == 0) || (!down && result == kDacMax)) break;
    const auto next = static_cast<std::uint16_t>(down ? result - 1 : result + 1);
    const double fNext = adjuster.MeasureAt(next, kTopBit);
    if (!adjuster.counted) return failed();
    const double errorNext = std::fabs(target - fNext);
    if (errorNext > error) break;
    result = next;
    f = fNext;
    error = errorNext;
  }
  f = adjuster.MeasureAt(result, kTopBit);
  if (!adjuster.counted) return failed();
  return {true, result, f};
}

void sic_ClFrequencyReference() {
  if (!sic_ReadLineEnd()) return;
  SAC_ContinueSweep();
  const double target = IMC_msGetCenterFreq();
  const auto sweepTimeMs = static_cast<std::uint32_t>(IMC_msGetSweepTime() * 1000.0);
  const std::uint16_t oldDac = DRV_GetDacValue(kReferenceDac);
  // The counter is the marker object's.
  if (!sic_HasLiveMarker() || !sic_WaitForCompleteSweep() || !sic_ReferenceVisible()) {
    SAC_HoldSweep();
    CPL_WriteAcknowledge(CPL_ACK_EXEC_ERR);
    return;
  }
  static constexpr sic_FREQ_REF_IO kIo = {sic_SetReferenceDac, sic_ReadMarkerCounter,
                                          sic_SleepUnlessLineDropped,
                                          DRV_GetClockAdjustSettlingTime};
  const sic_FREQ_REF_RESULT adjusted =
      sic_AdjustFrequencyReference(kIo, target, sweepTimeMs, oldDac);
  SAC_HoldSweep();
  if (!adjusted.counted) {
    CPL_WriteAcknowledge(CPL_ACK_EXEC_ERR);
    return;
  }
  CPL_WriteAcknowledge(CPL_ACK_OK);
  CPL_WriteUInt16(adjusted.dac, CPL_DEC_NUM, CPL_RDS);
  CPL_WriteFloat64(adjusted.frequency, CPL_RMT);
}
