// idb_phases.cpp - phase routines of the IDB sub.
#include "idb_local.h"
#include "sys_subs.h"

void IDB_Init() {
  idb_ResetRing();
  idb_ResetTrace();
  idb_ResetAssert();
  idb_ResetFilters();
}

void IDB_Startup() {}

void IDB_Background() {}

CONTROL_TYPE IDB_Calibrate(CONTROL_TYPE control) { return control; }

void IDB_Shutdown() {}
