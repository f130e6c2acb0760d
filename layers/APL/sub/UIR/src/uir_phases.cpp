// uir_phases.cpp - phase routines of the UIR sub (UI resources).
#include "apl_subs.h"
#include "uir.h"
#include "uir_table_local.h"

// Builds the UI object table and checks it whole, so that a mistake in a
// row stops the first start.
void UIR_Init() {
  uir_BuildObjectTable();
  uir_UseObjectTable({});  // the dispatch reads the table just built
  UIR_CheckObjectTable(UIR_ObjectTable());
  uir_CheckHeap();
}

// The stores and fonts are bound here once and kept for the firmware's life.
void UIR_Startup() { UIR_LoadConfiguration(); }

void UIR_Background() {}

CONTROL_TYPE UIR_Calibrate(CONTROL_TYPE control) { return control; }

void UIR_Shutdown() {}
