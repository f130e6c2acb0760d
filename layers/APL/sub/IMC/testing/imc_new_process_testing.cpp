// imc_new_process_testing.cpp - the instrument control's RAM of a new
// program.
#include "imc_new_process_testing.h"

#include "imc_local.h"

namespace imc_testing {
void ForgetSetups() { imc_ForgetSetups(); }
}  // namespace imc_testing
