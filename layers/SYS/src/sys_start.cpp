// sys_start.cpp - the start hook and the phases of all layers.
//
// INIT, STARTUP and the CALIBRATE round with INIT run in the kernel's
// initialisation context, single-threaded, before any task; BACKGROUND runs
// only in task "BackGrnd"; SHUTDOWN in the task that asks for it.
#include "apl.h"
#include "hal.h"
#include "idp.h"
#include "imp.h"
#include "isp.h"
#include "itm.h"
#include "itt.h"
#include "krn.h"
#include "mnt.h"
#include "sin.h"
#include "sys.h"
#include "sys_subs.h"

void SYS_ApplicationInitialize(void*) {
  KRN_SetErrorHook(MNT_KernelErrorHook);
  if (ITT_IsApplicationMode() != 0) {
    SYS_NormalStart();
  } else {
    ITT_StartTestTool();
  }
}

void SYS_NormalStart() {
  SIN_Init();
  SYS_StartAllLayers();
}

void SYS_StartAllLayers() {
  SYS_InitAllLayers();
  SYS_StartupAllLayers();
}

void SYS_InitAllLayers() {
  SYS_Init();
  HAL_Init();
  ISP_Init();
  IDP_Init();
  IMP_Init();
  APL_Init();
}

void SYS_StartupAllLayers() {
  SYS_Startup();
  HAL_Startup();
  ISP_Startup();
  IDP_Startup();
  IMP_Startup();
  APL_Startup();
}

void SYS_BackgroundAllLayers(std::uint32_t, std::uint32_t) {
  for (;;) {
    if (SIN_GetBackgroundTaskMode() == SIN_NO_BURST_BACKGROUND_TASK) {
      ITM_SleepMilliseconds(SIN_GetBackgroundInterval());
    } else {
      // Pre-emption takes effect at a kernel call; a burst pass makes one.
      KRN_Sleep(0);
    }
    if (SIN_IsBackgroundEnabled() || ITT_IsApplicationMode() != 0) {
      SYS_Background();
      HAL_Background();
      ISP_Background();
      IDP_Background();
      IMP_Background();
      APL_Background();
    }
  }
}

void SYS_CalibrateAllLayers(CONTROL_TYPE control) {
  APL_Calibrate(control);
  HAL_Calibrate(control);
  IDP_Calibrate(control);
  IMP_Calibrate(control);
  ISP_Calibrate(control);
  SYS_Calibrate(control);
}

void SYS_ShutdownAllLayers() {
  APL_Shutdown();
  IMP_Shutdown();
  IDP_Shutdown();
  ISP_Shutdown();
  HAL_Shutdown();
  SYS_Shutdown();
}
