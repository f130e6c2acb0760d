// idp_layer.cpp - the IDP layer's phase routines: each calls the subs'
// routines of that phase in a fixed order; the work is in the subs.
#include "idp.h"
#include "idp_subs.h"

void IDP_Init() {
  GDR_Init();
  WIM_Init();
  VIM_Init();
}

void IDP_Startup() {
  WIM_Startup();
  VIM_Startup();
}

void IDP_Background() { WIM_Background(); }

void IDP_Calibrate(CONTROL_TYPE control) { WIM_Calibrate(control); }

void IDP_Shutdown() { WIM_Shutdown(); }
