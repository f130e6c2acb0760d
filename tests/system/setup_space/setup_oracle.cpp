// setup_oracle.cpp - the check of setup_oracle.h.
#include "setup_oracle.h"

#include <cstring>
#include <sstream>

#include "imc_setup.h"
#include "imc_type_rules.h"

namespace setup_space {
namespace {

// Compares the live setup with a copy that the firmware's own rules have brought to its type, and
// names the fields that differ. The field list IMC_SETUP_FIELDS is expanded with local macros, so
// a field added there is compared here too. Show prints one-byte values as numbers, since a stream
// would write them as characters.
template <typename T>
void Show(std::ostringstream& out, const T& value) {
  if constexpr (sizeof(T) == 1) {
    out << static_cast<int>(value);
  } else {
    out << value;
  }
}

}  // namespace

std::optional<std::string> LiveSetupOutsideItsType() {
  IMC_SETUP live{};
  IMC_GetMeasureSetup(&live);
  // Checked first: a value outside its domain is reported as such, without a comparison by type.
  if (!IMC_IsSetupSound(&live)) return "the live setup is not sound: a field is outside its domain";
  if (IMC_IsSetupOfItsType(&live)) return std::nullopt;
  IMC_SETUP allowed = live;
  IMC_BringSetupToItsType(&allowed);
  std::ostringstream fields;
// Compares bytes, not values: a NaN left as it was counts as unchanged, which != would report.
#define SETUP_SPACE_FIELD(type, name, offset, report, report2, dflt)      \
  if (std::memcmp(&live.name, &allowed.name, sizeof(type)) != 0) {        \
    fields << " " #name "=";                                             \
    Show(fields, live.name);                                             \
    fields << "->";                                                      \
    Show(fields, allowed.name);                                          \
  }
#define SETUP_SPACE_TEXT(name, offset, size, report, dflt) \
  if (std::memcmp(live.name, allowed.name, size) != 0) fields << " " #name;
// Padding expands to nothing and is not compared.
#define SETUP_SPACE_PAD(offset, size)
  IMC_SETUP_FIELDS(SETUP_SPACE_FIELD, SETUP_SPACE_TEXT, SETUP_SPACE_PAD)
#undef SETUP_SPACE_FIELD
#undef SETUP_SPACE_TEXT
#undef SETUP_SPACE_PAD
  const std::string changed = fields.str();
  return "the live setup is not one its type allows:" + changed;
}

}  // namespace setup_space
