// imc_raw_setup_testing.h - the measurement setup's raw accessors for
// tests: imc_raw_testing::Set<Field>(setup, value) stores a value in a setup
// record unchanged (no rounding, no coupling) and, for the live setup,
// notifies the field's reports, as the instrument control's own accessors
// do. Call it under "ISM_Sema".
#pragma once

#include "imc_setup.h"

namespace imc_raw_testing {

#define IMC_RAW_TESTING_FIELD(type, name, offset, report, report2, dflt) \
  void Set##name(IMC_SETUP_INDEX st, type value);
#define IMC_RAW_TESTING_TEXT(name, offset, size, report, dflt) \
  void Set##name(IMC_SETUP_INDEX st, const char* value);
#define IMC_RAW_TESTING_PAD(offset, size)
IMC_SETUP_FIELDS(IMC_RAW_TESTING_FIELD, IMC_RAW_TESTING_TEXT, IMC_RAW_TESTING_PAD)
#undef IMC_RAW_TESTING_FIELD
#undef IMC_RAW_TESTING_TEXT
#undef IMC_RAW_TESTING_PAD

}  // namespace imc_raw_testing
