// apl_layer.cpp - the APL layer's phase routines: each calls the subs'
// routines of that phase in a fixed order; the power state is in
// apl_state.cpp.
#include "apl.h"
#include "apl_local.h"
#include "apl_subs.h"
#include "drv_power.h"
#include "imc.h"

void APL_Init() {
  apl_InitState();
  DRV_ClearOnOffInterrupt();
  DRV_EnableOnOffInterrupt();
  ISM_Init();
  ISC_Init();
  UIR_Init();
  IMC_Init();
  IDC_Init();
  SIC_Init();
  UIM_Init();
}

// IDC starts before IMC here, unlike INIT.
void APL_Startup() {
  apl_StartState();
  ISM_Startup();
  ISC_Startup();
  UIR_Startup();
  IDC_Startup();
  IMC_Startup();
  SIC_Startup();
  UIM_Startup();
}

void APL_Background() {
  ISM_Background();
  UIR_Background();
  ISC_Background();
  IMC_Background();
  IDC_Background();
  SIC_Background();
  UIM_Background();
  apl_WarmUpRound();
}

void APL_Calibrate(CONTROL_TYPE control) {
  ISM_Calibrate(control);
  UIR_Calibrate(control);
  ISC_Calibrate(control);
  IMC_Calibrate(control);
  IDC_Calibrate(control);
  SIC_Calibrate(control);
  UIM_Calibrate(control);
}

// IMC writes its files here.
void APL_Shutdown() {
  ISM_Shutdown();
  UIR_Shutdown();
  ISC_Shutdown();
  IMC_Stop();
  IDC_Shutdown();
  SIC_Shutdown();
  UIM_Shutdown();
}
