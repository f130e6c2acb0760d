// hal_layer.cpp - the HAL layer's phase routines: each calls the subs'
// routines of that phase in a fixed order; the work is in the subs.
#include "hal.h"
#include "hal_subs.h"

void HAL_Init() {
  CTI_Init();
  DIS_Init();
  ICS_Init();
  IOS_Init();
  MIS_Init();
  SAC_Init();
  PSP_Init();
}

void HAL_Startup() {
  DRV_Start();
  CTI_Startup();
  DIS_Startup();
  IOS_Startup();
  MIS_Startup();
  SAC_Startup();
  PSP_Startup();
  SIM_Startup();
}

void HAL_Background() {
  DRV_Background();
  CTI_Background();
  IOS_Background();
  MIS_Background();
  SAC_Background();
  PSP_Background();
}

void HAL_Calibrate(CONTROL_TYPE control) {
  DRV_Calibrate(control);
  ICS_Calibrate(control);
  IOS_Calibrate(control);
  MIS_Calibrate(control);
  SAC_Calibrate(control);
  PSP_Calibrate(control);
}

void HAL_Shutdown() {
  SAC_Shutdown();
  MIS_Shutdown();
  IOS_Shutdown();
  DRV_Stop();
  PSP_Shutdown();
}
