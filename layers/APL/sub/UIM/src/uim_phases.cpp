// uim_phases.cpp - phase routines of the UIM sub (user interface).
#include "apl_subs.h"
#include "ism.h"
#include "uim.h"
#include "uim_local.h"

void UIM_Init() {
  uim_InitReports();
  ISM_RegisterRemoteStateHook();
}

void UIM_Startup() {
  UIM_RequestLayerConfiguration(1);
  UIM_ApplyLayerConfiguration();
}

void UIM_Background() {}

CONTROL_TYPE UIM_Calibrate(CONTROL_TYPE control) { return control; }

void UIM_Shutdown() {}
