// mbb_power_local.h - the power-object update shared by the channel-power
// and time-slot blocks.
#pragma once

#include <cstdint>

// Writes activity, channel lines, unit and unit offset into the power
// object and resets its level and averaging, then dispatches it; with a
// time stamp when `timestamp` is set. Does nothing without a power object.
void mbb_PublishPowerObject(std::uint8_t enable, std::int32_t unit, std::int16_t startPoint,
                            std::int16_t stopPoint, bool timestamp);
