// setup_oracle.h - whether the live setup is one its measurement type
// allows (the firmware's own statement of the types, imc_type_rules.h),
// and if not, which fields its type would set otherwise.
#pragma once

#include <optional>
#include <string>

namespace setup_space {

// Nothing when the live setup is of its type; else the fields that
// bringing it to its type changes, each as NAME=LIVE->ALLOWED. Read while
// the firmware waits.
std::optional<std::string> LiveSetupOutsideItsType();

}  // namespace setup_space
