// new_process.cpp - a first start for a whole-firmware test.
#include "new_process.h"

#include "apl.h"
#include "bam_testing.h"
#include "drv_eeprom_testing.h"
#include "idc.h"
#include "imc.h"
#include "imc_new_process_testing.h"
#include "isc.h"
#include "isc_testing.h"
#include "itt_testing.h"
#include "phase_log.h"
#include "sin_calflash.h"
#include "uim_setup.h"

void ResetToANewProcess() {
  ISC_ClearRamMarker();
  IDC_ClearRamMarker();
  IMC_ClearRamMarkers();
  imc_testing::ForgetSetups();
  UIM_ClearRamMarker();
  bam_testing::ForgetModel();
  isc_testing::SetSimulatorMode(false);
  APL_ForgetState();  // no warm-up of an earlier start
  // The calibration flash and the EEPROM a new program finds: the flash's
  // file is not in the fresh data root (both copies erased), and the
  // EEPROM image holds its defaults at the next INIT.
  SIN_LoadCalFlashFile();
  drv_testing::ForgetEeprom();
  itt_testing::LeaveApplicationMode();
  PhaseLog().clear();
}
