// new_process.cpp - a first start for a whole-firmware test.
#include "new_process.h"

#include "bam_testing.h"
#include "idc.h"
#include "imc.h"
#include "isc.h"
#include "isc_testing.h"
#include "itt_testing.h"
#include "phase_log.h"
#include "uim_setup.h"

void ResetToANewProcess() {
  ISC_ClearRamMarker();
  IDC_ClearRamMarker();
  IMC_ClearRamMarkers();
  UIM_ClearRamMarker();
  bam_testing::ForgetModel();
  isc_testing::SetSimulatorMode(false);
  itt_testing::LeaveApplicationMode();
  PhaseLog().clear();
}
