// ibb_phases.cpp - phase routines of the IBB sub (processing chain).
#include "ibb_corr.h"
#include "ibb_dtf.h"
#include "ibb_params.h"
#include "imp_subs.h"

void IBB_Init() {
  IBB_InitParams();
  IBB_DtfInit();
}

void IBB_Startup() { IBB_CorrStartup(); }

void IBB_Background() {}

CONTROL_TYPE IBB_Calibrate(CONTROL_TYPE control) { return control; }

void IBB_Shutdown() {}
