// imc_standards_local.h - inside the instrument control: the loads and the
// match tests of the standards, for the modes and the indicator flags.
#pragma once

#include <cstdint>

// The settings of standard 1 (channel power: "3GPP WCDMA"; TDMA: "GSM /
// EDGE") through the raw setters, each notifying its report.
void imc_LoadWcdmaSettings();
void imc_LoadGsmSettings();
// Whether the live setup still has the settings of the standard.
bool imc_ChpMatchesWcdma();
bool imc_ChpMatchesCdmaOne();
bool imc_ChpMatchesCdma2000();
bool imc_TdmaMatchesGsm();
// The time of one of the 301 trace points of setup st.
double imc_GetTdmaMinMeasTime(std::uint32_t st);
