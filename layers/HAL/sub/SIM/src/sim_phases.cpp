// sim_phases.cpp - phase routines of the SIM sub (simulated LCD, key ring,
// remote-procedure link).
#include "hal_subs.h"

void SIM_Startup() {}

void SIM_Terminate() {}
