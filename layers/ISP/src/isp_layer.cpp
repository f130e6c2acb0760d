// isp_layer.cpp - the ISP layer's phase routines: each calls the subs'
// routines of that phase in a fixed order; the work is in the subs.
#include "isp.h"
#include "isp_subs.h"

void ISP_Init() {
  MSS_Init();
  KBM_Init();
  CPL_Init();
  BAM_Init();
  PIM_Init();
  STM_Init();
}

void ISP_Startup() {
  MSS_Startup();
  KBM_Startup();
  CPL_Startup();
  BAM_Startup();
  PIM_Startup();
  STM_Startup();
}

void ISP_Background() {
  CPL_Background();
  BAM_Background();
  PIM_Background();
  STM_Background();
  MSS_Background();
}

void ISP_Calibrate(CONTROL_TYPE control) {
  CPL_Calibrate(control);
  PIM_Calibrate(control);
  STM_Calibrate(control);
  MSS_Calibrate(control);
}

void ISP_Shutdown() {
  CPL_Shutdown();
  PIM_Shutdown();
  STM_Shutdown();
  MSS_Shutdown();
}
