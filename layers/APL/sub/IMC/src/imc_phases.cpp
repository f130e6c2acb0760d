// imc_phases.cpp - phase routines of the IMC sub (measurement control) and
// its RAM markers: the dataset pool and the cable table keep their
// contents across a restart of the firmware while their markers are valid,
// and are read from their files at STARTUP and written at SHUTDOWN.
#include "apl_subs.h"
#include "imc_local.h"
#include "imc_modes_local.h"
#include "imc_parts_local.h"

namespace {
// Zero at program start.
std::uint32_t sSetupMarker = 0;
std::uint32_t sDatasetMarker = 0;
std::uint32_t sCableMarker = 0;
}  // namespace

std::uint32_t& imc_SetupMarker() { return sSetupMarker; }
std::uint32_t& imc_DatasetMarker() { return sDatasetMarker; }
std::uint32_t& imc_CableMarker() { return sCableMarker; }

void IMC_Init() {
  imc_InitReports();
  imc_ForgetFileStates();  // the STARTUP that follows reads the files again
  if (sDatasetMarker != IMC_RAM_MARKER_VALID) {
    sDatasetMarker = IMC_RAM_MARKER_VALID;
    imc_InitDatasets();
  }
  if (sCableMarker != IMC_RAM_MARKER_VALID) {
    sCableMarker = IMC_RAM_MARKER_VALID;
    imc_InitCables();
  }
  imcm_Init();
}

// The cable file first: a dataset's setup names its cable model.
void IMC_Startup() {
  IMC_LoadCableFile();
  IMC_LoadDatasetFile();
}

void IMC_Background() {}

CONTROL_TYPE IMC_Calibrate(CONTROL_TYPE control) { return control; }

// The measurement ends first: the drivers below stop after this phase, and
// the notification pass of a switch-off in the same power transition would
// come too late.
void IMC_Stop() {
  imcm_Shutdown();
  IMC_SaveCableFile();
  IMC_SaveDatasetFile();
}

// A cleared marker asks the next start for the defaults of its record.
// The first store after the clear takes those defaults at once and sets the
// marker again, so that what it stores is kept across a restart; the file
// written while a marker is clear holds the defaults, so that the next
// start loads an empty pool or table instead of taking the file for
// damaged.
void imc_TakeDatasetDefaultsIfCleared() {
  if (sDatasetMarker == IMC_RAM_MARKER_VALID) return;
  sDatasetMarker = IMC_RAM_MARKER_VALID;
  imc_ClearPooledDatasets();
}

void imc_TakeCableDefaultsIfCleared() {
  if (sCableMarker == IMC_RAM_MARKER_VALID) return;
  sCableMarker = IMC_RAM_MARKER_VALID;
  imc_InitCables();
}

void IMC_ClearRamMarkers() {
  sSetupMarker = 0;
  sDatasetMarker = 0;
  sCableMarker = 0;
  imc_tracClearRamMarker();
}
