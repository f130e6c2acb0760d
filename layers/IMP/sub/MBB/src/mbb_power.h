// mbb_power.h - the channel-power block (CPWR) and the time-slot power
// block (TDMA): the power of the channel around the centre of a frequency
// sweep, or of a time slot of a zero-span sweep, written into the power
// object. The points of the channel or slot go to the shared parameters,
// where the channel-power stage of the processing chain reads them.
#pragma once

#include <cstdint>

// Setters: each stores its value and notifies its change item.
void MBB_cpwrSetEnable(std::uint8_t enable);
void MBB_cpwrSetUnit(std::int32_t unit);        // LIB_LEVEL_UNIT
void MBB_cpwrSetBandwidth(double bandwidthHz);  // channel bandwidth
void MBB_cpwrSetPowerPercent(float percent);    // occupied-bandwidth share

void MBB_tdmaSetEnable(std::uint8_t enable);
void MBB_tdmaSetUnit(std::int32_t unit);    // LIB_LEVEL_UNIT
void MBB_tdmaSetStartTime(double seconds);  // start of the slot in the sweep
void MBB_tdmaSetStopTime(double seconds);   // end of the slot
