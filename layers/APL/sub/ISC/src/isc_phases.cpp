// isc_phases.cpp - phase routines of the ISC sub (system setup); its
// CALIBRATE routine is with the persistent record (isc_record.cpp).
#include "apl_subs.h"
#include "drv_misc.h"
#include "isc_factory.h"
#include "isc_local.h"
#include "kbm.h"

void ISC_Init() {
  ISC_LoadFactorySettings();
  isc_InitRecord();
  isc_InitReports();
  isc_InitPrintJobs();
  isc_InitAutoPowerOff();
  ISM_SetKeyHook(nullptr);
  isc_InitBattery();
  isc_InitStores();
}

void ISC_Startup() {
  DRV_SetServiceCallback(ISC_SetReflectionAllowed);
  ISC_ResetPinAttempts();
  isc_BuildStoreDeviceList();
  isc_StartPrinterPort();
  KBM_SetupTimeoutFunction(nullptr);
  KBM_SetupKeyTimeout(0);
  // Key events reach the application through the notification service.
  ISM_RegisterKeyFunction();
  isc_StartBattery();
  isc_StartRemoteLocal();
}

void ISC_Background() {}

void ISC_Shutdown() {}
