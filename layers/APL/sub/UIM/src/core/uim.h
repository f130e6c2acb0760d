// uim.h - the user interface (UIM): what the notification service, the
// application state and the program model call. The UI setup and the
// request set: uim_setup.h; the UI objects' operations: uim_objects.h.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ism.h"
#include "uim_setup.h"
#include "uir.h"

// UIM_STATE_TEXT_SIZE, the characters of the state text's buffer (terminator
// included), and UIM_FormatStateText are declared for the program model there.
#include "imp_upcalls.h"

// Writes the current and then the new UI setup (each PreviousButtonBar,
// SelectedButtonBar, SelectedButton, EntryObject, SelectedMenuItem,
// MessageBox, ShortMessage, FreqInfo, SelectDefaultButton, BarReselected) as
// "%d,%d,%d,%d,%d,%d,%d,%d,%d,%d ; %d,%d,%d,%d,%d,%d,%d,%d,%d,%d" into
// pText (UIM_STATE_TEXT_SIZE characters; a longer text is cut there) and
// returns the number of characters written, terminator not counted.
int UIM_FormatStateText(char* pText);

// Subscriber 3 of the notification service: its start in "ISM_TASK"
// (reports, default setup on a cold start, the key hook, the object tree
// opened from the root) and its report handler.
void UIM_StartNotification();
void UIM_HandleNotification(ISM_REPORT_SET reports);
// The report that announces a change of the UI setup (ISM_NO_REPORT
// before UIM_StartNotification).
ISM_REPORT UIM_GetSetupReport();

// The instrument's power-on and power-off: key events reach the user
// interface only in between.
void UIM_PowerOn();
void UIM_PowerOff();

// The display configuration: the requested number (0 none, 1 the five
// full-screen layers) and its application, which rebuilds the display
// layers only when the number changed.
void UIM_RequestLayerConfiguration(std::uint8_t configuration);
void UIM_ApplyLayerConfiguration();

// Write the next UI setup: the message box to show (UIR_NULL_OBJECT: none)
// and whether a bar that opens selects its default button.
void UIM_SetMessageBox(UIR_HANDLE hBox);
void UIM_SetSelectDefaultButton(std::uint8_t flag);

// Prints the rows of the instrument-status page that switch 26 selects
// into the document at (x, y) mm in the font: each label at its row's
// screen place, each value at the label's end (in that font) + 4. The
// second argument is not used.
void UIM_PrintInfoBox(std::uint8_t hDocument, std::uint8_t unused, std::uint16_t x,
                      std::uint16_t y, const TXT_FONT* pFont);
