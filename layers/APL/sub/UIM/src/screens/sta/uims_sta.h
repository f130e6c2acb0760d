// uims_sta.h - the status screen: the STATUS bar with EXIT and the page
// print, the battery symbol shown on every screen, and the row formatters
// of the "INSTRUMENT STATUS" pages.
//
// Every row type has one text function (the value of the setup in focus)
// and one report-set function; every row of every page uses its type's
// pair, so rows of one type behave alike on all pages. Each set also holds
// the recall-data and focus reports.
#pragma once

#include <cstddef>

#include "ism.h"
#include "uir.h"

// Row types: the value text into pBuffer (capacity with the terminator),
// its length returned.
std::size_t uims_StaGetMeasurementText(char* pBuffer, std::size_t capacity);
std::size_t uims_StaGetCenterFreqText(char* pBuffer, std::size_t capacity);
std::size_t uims_StaGetSpanText(char* pBuffer, std::size_t capacity);
std::size_t uims_StaGetRefLevelText(char* pBuffer, std::size_t capacity);
std::size_t uims_StaGetRefLevelDbText(char* pBuffer, std::size_t capacity);
std::size_t uims_StaGetRefOffsetText(char* pBuffer, std::size_t capacity);
std::size_t uims_StaGetRfInputText(char* pBuffer, std::size_t capacity);
std::size_t uims_StaGetRbwText(char* pBuffer, std::size_t capacity);
std::size_t uims_StaGetVbwText(char* pBuffer, std::size_t capacity);
std::size_t uims_StaGetSweepTimeText(char* pBuffer, std::size_t capacity);
std::size_t uims_StaGetTriggerModeText(char* pBuffer, std::size_t capacity);
std::size_t uims_StaGetTriggerLevelText(char* pBuffer, std::size_t capacity);
std::size_t uims_StaGetTriggerDelayText(char* pBuffer, std::size_t capacity);
std::size_t uims_StaGetTraceModeText(char* pBuffer, std::size_t capacity);
std::size_t uims_StaGetDetectorText(char* pBuffer, std::size_t capacity);
std::size_t uims_StaGetChannelBandwidthText(char* pBuffer, std::size_t capacity);
std::size_t uims_StaGetTdmaMeasTimeText(char* pBuffer, std::size_t capacity);
std::size_t uims_StaGetPowerSensorFreqText(char* pBuffer, std::size_t capacity);
std::size_t uims_StaGetPowerReferenceText(char* pBuffer, std::size_t capacity);
std::size_t uims_StaGetPowerOffsetText(char* pBuffer, std::size_t capacity);
std::size_t uims_StaGetPowerMeasTimeText(char* pBuffer, std::size_t capacity);
std::size_t uims_StaGetCableText(char* pBuffer, std::size_t capacity);
std::size_t uims_StaGetCableLengthText(char* pBuffer, std::size_t capacity);

ISM_REPORT_SET uims_StaGetMeasurementNotfReq();
ISM_REPORT_SET uims_StaGetCenterFreqNotfReq();
ISM_REPORT_SET uims_StaGetSpanNotfReq();
ISM_REPORT_SET uims_StaGetRefLevelNotfReq();
ISM_REPORT_SET uims_StaGetRefLevelDbNotfReq();
ISM_REPORT_SET uims_StaGetRefOffsetNotfReq();
ISM_REPORT_SET uims_StaGetRfInputNotfReq();
ISM_REPORT_SET uims_StaGetRbwNotfReq();
ISM_REPORT_SET uims_StaGetVbwNotfReq();
ISM_REPORT_SET uims_StaGetSweepTimeNotfReq();
ISM_REPORT_SET uims_StaGetTriggerModeNotfReq();
ISM_REPORT_SET uims_StaGetTriggerLevelNotfReq();
ISM_REPORT_SET uims_StaGetTriggerDelayNotfReq();
ISM_REPORT_SET uims_StaGetTraceModeNotfReq();
ISM_REPORT_SET uims_StaGetDetectorNotfReq();
ISM_REPORT_SET uims_StaGetChannelBandwidthNotfReq();
ISM_REPORT_SET uims_StaGetTdmaMeasTimeNotfReq();
ISM_REPORT_SET uims_StaGetPowerSensorFreqNotfReq();
ISM_REPORT_SET uims_StaGetPowerReferenceNotfReq();
ISM_REPORT_SET uims_StaGetPowerOffsetNotfReq();
ISM_REPORT_SET uims_StaGetPowerMeasTimeNotfReq();
ISM_REPORT_SET uims_StaGetCableNotfReq();
ISM_REPORT_SET uims_StaGetCableLengthNotfReq();

// Text box 494, the battery symbol: the external-power symbol while the
// supply is connected, else the symbol of the battery level 1 to 5.
std::size_t uims_StaGetBatteryText(char* pBuffer, std::size_t capacity);
ISM_REPORT_SET uims_StaGetBatteryNotfReq();

// Bar 44 opens with no button selected.
UIR_HANDLE uims_StaGetDefaultButton();
// Bar 44: EXIT (95) goes back to the bar before; STATUS->PRINTER (96) is
// grey while a print job runs and prints the page after the update pass
// that its key press causes.
void uims_StaExit();
bool uims_StaIsPrintEnabled();
ISM_REPORT_SET uims_StaGetPrintNotfReq();
void uims_StaPrintPress();
// The page print itself (the one-shot post-notify callback).
void uims_StaPrint();
