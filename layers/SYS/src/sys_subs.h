// sys_subs.h - the phase routines of the SYS layer's subs.
//
// Every sub offers one routine per phase, named after the sub; a routine
// with nothing to do is empty, and a calibrate routine that acts on
// nothing returns its control. ITM has no calibrate and no shutdown
// routine.
#pragma once

#include "kvx_types.h"

// System parameters, pools and the background task. SIN_Init is run by the
// normal start before every layer's INIT (it creates the pools).
void SIN_Init();
void SIN_Startup();
void SIN_Background();
CONTROL_TYPE SIN_Calibrate(CONTROL_TYPE control);
void SIN_Shutdown();

// Task manager.
void ITM_Init();
void ITM_Startup();
void ITM_Background();

// Assertion and trace output.
void IDB_Init();
void IDB_Startup();
void IDB_Background();
CONTROL_TYPE IDB_Calibrate(CONTROL_TYPE control);
void IDB_Shutdown();

// Library.
void LIB_Init();
void LIB_Startup();
void LIB_Background();
CONTROL_TYPE LIB_Calibrate(CONTROL_TYPE control);
void LIB_Shutdown();

// Bitmap fonts.
void TXT_Init();
void TXT_Startup();
void TXT_Background();
CONTROL_TYPE TXT_Calibrate(CONTROL_TYPE control);
void TXT_Shutdown();

// Data objects. DOB_Startup creates the calibration data object, which runs
// the CALIBRATE phase of every layer with INIT.
void DOB_Init();
void DOB_Startup();
void DOB_Background();
CONTROL_TYPE DOB_Calibrate(CONTROL_TYPE control);
void DOB_Shutdown();

// Data-object hand-over.
void IDH_Init();
void IDH_Startup();
void IDH_Background();
CONTROL_TYPE IDH_Calibrate(CONTROL_TYPE control);
void IDH_Shutdown();
