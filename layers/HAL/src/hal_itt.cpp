// hal_itt.cpp - the HAL layer's test menus, in the test tool's order
// (HAL, CTI, DIS, DRV, ICS, IOS, MIS, SAC); none of them exists yet.
#include "hal.h"
#include "sys_upcalls.h"

int HAL_RegisterTestMenus() { return 0; }
