// imc_memory.cpp - the dataset pool and the cable table emptied on request.
#include "imc_local.h"
#include "imc_memory.h"

void IMC_ClearDatasetPool() {
  imc_ClearPooledDatasets();
  imc_Notify(IMC_REPORT_DATASET_LIST);
}

void IMC_ClearCableTable() {
  imc_InitCables();
  imc_Notify(IMC_REPORT_CABLE_LIST);
}
