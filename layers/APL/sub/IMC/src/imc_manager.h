// imc_manager.h - the measurement manager: the preset and the dataset shown
// in recall.
#pragma once

#include "imc_dataset.h"

// PRESET key and remote preset: the spectrum measurement with the preset
// setup.
void IMC_Preset();
// The dataset shown in recall (null: none).
IMC_DATASET_HANDLE IMC_GetRecallDataset();
