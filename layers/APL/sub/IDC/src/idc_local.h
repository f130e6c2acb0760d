// idc_local.h - what the files of the IDC sub share.
#pragma once

#include "idc.h"

// INIT: both reports 255, nothing received.
void idc_InitReports();
