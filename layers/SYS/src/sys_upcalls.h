// sys_upcalls.h - the few operations of higher layers that the system
// services call. Each is declared here alone, so no SYS sub includes a
// higher layer's header; the layer that defines one includes this file too,
// so the two declarations cannot drift apart.
#pragma once

#include <cstdint>

#include "lib_time.h"

// The calendar and elapsed time live in the board's clock driver (HAL CTI);
// the library's time calls read and set it there.
void CTI_GetTime(LIB_TIME* pTime);
void CTI_GetElapsedTime(LIB_TIME* pTime);
void CTI_SetTime(LIB_TIME time);

// The calibration data object's flash image is kept by the instrument's
// memory service (HAL MIS).
void* MIS_GetCalibrationData();
std::uint8_t MIS_WriteCalibrationData(const void* pCalibration, std::uint32_t length);

// A failed assertion, and the test tool's controller after its run, end the
// simulated instrument's run (HAL SIM).
void SIM_Terminate();

// A failed assertion shows its text on the LCD, drawn with the graphics
// driver's font (IDP GDR) on the display controller.
void GDR_ShowAssertionScreen(const char* pText);

// The test tool drives every layer: it registers each layer's test menus
// (each returns 1 when one of its menus failed).
int HAL_RegisterTestMenus();
int ISP_RegisterTestMenus();
int APL_RegisterTestMenus();
int IDP_RegisterTestMenus();
int IMP_RegisterTestMenus();

// "!DBUG+" blanks the simulated LCD around the debug monitor (HAL SIM).
void SIM_SetLcdState(std::uint8_t state);
