// idh_itt.h - the test bodies of the test menu "IDH", which scripts hand to
// the ITM and IDH commands as task entries and consumer functions.
//
// A script keeps the bodies' addresses and those of their test records in
// pointer variables. Before such an address is run or handed on, the
// commands look it up here: anything else is refused, so a script can run
// only these bodies.
#pragma once

#include <cstdint>

#include "idh.h"

using IDH_TEST_TASK_ENTRY = void (*)(std::uint32_t userValue, std::uint32_t argument);

// The test body at `pAddress` as a task entry, or null.
IDH_TEST_TASK_ENTRY IDH_FindTestTaskEntry(const void* pAddress);
// The test body at `pAddress` as a consumer function, or null.
IDH_CONSUMER_FUNCTION IDH_FindTestConsumerFunction(const void* pAddress);
// The user value that hands the test record at `pRecord` to a body (0 for
// null or an address that is no test record).
std::uint32_t IDH_TestRecordValue(const void* pRecord);
