// vim_local.h - what the viewer modules share: the consumer task group, the
// creation of a viewer's consumer task, and small drawing helpers.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "idh.h"
#include "itm.h"

// A task id that names no task (free viewer records).
inline constexpr ITM_TASK_ID vim_kNoTask{0x00, 0xFF};
// A window handle variable that holds no window.
inline constexpr std::uint16_t vim_kNoWindow = 0xFFFF;
// A colour number no colour table has (the value of a free record).
inline constexpr std::uint8_t vim_kNoColor = 64;

// The trace area of the screen, one column per trace point.
inline constexpr std::int16_t vim_kTraceAreaX = 19;
inline constexpr std::int16_t vim_kTraceAreaY = 35;
inline constexpr std::int16_t vim_kTraceAreaWidth = 301;
inline constexpr std::int16_t vim_kTraceAreaHeight = 181;

// A consumer task of "VIM_CTG" with the viewers' system parameters, a
// concurrent interleaved link and the OR of its objects.
ITM_TASK_ID vim_CreateConsumerTask(IDH_CONSUMER_FUNCTION pConsumerFunction, std::uint32_t userData);

template <typename T>
T vim_Clamp(T value, T low, T high) {
  return std::min(std::max(value, low), high);
}

// The level label of row y (18, 36, ..., 162) of the trace indicator's
// scale: percent for the linear scale, the level in the display unit for the
// logarithmic one (its sign as a glyph of the instrument's font), ratios for
// the two ratio scales.
void vim_indiFormatLabel(std::int32_t linLog, std::int32_t levelOffset, std::int32_t unitOffset,
                         std::int32_t pixelFactor, std::int16_t y, char* pLabel, std::size_t size);
