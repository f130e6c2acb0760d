// ibb_corr.cpp - the level correction.
//
// All arithmetic is integer except the point frequency: the correction
// runs for every sample of every burst inside the sweep task. The trace
// correction and the total correction use the same terms (the total one at
// the start frequency), so a level that the simulated hardware lowers by
// the total correction comes back as the level it simulated.
#include <cstddef>

#include "drv_eeprom.h"
#include "drv_misc.h"
#include "hal_upcalls.h"
#include "ibb_corr.h"
#include "ibb_corr_local.h"
#include "ibb_params.h"
#include "idb.h"

namespace {

// Nominal step gains, 5 dB per entry.
constexpr std::int32_t kNominalGain[7] = {0, 290275, 580549, 870824, 1161098, 1451373, 1741647};
constexpr std::uint32_t kGridHz = 25000000;
constexpr std::uint32_t kSubStepHz = 8612;
constexpr std::uint32_t kLastGridPoint = 120;
constexpr std::int32_t kMaxStepIndex = 3;
constexpr std::uint32_t kTemperatureEntries = 15;
constexpr float kUnitsPerDb = 58055.0f;
constexpr std::uint32_t kCentrePoint = 150;

DRV_EEPROM_CORR_DATA sCorrData{};

// The calibration terms that the enable flag switches.
std::int32_t corr_CalibrationTerms(std::uint32_t f) {
  if (!DRV_EepromIsCorrEnabled()) return 0;
  return ibb_FreqResponse(sCorrData, IBB_GetAttenuationIndex(), f) +
         ibb_TemperatureCorrection(sCorrData, DRV_GetTemperatureAdc()) +
         ibb_IfGainCorrection(sCorrData, IBB_GetIfGainIndex());
}

}  // namespace

std::int32_t ibb_FreqResponse(const DRV_EEPROM_CORR_DATA& data, std::int32_t attenuationIndex,
                              std::uint32_t f) {
  const std::int32_t step =
      ((attenuationIndex >= 0) && (attenuationIndex <= kMaxStepIndex)) ? attenuationIndex : 0;
  const DRV_EEPROM_FREQ_RESP_TABLE& table = data.freqResp[step];
  std::uint32_t i = f / kGridHz;
  std::uint32_t r = f % kGridHz;
  // Frequencies beyond the last grid point (3 GHz) take its value.
  if (i > kLastGridPoint) {
    i = kLastGridPoint;
    r = 0;
  }
  const std::int32_t base = (table.point[i] + table.offset) * IBB_CORR_STEP;
  if (i < kLastGridPoint) {
    return base + (table.point[i + 1] - table.point[i]) * static_cast<std::int32_t>(r / kSubStepHz);
  }
  return base;
}

std::int32_t ibb_TemperatureCorrection(const DRV_EEPROM_CORR_DATA& data, std::int32_t reading) {
  std::uint32_t k = 0;
  while ((k < kTemperatureEntries - 2) && (data.temperature[k + 1].temperature < reading)) ++k;
  const DRV_EEPROM_TEMP_ENTRY& low = data.temperature[k];
  const DRV_EEPROM_TEMP_ENTRY& high = data.temperature[k + 1];
  const std::int64_t base = static_cast<std::int64_t>(low.correction) * IBB_CORR_STEP;
  if (high.temperature == low.temperature) return static_cast<std::int32_t>(base);
  const std::int64_t slope = static_cast<std::int64_t>(reading - low.temperature) * IBB_CORR_STEP *
                             (high.correction - low.correction) /
                             (high.temperature - low.temperature);
  return static_cast<std::int32_t>(base + slope);
}

std::int32_t ibb_IfGainCorrection(const DRV_EEPROM_CORR_DATA& data, std::int32_t ifGainIndex) {
  switch (ifGainIndex) {
    case 1:
      return data.ifGainCorrA * IBB_CORR_STEP;
    case 2:
      return data.ifGainCorrB * IBB_CORR_STEP;
    case 3:
      return (data.ifGainCorrA + data.ifGainCorrB) * IBB_CORR_STEP;
    default:
      return 0;
  }
}

std::int32_t ibb_NominalGain(std::int32_t attenuationIndex, std::int32_t ifGainIndex) {
  IDB_ASSERT((attenuationIndex >= 0) && (attenuationIndex <= kMaxStepIndex));
  IDB_ASSERT((ifGainIndex >= 0) && (ifGainIndex <= kMaxStepIndex));
  return kNominalGain[2 * attenuationIndex] - kNominalGain[ifGainIndex];
}

void IBB_CorrStartup() { DRV_EepromRegisterCorrData(&sCorrData); }

std::uint32_t IBB_GetPointFrequency(std::uint32_t point) {
  const double start = IBB_GetStartFreq();
  // A reversed range has span 0: every point lies at the start frequency.
  const double span = IBB_GetSpan();
  return static_cast<std::uint32_t>(start + (point * span / 300.0 + 0.5));
}

void IBB_CorrectTrace(std::int32_t* in, std::uint32_t n, std::uint32_t first) {
  IDB_ASSERT(in != NULL);
  const std::int32_t nominal = ibb_NominalGain(IBB_GetAttenuationIndex(), IBB_GetIfGainIndex());
  if (!DRV_EepromIsCorrEnabled()) {
    for (std::uint32_t i = 0; i < n; ++i) in[i] += nominal;
    return;
  }
  // Terms that do not depend on the point, once per call.
  const std::int32_t fixed = ibb_TemperatureCorrection(sCorrData, DRV_GetTemperatureAdc()) +
                             ibb_IfGainCorrection(sCorrData, IBB_GetIfGainIndex()) + nominal;
  const std::int32_t attenuationIndex = IBB_GetAttenuationIndex();
  for (std::uint32_t i = 0; i < n; ++i) {
    in[i] += ibb_FreqResponse(sCorrData, attenuationIndex, IBB_GetPointFrequency(first + i)) + fixed;
  }
}

std::int32_t IBB_GetLevelCorrection() {
  return corr_CalibrationTerms(IBB_GetStartFreq()) +
         ibb_NominalGain(IBB_GetAttenuationIndex(), IBB_GetIfGainIndex());
}

float IBB_GetFreqRespCorrection() {
  return static_cast<float>(
             ibb_FreqResponse(sCorrData, IBB_GetAttenuationIndex(), IBB_GetPointFrequency(kCentrePoint))) /
         kUnitsPerDb;
}

float IBB_GetIfGainCorrection() {
  return static_cast<float>(ibb_IfGainCorrection(sCorrData, IBB_GetIfGainIndex())) / kUnitsPerDb;
}

float IBB_GetTemperatureCorrection() {
  return static_cast<float>(ibb_TemperatureCorrection(sCorrData, DRV_GetTemperatureAdc())) /
         kUnitsPerDb;
}
