// imc_setup.cpp - the live measurement setup's cable model and the
// instrument control's shutdown step.
#include <cstdio>
#include <cstring>

#include "idb.h"
#include "imc.h"

namespace {
// The live setup's cable-model field, written by firmware tasks only, one
// at a time.
char sCableModel[APL_CABLE_MODEL_CHAR_NR + 1] = "";
}  // namespace

void IMC_msSetCableModel(const char* CableModel) {
  IDB_ASSERT(CableModel != NULL);
  IDB_ASSERT(strlen(CableModel) <= APL_CABLE_MODEL_CHAR_NR);
  std::snprintf(sCableModel, sizeof(sCableModel), "%s", CableModel);
}

// The dataset pool and the cable list, and with them their files, come
// with the rest of the instrument control; until then there is nothing to
// write.
void IMC_Stop() {}
