// uims_common.h - small helpers the screen modules share: report sets from
// the instrument control's report names, and fixed texts into a getter's
// buffer.
#pragma once

#include <cstddef>
#include <cstdio>
#include <initializer_list>
#include <optional>

#include "imc.h"
#include "ios_kbd.h"
#include "ism.h"
#include "uim_setup.h"

// The reports named, as handed out at start (a report not allocated adds
// nothing).
inline ISM_REPORT_SET UIMS_ImcReports(std::initializer_list<IMC_REPORT_ID> ids) {
  ISM_REPORT_SET set{};
  for (const IMC_REPORT_ID id : ids) UIM_JoinReport(&set, IMC_GetReport(id));
  return set;
}

// Writes the text (cut to the capacity) and returns its whole length, as a
// text getter of the object table does.
inline std::size_t UIMS_CopyText(char* pBuffer, std::size_t capacity, const char* pText) {
  return static_cast<std::size_t>(std::snprintf(pBuffer, capacity, "%s", pText));
}

// The name of the channel-power or TDMA standard in use.
const char* UIMS_ChannelPowerStandardName();
const char* UIMS_TdmaStandardName();

// The answers of items and keys that are always enabled, or never active.
inline bool UIMS_Always() { return true; }
inline bool UIMS_Never() { return false; }

// The step of an arrow key (the rotary knob's too): LEFT and RIGHT the fine
// step down and up, DOWN and UP the coarse one; none for another key.
template <typename T>
constexpr std::optional<T> UIMS_ArrowStep(std::uint8_t key, T fine, T coarse) {
  switch (key) {
    case KEY_LEFT: return -fine;
    case KEY_RIGHT: return fine;
    case KEY_UP: return coarse;
    case KEY_DOWN: return -coarse;
    default: return std::nullopt;
  }
}
