// apl_subs.h - the phase routines of the APL layer's subs.
//
// A sub has a routine for each phase its layer calls it in; a calibrate
// routine that acts on nothing returns its control.
#pragma once

#include "kvx_types.h"

// ISM: notification service.
void ISM_Init();
void ISM_Startup();
void ISM_Background();
CONTROL_TYPE ISM_Calibrate(CONTROL_TYPE control);
void ISM_Shutdown();

// ISC: system setup.
void ISC_Init();
void ISC_Startup();
void ISC_Background();
CONTROL_TYPE ISC_Calibrate(CONTROL_TYPE control);
void ISC_Shutdown();

// UIR: UI resources.
void UIR_Init();
void UIR_Startup();
void UIR_Background();
CONTROL_TYPE UIR_Calibrate(CONTROL_TYPE control);
void UIR_Shutdown();

// IMC: measurement control (its SHUTDOWN is IMC_Stop, imc.h).
void IMC_Init();
void IMC_Startup();
void IMC_Background();
CONTROL_TYPE IMC_Calibrate(CONTROL_TYPE control);

// IDC: display settings.
void IDC_Init();
void IDC_Startup();
void IDC_Background();
CONTROL_TYPE IDC_Calibrate(CONTROL_TYPE control);
void IDC_Shutdown();

// SIC: remote-control commands.
void SIC_Init();
void SIC_Startup();
void SIC_Background();
CONTROL_TYPE SIC_Calibrate(CONTROL_TYPE control);
void SIC_Shutdown();

// UIM: user interface.
void UIM_Init();
void UIM_Startup();
void UIM_Background();
CONTROL_TYPE UIM_Calibrate(CONTROL_TYPE control);
void UIM_Shutdown();
