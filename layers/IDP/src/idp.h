// idp.h - the phase routines of the display layer IDP.
#pragma once

#include "kvx_types.h"

void IDP_Init();
void IDP_Startup();
void IDP_Background();
// INIT when the calibration data object has been created, CLOSE when it is
// deleted.
void IDP_Calibrate(CONTROL_TYPE control);
void IDP_Shutdown();

// Registers the IDP layer's test menus for the test tool; 1 when one failed.
int IDP_RegisterTestMenus();
