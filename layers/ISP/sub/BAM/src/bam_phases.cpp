// bam_phases.cpp - phase routines of the BAM sub (battery management).
#include "isp_subs.h"

void BAM_Init() {}

void BAM_Startup() {}

void BAM_Background() {}
