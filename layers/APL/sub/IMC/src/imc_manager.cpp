// imc_manager.cpp - the measurement manager's preset and recall selection.
#include "imc_local.h"
#include "imc_manager.h"

void IMC_Preset() {
  const IMC_SETUP preset = IMC_MakeDefaultSetup();
  IMC_PutSetup(IMC_SETUP_MEASURE, &preset);
  imc_Notify(IMC_REPORT_MEASUREMENT_TYPE);
}

IMC_DATASET_HANDLE IMC_GetRecallDataset() { return nullptr; }
