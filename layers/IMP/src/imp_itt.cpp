// imp_itt.cpp - the IMP layer's test menus, in the test tool's order
// (IMP, IBB, IMM, MBB, MMM); none of them exists yet.
#include "imp.h"
#include "sys_upcalls.h"

int IMP_RegisterTestMenus() { return 0; }
