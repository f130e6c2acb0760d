// uim_phases.cpp - phase routines of the UIM sub (user interface).
#include "apl_subs.h"
#include "ism.h"
#include "uim.h"
#include "uim_local.h"
#include "uim_objects.h"
#include "uims_dtf.h"
#include "uims_sav.h"
#include "wim.h"

void UIM_Init() {
  uim_InitReports();
  uims_SaveClearDefaultButton();
  ISM_RegisterRemoteStateHook();
  UIM_ResetMainState();
  uim_ResetGames();
  uim_ForgetLayerConfiguration();
  uimo_EditBoxInit();
  uimo_DateBoxInit();
  uimo_TimeBoxInit();
  uimo_PinCodeBoxInit();
}

// Display configuration 1 (the five full-screen layers); the
// distance-to-fault screen's one-time threshold flag is cleared.
void UIM_Startup() {
  UIM_RequestLayerConfiguration(1);
  UIM_ApplyLayerConfiguration();
  uims_DtfClearThresholdFlag();
}

void UIM_Background() {}

CONTROL_TYPE UIM_Calibrate(CONTROL_TYPE control) { return control; }

// Closes the whole tree once the notification task has opened it, and
// erases its windows at once: the lower layers' shutdown that follows
// deletes the display layers they were drawn in.
void UIM_Shutdown() {
  if (UIM_GetSetupReport() == ISM_NO_REPORT) return;
  UIM_CloseObject(UIR_ROOT_OBJECT);
  WIM_UpdateWindows();
}
