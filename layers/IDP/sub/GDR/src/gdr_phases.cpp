// gdr_phases.cpp - phase routines of the GDR sub (graphic resources and drawing attributes).
#include "idp_subs.h"

void GDR_Init() {}
