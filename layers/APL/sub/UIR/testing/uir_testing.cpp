// uir_testing.cpp - the doors of uir_testing.h.
#include "uir_testing.h"

#include "uir_table_local.h"

namespace uir_testing {

void BuildTable() { uir_BuildObjectTable(); }

void UseTable(std::span<const UIR_OBJECT> table) { uir_UseObjectTable(table); }

}  // namespace uir_testing
