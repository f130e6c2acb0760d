// uim_local.h - helpers shared inside the user interface.
#pragma once

// Report numbers to ISM_NO_REPORT (from UIM_Init).
void uim_InitReports();

// True when the UI setup's RAM marker was valid; marks it valid.
bool uim_TakeRamMarker();
