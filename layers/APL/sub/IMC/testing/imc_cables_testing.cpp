// imc_cables_testing.cpp - a full cable table for tests.
#include "imc_cables_testing.h"

#include <cstdio>

#include "imc_cable.h"
#include "lib_time.h"

// Reads the clock once before the loop, so all cables carry the same time. The index is padded to
// three digits: 7 gives "Cable007" and "Description007".
void IMC_CreateTestCables() {
  LIB_TIME now{};
  LIB_GetSystemTime(&now);
  for (int i = 0; i < IMC_NR_OF_CABLES; ++i) {
    char name[IMC_CABLE_NAME_SIZE];
    char description[IMC_CABLE_DESCR_SIZE];
    std::snprintf(name, sizeof(name), "Cable%03d", i);
    std::snprintf(description, sizeof(description), "Description%03d", i);
    IMC_CreateCable(name, description, now, IMC_GetIdealCableSpec());
  }
}
