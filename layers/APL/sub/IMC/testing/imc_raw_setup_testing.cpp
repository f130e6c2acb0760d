// imc_raw_setup_testing.cpp - the raw accessors' door for tests.
#include "imc_raw_setup_testing.h"

#include "imc_local.h"

namespace imc_raw_testing {

// Expands the setup's field list into one forwarding function per scalar or text field; padding
// entries expand to nothing. The parameter types must match those the header's own expansion
// declares.
#define IMC_RAW_TESTING_FIELD(type, name, offset, report, report2, dflt) \
  void Set##name(IMC_SETUP_INDEX st, type value) { imc_Set##name(st, value); }
#define IMC_RAW_TESTING_TEXT(name, offset, size, report, dflt) \
  void Set##name(IMC_SETUP_INDEX st, const char* value) { imc_Set##name(st, value); }
#define IMC_RAW_TESTING_PAD(offset, size)
IMC_SETUP_FIELDS(IMC_RAW_TESTING_FIELD, IMC_RAW_TESTING_TEXT, IMC_RAW_TESTING_PAD)

}  // namespace imc_raw_testing
