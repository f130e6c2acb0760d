// isp_itt.cpp - the ISP layer's test menus, in the test tool's order
// (ISP, KBM, BAM, CPL, PIM, STM, MSS); none of them exists yet.
#include "isp.h"
#include "sys_upcalls.h"

int ISP_RegisterTestMenus() { return 0; }
