// drv_sim_signal.cpp - scenario selection and the conversions between the
// front end's signal record and the hardware's scenario.
//
// Three scenarios are kept: the preset (the instrument control's choice),
// the custom one (the signal-generator dialog's) and the active one, a copy
// of either taken once per sweep, so that a change takes effect with the next
// sweep and DRV_SimGetSignal reports what the running sweep measures.
#include <atomic>
#include <cmath>
#include <cstring>

#include "drv_sim_local.h"
#include "idb.h"
#include "lib_level.h"

namespace {

constexpr double kFactorDb = FACTOR_DB;
constexpr double kShapePositions = 301.0;

// A level in dBm on the raw scale of the detector values, and back.
double drv_SimRawLevel(double dbm) { return dbm * kFactorDb + LIB_LEVEL_0DBM; }
double drv_SimDbm(double raw) { return (raw - LIB_LEVEL_0DBM) / kFactorDb; }

DRV_SIM_SCENARIO sSimPreset{};
DRV_SIM_SCENARIO sSimCustom{};
DRV_SIM_SCENARIO sSimActive{};
std::uint32_t sSimAutomatic = 1;

std::int32_t drv_SimTrunc(double value) { return static_cast<std::int32_t>(std::trunc(value)); }

// Changes of the active scenario, counted for a host thread that reads it
// only when it changed.
std::atomic<std::uint32_t> sSimActiveChanges{0};

void drv_SimSetActive(const DRV_SIM_SCENARIO& scenario) {
  if (std::memcmp(&sSimActive, &scenario, sizeof scenario) == 0) return;
  sSimActive = scenario;
  sSimActiveChanges.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

void drv_SimConvertSignal(std::int32_t simType, DRV_SIM_SCENARIO* pScenario,
                          const DRV_SIM_SIGNAL* pSignal) {
  IDB_ASSERT(pScenario != nullptr);
  IDB_ASSERT(pSignal != nullptr);
  pScenario->simType = simType;
  for (int i = 0; i < 2; ++i) {
    const DRV_SIM_SIGNAL_CARRIER& in = pSignal->signal[i];
    DRV_SIM_SCENARIO_CARRIER& out = pScenario->signal[i];
    out.frequency = in.frequencyMHz * 1000000.0;
    out.amplitude = in.amplitudeDb * kFactorDb / kShapePositions;
    out.nrOfChannels = static_cast<double>(drv_SimTrunc(in.nrOfChannels));
    out.bandwidth = in.channelBwKHz * 1000.0;
  }
  pScenario->shapeGain = 1.0;
  pScenario->positionSlope = 0.0;
  pScenario->signalBase = drv_SimTrunc(drv_SimRawLevel(pSignal->signalBaseDbm));
  pScenario->noiseAmplitude = drv_SimTrunc(pSignal->noiseAmplitudeDb * kFactorDb);
  pScenario->noiseBase =
      static_cast<double>(drv_SimTrunc(drv_SimRawLevel(pSignal->noiseBaseDbm)));
  pScenario->period = pSignal->periodMs / 1000.0;
  pScenario->dutyCycle = pSignal->dutyCyclePercent / 100.0;
  pScenario->slope = pSignal->slopePercent / 100.0;
  pScenario->signalNoise = drv_SimTrunc(pSignal->signalNoiseDb * kFactorDb);
  pScenario->mode = pSignal->mode;
}

void drv_SimConvertScenario(const DRV_SIM_SCENARIO* pScenario, DRV_SIM_SIGNAL* pSignal) {
  for (int i = 0; i < 2; ++i) {
    const DRV_SIM_SCENARIO_CARRIER& in = pScenario->signal[i];
    DRV_SIM_SIGNAL_CARRIER& out = pSignal->signal[i];
    out.frequencyMHz = in.frequency / 1000000.0;
    out.nrOfChannels = in.nrOfChannels;
    out.amplitudeDb = in.amplitude * kShapePositions / kFactorDb;
    out.channelBwKHz = in.bandwidth / 1000.0;
  }
  pSignal->signalBaseDbm = drv_SimDbm(pScenario->signalBase);
  pSignal->noiseAmplitudeDb = pScenario->noiseAmplitude / kFactorDb;
  pSignal->noiseBaseDbm = drv_SimDbm(pScenario->noiseBase);
  pSignal->periodMs = pScenario->period * 1000.0;
  pSignal->dutyCyclePercent = pScenario->dutyCycle * 100.0;
  pSignal->slopePercent = pScenario->slope * 100.0;
  pSignal->signalNoiseDb = pScenario->signalNoise / kFactorDb;
  pSignal->mode = pScenario->mode;
}

void DRV_SimSelectType(std::int32_t simType) {
  IDB_ASSERT((simType >= 0) && (simType < DRV_SIM_NR_OF_TYPES));
  drv_SimConvertSignal(simType, &sSimPreset, &drv_SimPresetSignal(simType));
  drv_SimClearReflection();
}

void DRV_SimSetUserSignal(std::int32_t simType, const DRV_SIM_SIGNAL* pSignal,
                          std::uint32_t automatic) {
  sSimAutomatic = automatic;
  if ((automatic & 0xFFu) == 0) {
    drv_SimConvertSignal(simType, &sSimCustom, pSignal);
  }
}

void DRV_SimGetSignal(std::int32_t* pSimType, DRV_SIM_SIGNAL* pSignal) {
  IDB_ASSERT_MSG(pSimType != nullptr, "simType != NULL");
  IDB_ASSERT_MSG(pSignal != nullptr, "p != NULL");
  *pSimType = sSimActive.simType;
  drv_SimConvertScenario(&sSimActive, pSignal);
}

const char* DRV_SimGetInfoText(std::int32_t simType) {
  IDB_ASSERT((simType >= 0) && (simType < DRV_SIM_NR_OF_TYPES));
  return drv_SimInfoText(simType);
}

void drv_SimResetScenarios() {
  sSimAutomatic = 1;
  sSimCustom = DRV_SIM_SCENARIO{};
  drv_SimResetReflection();
  DRV_SimSelectType(DRV_SIM_THREE_CARRIERS);
  sSimCustom = DRV_SIM_SCENARIO{};
  sSimAutomatic = 1;
  drv_SimSetActive(sSimPreset);
}

void drv_SimLoadScenario() {
  drv_SimSetActive((sSimAutomatic != 0) ? sSimPreset : sSimCustom);
  drv_SimLoadReflection(sSimAutomatic != 0);
  drv_SimAlignSweep();
}

const DRV_SIM_SCENARIO& drv_SimActiveScenario() { return sSimActive; }

std::uint32_t DRV_SimGetSignalChangeCount() { return sSimActiveChanges.load(std::memory_order_relaxed); }
