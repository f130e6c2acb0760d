// sic_cl_tables.cpp - the 23 calibration sub-commands of CL by code.
#include "sic_service_local.h"

// Pairs each calibration handler with the numeric code that selects it. The rows are not in code
// order (111 and 112 follow 120), so a binary search would miss entries. Too many rows fail to
// compile, but a missing one leaves a zero-initialised row at the end.
constexpr std::array<sic_CL_ROW, SIC_NR_OF_CL_COMMANDS> sic_ClTable = {{
    {sic_ClPattern0Point0, 100},
    {sic_ClPattern0Point50, 110},
    {sic_ClPattern0Point100, 120},
    {sic_ClContrastDown, 111},
    {sic_ClContrastUp, 112},
    {sic_ClPattern1, 130},
    {sic_ClPattern2, 140},
    {sic_ClPattern3, 150},
    {sic_ClCloseTestWindow, 160},
    {sic_ClTemperature, 1000},
    {sic_ClMarkerPeak, 1001},
    {sic_ClDeltaMarker, 1002},
    {sic_ClTraceMean, 1003},
    {sic_ClCenterFrequency, 1004},
    {sic_ClFrequencyReference, 1005},
    {sic_ClCorrectionOnOff, 1006},
    {sic_ClTrackingGenerator, 1007},
    {sic_ClWriteCalibration, 1008},
    {sic_ClReadCalibration, 1009},
    {sic_ClDefaultCalibration, 1010},
    {sic_ClCalibrationVersion, 1011},
    {sic_ClSpan, 1012},
    {sic_ClEepromDump, 1099},
}};
