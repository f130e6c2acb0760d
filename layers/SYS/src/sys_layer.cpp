// sys_layer.cpp - the SYS layer's phase routines over its subs.
//
// SIN_Init is not part of SYS_Init: the normal start runs it before every
// layer, because all INIT routines allocate from its pools.
#include "sys.h"
#include "sys_subs.h"

void SYS_Init() {
  IDB_Init();
  ITM_Init();
  DOB_Init();
  LIB_Init();
  TXT_Init();
  IDH_Init();
}

void SYS_Startup() {
  ITM_Startup();
  SIN_Startup();
  DOB_Startup();
  IDB_Startup();
  LIB_Startup();
  TXT_Startup();
  IDH_Startup();
}

void SYS_Background() {
  SIN_Background();
  ITM_Background();
  DOB_Background();
  IDB_Background();
  LIB_Background();
  TXT_Background();
  IDH_Background();
}

void SYS_Calibrate(CONTROL_TYPE control) {
  SIN_Calibrate(control);
  DOB_Calibrate(control);
  IDB_Calibrate(control);
  LIB_Calibrate(control);
  TXT_Calibrate(control);
  IDH_Calibrate(control);
}

void SYS_Shutdown() {
  SIN_Shutdown();
  DOB_Shutdown();
  IDB_Shutdown();
  LIB_Shutdown();
  TXT_Shutdown();
  IDH_Shutdown();
}
