// hal_subs.h - the phase routines of the HAL layer's subs.
//
// A sub has a routine for each phase its layer calls it in; a calibrate
// routine that acts on nothing returns its control.
#pragma once

#include "cti.h"
#include "kvx_types.h"

// DRV: board drivers.
void DRV_Start();
void DRV_Background();
CONTROL_TYPE DRV_Calibrate(CONTROL_TYPE control);
void DRV_Stop();

// CTI: interrupt controller and clock (cti.h).

// DIS: display driver.
void DIS_Init();
void DIS_Startup();

// ICS: instrument configuration.
void ICS_Init();
CONTROL_TYPE ICS_Calibrate(CONTROL_TYPE control);

// IOS: files, serial ports and keyboard.
void IOS_Init();
void IOS_Startup();
void IOS_Background();
CONTROL_TYPE IOS_Calibrate(CONTROL_TYPE control);
void IOS_Shutdown();

// MIS: instrument configuration records.
void MIS_Init();
void MIS_Startup();
void MIS_Background();
CONTROL_TYPE MIS_Calibrate(CONTROL_TYPE control);
void MIS_Shutdown();

// SAC: sweep engine.
void SAC_Init();
void SAC_Startup();
void SAC_Background();
CONTROL_TYPE SAC_Calibrate(CONTROL_TYPE control);
void SAC_Shutdown();

// PSP: power-sensor protocol.
void PSP_Init();
void PSP_Startup();
void PSP_Background();
CONTROL_TYPE PSP_Calibrate(CONTROL_TYPE control);
void PSP_Shutdown();

// SIM: simulated LCD, key ring and remote-procedure link.
void SIM_Startup();
// End hook of the simulated hardware, run when the firmware ends.
void SIM_Terminate();
