// sys.h - the firmware's start hook, the phases of all layers and the SYS
// layer's own phase routines.
//
// The firmware is six layers, SYS, HAL, ISP, IDP, IMP and APL. Each offers
// one routine per phase: INIT (tables, defaults; nothing waits), STARTUP
// (tasks and kernel objects), BACKGROUND (a short periodic step of task
// "BackGrnd"), CALIBRATE (with INIT when the calibration data object has
// been created, CLOSE when it is deleted) and SHUTDOWN (layers in reverse
// order).
#pragma once

#include <cstdint>

#include "kvx_types.h"

// The kernel's start hook: in application mode (ITT_IsApplicationMode) the
// normal start, otherwise the test tool's start. Runs before any firmware
// task; the argument is not used.
void SYS_ApplicationInitialize(void* pFirstAvailableMemory);

// SIN_Init (the three pools), then SYS_StartAllLayers.
void SYS_NormalStart();
// SYS_InitAllLayers, then SYS_StartupAllLayers.
void SYS_StartAllLayers();
// INIT of SYS, HAL, ISP, IDP, IMP, APL.
void SYS_InitAllLayers();
// STARTUP of SYS, HAL, ISP, IDP, IMP, APL.
void SYS_StartupAllLayers();
// Entry of task "BackGrnd"; never returns. In mode
// SIN_NO_BURST_BACKGROUND_TASK each pass first sleeps the interval (500 ms);
// the layers' BACKGROUND (SYS to APL) runs when the application mode is set
// or the test tool has enabled it.
void SYS_BackgroundAllLayers(std::uint32_t userValue, std::uint32_t argument);
// CALIBRATE of APL, HAL, IDP, IMP, ISP, SYS with `control`.
void SYS_CalibrateAllLayers(CONTROL_TYPE control);
// SHUTDOWN of APL, IMP, IDP, ISP, HAL, SYS.
void SYS_ShutdownAllLayers();

// The SYS layer's phase routines.
void SYS_Init();
void SYS_Startup();
void SYS_Background();
void SYS_Calibrate(CONTROL_TYPE control);
void SYS_Shutdown();

// Registers the SYS layer's test menus; 1 when one failed.
int SYS_RegisterTestMenus();
