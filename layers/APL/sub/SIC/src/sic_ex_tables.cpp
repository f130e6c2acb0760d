// sic_ex_tables.cpp - the 27 service sub-commands of EX by code, each with
// the states it runs in. The three that stop the firmware run only in the
// service state: a stop loses the datasets and cable models stored since
// the start, or ends the program.
#include "sic_service_local.h"

constexpr std::array<sic_EX_ROW, SIC_NR_OF_EX_COMMANDS> sic_ExTable = {{
    {sic_ExSlowAdc, 1001, SIC_EX_ALWAYS},
    {sic_ExCharging, 1010, SIC_EX_SERVICE_ONLY},
    {sic_ExContrast, 1012, SIC_EX_SERVICE_ONLY},
    {sic_ExBacklight, 1013, SIC_EX_SERVICE_ONLY},
    {sic_ExBuzzer, 1021, SIC_EX_ALWAYS},
    {sic_ExColorValue, 1350, SIC_EX_ALWAYS},
    {sic_ExColorMode, 1351, SIC_EX_ALWAYS},
    {sic_ExPressKey, 1990, SIC_EX_ALWAYS},
    {sic_ExKeyboardTest, 2000, SIC_EX_SERVICE_ONLY},
    {sic_ExPressedKey, 2001, SIC_EX_SERVICE_ONLY},
    {sic_ExArithmeticTest, 2400, SIC_EX_ALWAYS},
    {sic_ExFiltering, 2500, SIC_EX_ALWAYS},
    {sic_ExPrinterState, 2555, SIC_EX_ALWAYS},
    {sic_ExRtcAlarm, 2600, SIC_EX_ALWAYS},
    {sic_ExAbortTest, 2666, SIC_EX_SERVICE_ONLY},
    {sic_ExAbortTestHex, 2667, SIC_EX_SERVICE_ONLY},
    {sic_ExAbortTestFormat, 2668, SIC_EX_SERVICE_ONLY},
    {sic_ExExitOnAssertion, 2777, SIC_EX_ALWAYS},
    {sic_ExBatteryReport, 3001, SIC_EX_ALWAYS},
    {sic_ExTriggerTest, 5204, SIC_EX_SERVICE_ONLY},
    {sic_ExPowerSensorLoopBack, 5207, SIC_EX_SERVICE_ONLY},
    {sic_ExAuxOutput, 5208, SIC_EX_SERVICE_ONLY},
    {sic_ExAuxInput, 5209, SIC_EX_SERVICE_ONLY},
    {sic_ExFreqRespCorrection, 5320, SIC_EX_ALWAYS},
    {sic_ExIfGainCorrection, 5321, SIC_EX_ALWAYS},
    {sic_ExTemperatureCorrection, 5322, SIC_EX_ALWAYS},
    {sic_ExStackReport, 9999, SIC_EX_ALWAYS},
}};
