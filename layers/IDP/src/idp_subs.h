// idp_subs.h - the phase routines of the IDP layer's subs.
//
// A sub has a routine for each phase its layer calls it in; a calibrate
// routine that acts on nothing returns its control.
#pragma once

#include "kvx_types.h"

// GDR: graphic resources and drawing attributes.
void GDR_Init();

// WIM: window manager.
void WIM_Init();
void WIM_Startup();
void WIM_Background();
CONTROL_TYPE WIM_Calibrate(CONTROL_TYPE control);
void WIM_Shutdown();

// VIM: viewers.
void VIM_Init();
void VIM_Startup();

// The subs' test menus; each returns 0 (a full menu list is reported by
// the test tool).
int GDI_RegisterTestMenu();
int GDR_RegisterTestMenu();
int VIM_RegisterTestMenu();
int WIM_RegisterTestMenu();
