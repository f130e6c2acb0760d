// imp_subs.h - the phase routines of the IMP layer's subs.
//
// A sub has a routine for each phase its layer calls it in; a calibrate
// routine that acts on nothing returns its control.
#pragma once

#include "kvx_types.h"

// IBB: processing chain.
void IBB_Init();
void IBB_Startup();
void IBB_Background();
CONTROL_TYPE IBB_Calibrate(CONTROL_TYPE control);
void IBB_Shutdown();

// IMM: measurement model.
void IMM_Init();
void IMM_Startup();
CONTROL_TYPE IMM_Calibrate(CONTROL_TYPE control);
void IMM_Shutdown();

// MBB: measurement building blocks.
void MBB_Init();

// MMM: program model.
void MMM_Init();
void MMM_Startup();

// The subs' test menus; each returns 0 (a full menu list is reported by
// the test tool).
int IBB_RegisterTestMenu();
int IMM_RegisterTestMenu();
int MBB_RegisterTestMenu();
int MMM_RegisterTestMenu();
