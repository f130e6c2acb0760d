// isp_subs.h - the phase routines of the ISP layer's subs.
//
// A sub has a routine for each phase its layer calls it in; a calibrate
// routine that acts on nothing returns its control.
#pragma once

#include "kvx_types.h"

// MSS: serial ports, buzzer and binary semaphores.
void MSS_Init();
void MSS_Startup();
void MSS_Background();
CONTROL_TYPE MSS_Calibrate(CONTROL_TYPE control);
void MSS_Shutdown();

// KBM: key processing.
void KBM_Init();
void KBM_Startup();

// CPL: remote-control protocol core.
void CPL_Init();
void CPL_Startup();
void CPL_Background();
CONTROL_TYPE CPL_Calibrate(CONTROL_TYPE control);
void CPL_Shutdown();

// BAM: battery management.
void BAM_Init();
void BAM_Startup();
void BAM_Background();

// PIM: printing.
void PIM_Init();
void PIM_Startup();
void PIM_Background();
CONTROL_TYPE PIM_Calibrate(CONTROL_TYPE control);
void PIM_Shutdown();

// STM: named stores.
void STM_Init();
void STM_Startup();
void STM_Background();
CONTROL_TYPE STM_Calibrate(CONTROL_TYPE control);
void STM_Shutdown();
