// imc_new_process_testing.h - the instrument control's RAM as a new
// program finds it, for fixtures that start the firmware again in one
// process.
#pragma once

namespace imc_testing {
// The setups of a new program (all zero), beside the RAM markers a new
// program finds cleared: the next start writes the defaults over them.
void ForgetSetups();
}  // namespace imc_testing
