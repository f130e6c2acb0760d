// imc_testing.h - doors into the measurement manager for whole-firmware
// tests of modes whose procedures the table does not hold at start yet.
#pragma once

namespace imc_testing {

// Puts the spectrum mode's procedures into the manager's table; call before
// the firmware starts.
void InstallSpectrumProcedures();

}  // namespace imc_testing
