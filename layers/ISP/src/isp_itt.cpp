// isp_itt.cpp - the ISP layer's test menus, in the test tool's order
// (ISP, KBM, BAM, CPL, PIM, STM, MSS); none of them exists yet.
#include "cpl.h"
#include "isp.h"

int ISP_RegisterTestMenus() { return CPL_RegisterTestMenu() != 0 ? 1 : 0; }
