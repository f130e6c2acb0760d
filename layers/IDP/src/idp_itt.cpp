// idp_itt.cpp - the IDP layer's test menus, in the test tool's order
// (IDP, GDI, GDR, VIM, WIM); none of them exists yet.
#include "idp.h"
#include "sys_upcalls.h"

int IDP_RegisterTestMenus() { return 0; }
