// apl_itt.cpp - the APL layer's test menus, in the test tool's order
// (APL, UIR, UIM, ISM, IMC, IDC, ISC); none of them exists yet.
#include "apl.h"
#include "sys_upcalls.h"

int APL_RegisterTestMenus() { return 0; }
