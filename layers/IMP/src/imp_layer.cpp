// imp_layer.cpp - the IMP layer's phase routines: each calls the subs'
// routines of that phase in a fixed order; the work is in the subs.
#include "imp.h"
#include "imp_subs.h"

void IMP_Init() {
  IBB_Init();
  IMM_Init();
  MBB_Init();
  MMM_Init();
}

void IMP_Startup() {
  IBB_Startup();
  IMM_Startup();
  MMM_Startup();
}

void IMP_Background() { IBB_Background(); }

void IMP_Calibrate(CONTROL_TYPE control) {
  IBB_Calibrate(control);
  IMM_Calibrate(control);
}

void IMP_Shutdown() {
  IBB_Shutdown();
  IMM_Shutdown();
}
