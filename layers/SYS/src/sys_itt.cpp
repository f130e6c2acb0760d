// sys_itt.cpp - the SYS layer's test menus, in the test tool's order (SYS,
// DOB, IDB, IDH, ITM, KRN, LIB, ITT, SIN, TXT); only the menus that exist.
#include "sin.h"
#include "sys.h"

int SYS_RegisterTestMenus() { return SIN_RegisterTestMenu() != 0 ? 1 : 0; }
