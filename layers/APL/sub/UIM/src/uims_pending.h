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
void UIMS_PendingAction();
ISM_REPORT_SET UIMS_PendingNoReports();
std::uint16_t UIMS_PendingNoItems();
const char* UIMS_PendingItemName(std::uint16_t item);
LIB_TIME UIMS_PendingItemTime(std::uint16_t item);
std::int16_t UIMS_PendingRowHeight(std::int16_t row);
std::int16_t UIMS_PendingColumnWidth(std::int16_t column);
std::uint8_t UIMS_PendingJustification(std::int16_t row, std::int16_t column);
std::size_t UIMS_PendingCellText(char* pBuffer, std::size_t capacity, std::int16_t row,
                                 std::int16_t column);

// The screens' start-up duties, called by the UI manager's phases and its
// start in the notification task.
void uims_SaveClearDefaultButton();   // UIM_Init: the save bar's default button
void uims_DtfRegister();              // the distance-to-fault screen's calibration-lost callback
