// ics_local.h - the record pointer shared by the files of the ICS sub.
#pragma once

#include "ics.h"

// The record inside the RAM calibration data object; null while no
// calibration object is open.
extern ICS_CONFIGURATION* ics_pCalData;
