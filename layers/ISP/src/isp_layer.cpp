// isp_layer.cpp - the ISP layer's phase routines: each calls the subs'
// routines of that phase in the order of its table; the work is in the subs.
#include "isp.h"
#include "isp_order.h"

namespace {

template <std::size_t N>
void isp_Run(const std::array<ISP_PHASE_STEP, N>& order) {
  for (const ISP_PHASE_STEP& step : order) step.pRoutine();
}

}  // namespace

void ISP_Init() { isp_Run(isp_kInitOrder); }

void ISP_Startup() { isp_Run(isp_kStartupOrder); }

void ISP_Background() { isp_Run(isp_kBackgroundOrder); }

// A sub's calibrate routine hands its control back; the layer has no
// answer of its own to give.
void ISP_Calibrate(CONTROL_TYPE control) {
  for (const ISP_CALIBRATE_STEP& step : isp_kCalibrateOrder) step.pRoutine(control);
}

void ISP_Shutdown() { isp_Run(isp_kShutdownOrder); }
