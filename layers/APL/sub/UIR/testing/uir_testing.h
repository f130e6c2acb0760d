// uir_testing.h - the UI object table for tests: build the firmware's own
// table without a start, and aim the dispatch at a fixture table.
#pragma once

#include <span>

#include "uir_table.h"

namespace uir_testing {

// Builds the firmware's table from its rows (what UIR_Init does before
// its self-check).
void BuildTable();
// Every kind operation reads `table` from now on; an empty span goes back
// to the firmware's table.
void UseTable(std::span<const UIR_OBJECT> table);

}  // namespace uir_testing
