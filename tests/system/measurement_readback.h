// measurement_readback.h - what the measurement tests read back: the
// simulated signal the hardware plays, the live measurement setup and the
// live trace.
#pragma once

#include <array>
#include <cstdint>

#include "dob.h"
#include "drv_sim.h"
#include "idh.h"
#include "imc.h"
#include "lib_level.h"

namespace app_test {

// The signal type the simulation plays (-1 when it names none).
inline std::int32_t SimType() {
  std::int32_t type = -1;
  DRV_SIM_SIGNAL signal{};
  DRV_SimGetSignal(&type, &signal);
  return type;
}

// A copy of the live measurement setup.
inline IMC_SETUP Live() {
  IMC_SETUP setup{};
  IMC_GetMeasureSetup(&setup);
  return setup;
}

// The live trace's maximum row in its unit (dB in the reflection modes).
// Called in a firmware context (the trace object is locked for the read).
inline std::array<double, 301> LiveTraceDb() {
  std::array<double, 301> db{};
  const DOB_HANDLE hTrace = IMC_GetTraceDob();
  IDH_ConsumerLockDataObject(hTrace);
  const LIB_LEVEL unitOffset = DOB_TrcQueryUnitOffset(hTrace);
  for (std::int16_t i = 0; i < 301; ++i) {
    db[i] = (DOB_TrcQueryMaxValue(hTrace, i) + unitOffset) / FACTOR_DB;
  }
  IDH_ConsumerUnlockDataObject(hTrace);
  return db;
}

}  // namespace app_test
