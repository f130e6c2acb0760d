// mbb_tgen.h - the tracking-generator block: switches the tracking
// generator on or off with the sweep.
#pragma once

#include <cstdint>

// Stores the switch and notifies its change item.
void MBB_tgenSetEnable(std::uint8_t enable);
