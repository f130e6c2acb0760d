// uims_pending.h - neutral stand-ins for the callbacks that the screen
// modules supply, and the screens' start-up hooks.
//
// A row whose kind requires a callback that its screen has not supplied yet
// points to one of these, so the firmware runs at every step: no default
// button, entry objects at y 37, empty texts, keys ignored, nothing
// selected. Every screen module takes its rows off them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ism.h"
#include "lib_time.h"
#include "uir_table.h"

UIR_HANDLE UIMS_PendingNoDefaultButton();
std::int16_t UIMS_PendingEntryPosY();
std::int16_t UIMS_PendingShortMsgPosY(const UIR_SHORT_MSG_RES* pRes);
std::uint8_t UIMS_PendingIgnoreKey(std::uint8_t key);
bool UIMS_PendingTrue();
bool UIMS_PendingFalse();
std::size_t UIMS_PendingEmptyText(char* pBuffer, std::size_t capacity);
