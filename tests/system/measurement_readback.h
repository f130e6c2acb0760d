// measurement_readback.h - what the measurement tests read back: the
// simulated signal the hardware plays and the live measurement setup.
#pragma once

#include <cstdint>

#include "drv_sim.h"
#include "imc.h"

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

}  // namespace app_test
