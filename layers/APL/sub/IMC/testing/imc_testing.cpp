// imc_testing.cpp - doors into the measurement manager for tests.
#include "imc_testing.h"

#include "imc.h"
#include "imc_modes_local.h"

namespace imc_testing {

void InstallSpectrumProcedures() { imc_SetModeProcedures(MEASUREMENT_SPA, &imc_SpectrumProcedures); }

}  // namespace imc_testing
