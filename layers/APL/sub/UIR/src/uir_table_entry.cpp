// uir_table_entry.cpp - the entry objects of switch 19 (entry boxes, the dialog box, the
// PIN code boxes, the date and time boxes) and the edit box.
//
// Rows of the UI object table: data only, one row per line in handle order.
// A row is {handle, constant record, variable record}; its callbacks are
// the screen modules' own.
#include "uir_table_local.h"
#include "uim_entry.h"
#include "uims_mrk.h"
#include "uims_pws.h"

#include "uims_measure.h"
#include "uims_pin.h"
#include "uims_setup.h"


// {hParent, Layer, Priority, Label, psfGetPosY, psfRotary_HandleKey,
//  psfNumeric_HandleKey, psfGetValueText, psfGetNotfReq, psfGetLabel, psfOpen, psfClose}
const std::array<uir_ROW<UIR_ENTRY_BOX_RES>, 24> uir_EntryBoxRows = {{
    {137, {19, 5, 10, "CENTER:", UIM_GetEntryBoxPosY, UIM_EntryBox_Center_Rotary, UIM_EntryBox_Center_Numeric, UIM_EntryBox_Center_GetValueText, UIM_EntryBox_Center_GetNotfReq, nullptr, nullptr, nullptr}, &uir_Heap.Entry.EntryBox},
    {138, {19, 5, 10, "STEP:", UIM_GetEntryBoxPosY, UIM_EntryBox_Step_Rotary, UIM_EntryBox_Step_Numeric, UIM_EntryBox_Step_GetValueText, UIM_EntryBox_Step_GetNotfReq, nullptr, nullptr, nullptr}, &uir_Heap.Entry.EntryBox},
    {139, {19, 5, 10, "START:", UIM_GetEntryBoxPosY, UIM_EntryBox_Start_Rotary, UIM_EntryBox_Start_Numeric, UIM_EntryBox_Start_GetValueText, UIM_EntryBox_Start_GetNotfReq, nullptr, nullptr, nullptr}, &uir_Heap.Entry.EntryBox},
    {140, {19, 5, 10, "STOP:", UIM_GetEntryBoxPosY, UIM_EntryBox_Stop_Rotary, UIM_EntryBox_Stop_Numeric, UIM_EntryBox_Stop_GetValueText, UIM_EntryBox_Stop_GetNotfReq, nullptr, nullptr, nullptr}, &uir_Heap.Entry.EntryBox},
    {141, {19, 5, 10, "SPAN:", UIM_GetEntryBoxPosY, UIM_EntryBox_Span_Rotary, UIM_EntryBox_Span_Numeric, UIM_EntryBox_Span_GetValueText, UIM_EntryBox_Span_GetNotfReq, nullptr, nullptr, nullptr}, &uir_Heap.Entry.EntryBox},
    {142, {19, 5, 10, "REF", UIM_GetEntryBoxPosY, UIM_EntryBox_RefLevel_Rotary, UIM_EntryBox_RefLevel_Numeric, UIM_EntryBox_RefLevel_GetValueText, UIM_EntryBox_RefLevel_GetNotfReq, UIM_EntryBox_RefLevel_GetLabel, nullptr, nullptr}, &uir_Heap.Entry.EntryBox},
    {143, {19, 5, 10, "REF OFFSET:", UIM_GetEntryBoxPosY, UIM_EntryBox_RefOffset_Rotary, UIM_EntryBox_RefOffset_Numeric, UIM_EntryBox_RefOffset_GetValueText, UIM_EntryBox_RefOffset_GetNotfReq, nullptr, nullptr, nullptr}, &uir_Heap.Entry.EntryBox},
    {144, {19, 5, 10, "M1:", UIM_GetEntryBoxPosY, UIM_EntryBox_Marker1_Rotary, UIM_EntryBox_Marker1_Numeric, UIM_EntryBox_Marker1_GetValueText, UIM_EntryBox_Marker_GetNotfReq, UIM_EntryBox_Marker1_GetLabel, UIM_EntryBox_Marker1_Open, nullptr}, &uir_Heap.Entry.EntryBox},
    {145, {19, 5, 10, "M2:", UIM_GetEntryBoxPosY, UIM_EntryBox_Marker2_Rotary, UIM_EntryBox_Marker2_Numeric, UIM_EntryBox_Marker2_GetValueText, UIM_EntryBox_Marker_GetNotfReq, UIM_EntryBox_Marker2_GetLabel, UIM_EntryBox_Marker2_Open, nullptr}, &uir_Heap.Entry.EntryBox},
    {146, {19, 5, 10, "DEMOD.TIME:", UIM_GetEntryBoxPosY, UIM_EntryBox_DemodTime_Rotary, UIM_EntryBox_DemodTime_Numeric, UIM_EntryBox_DemodTime_GetValueText, UIM_EntryBox_DemodTime_GetNotfReq, nullptr, nullptr, nullptr}, &uir_Heap.Entry.EntryBox},
    {147, {19, 5, 10, "VOLUME:", UIM_GetEntryBoxPosY, UIM_EntryBox_Volume_Rotary, UIM_EntryBox_Volume_Numeric, UIM_EntryBox_Volume_GetValueText, UIM_EntryBox_Volume_GetNotfReq, nullptr, nullptr, nullptr}, &uir_Heap.Entry.EntryBox},
    {148, {19, 5, 10, "RBW:", UIM_GetEntryBoxPosY, UIM_EntryBox_Rbw_Rotary, UIM_EntryBox_Rbw_Numeric, UIM_EntryBox_Rbw_GetValueText, UIM_EntryBox_Rbw_GetNotfReq, nullptr, nullptr, nullptr}, &uir_Heap.Entry.EntryBox},
    {149, {19, 5, 10, "VBW:", UIM_GetEntryBoxPosY, UIM_EntryBox_Vbw_Rotary, UIM_EntryBox_Vbw_Numeric, UIM_EntryBox_Vbw_GetValueText, UIM_EntryBox_Vbw_GetNotfReq, nullptr, nullptr, nullptr}, &uir_Heap.Entry.EntryBox},
    {150, {19, 5, 10, "SWEEP:", UIM_GetEntryBoxPosY, UIM_EntryBox_SweepTime_Rotary, UIM_EntryBox_SweepTime_Numeric, UIM_EntryBox_SweepTime_GetValueText, UIM_EntryBox_SweepTime_GetNotfReq, nullptr, nullptr, nullptr}, &uir_Heap.Entry.EntryBox},
    {151, {19, 5, 10, "TRIG LEVEL:", UIM_GetEntryBoxPosY, UIM_EntryBox_TrigLevel_Rotary, UIM_EntryBox_TrigLevel_Numeric, UIM_EntryBox_TrigLevel_GetValueText, UIM_EntryBox_TrigLevel_GetNotfReq, nullptr, nullptr, nullptr}, &uir_Heap.Entry.EntryBox},
    {152, {19, 5, 10, "TRIG DELAY:", UIM_GetEntryBoxPosY, UIM_EntryBox_TrigDelay_Rotary, UIM_EntryBox_TrigDelay_Numeric, UIM_EntryBox_TrigDelay_GetValueText, UIM_EntryBox_TrigDelay_GetNotfReq, nullptr, nullptr, nullptr}, &uir_Heap.Entry.EntryBox},
    {153, {19, 5, 10, "CONTRAST:", UIM_GetEntryBoxPosY, uims_SetContrastRotaryKey, uims_SetContrastNumericKey, uims_SetGetContrastValueText, uims_SetGetContrastNotfReq, nullptr, nullptr, nullptr}, &uir_Heap.Entry.EntryBox},
    {154, {19, 5, 10, "FREQ:", UIM_GetEntryBoxPosY, UIM_EntryBox_PowerFreq_Rotary, UIM_EntryBox_PowerFreq_Numeric, UIM_EntryBox_PowerFreq_GetValueText, UIM_EntryBox_PowerFreq_GetNotfReq, nullptr, nullptr, nullptr}, &uir_Heap.Entry.EntryBox},
    {155, {19, 5, 10, "CHAN BW:", UIM_GetEntryBoxPosY, UIM_EntryBox_ChannelBw_Rotary, UIM_EntryBox_ChannelBw_Numeric, UIM_EntryBox_ChannelBw_GetValueText, UIM_EntryBox_ChannelBw_GetNotfReq, nullptr, nullptr, nullptr}, &uir_Heap.Entry.EntryBox},
    {156, {19, 5, 10, "MEAS TIME:", UIM_GetEntryBoxPosY, UIM_EntryBox_TdmaMeasTime_Rotary, UIM_EntryBox_TdmaMeasTime_Numeric, UIM_EntryBox_TdmaMeasTime_GetValueText, UIM_EntryBox_TdmaMeasTime_GetNotfReq, nullptr, nullptr, nullptr}, &uir_Heap.Entry.EntryBox},
    {157, {19, 5, 10, "CABLE LEN:", UIM_GetEntryBoxPosY, UIM_EntryBox_CableLength_Rotary, UIM_EntryBox_CableLength_Numeric, UIM_EntryBox_CableLength_GetValueText, UIM_EntryBox_CableLength_GetNotfReq, nullptr, nullptr, UIM_EntryBox_CableLength_Close}, &uir_Heap.Entry.EntryBox},
    {158, {19, 5, 10, "THRESHOLD:", UIM_GetEntryBoxPosY, UIM_EntryBox_Threshold_Rotary, UIM_EntryBox_Threshold_Numeric, UIM_EntryBox_Threshold_GetValueText, UIM_EntryBox_Threshold_GetNotfReq, nullptr, UIM_EntryBox_Threshold_Open, UIM_EntryBox_Threshold_Close}, &uir_Heap.Entry.EntryBox},
    {159, {19, 5, 10, "REFERENCE:", UIM_GetEntryBoxPosY, UIM_EntryBox_PowerRef_Rotary, UIM_EntryBox_PowerRef_Numeric, UIM_EntryBox_PowerRef_GetValueText, UIM_EntryBox_PowerRef_GetNotfReq, nullptr, nullptr, nullptr}, &uir_Heap.Entry.EntryBox},
    {160, {19, 5, 10, "REFERENCE:", UIM_GetEntryBoxPosY, UIM_EntryBox_PowerRef_Rotary, UIM_EntryBox_PowerRef_Numeric, UIM_EntryBox_PowerRef_GetValueText, UIM_EntryBox_PowerRef_GetNotfReq, nullptr, nullptr, nullptr}, &uir_Heap.Entry.EntryBox},
}};

// {hParent, Layer, Priority, PosX, PosY, Height, Width, psfOpen, psfEnter, psfCancel,
//  psfGetText}
const std::array<uir_ROW<UIR_EDIT_BOX_RES>, 1> uir_EditBoxRows = {{
    {462, {463, 5, 30, 44, 37, 15, 150, nullptr, UIM_EditBox_Save_Enter, UIM_EditBox_Save_Cancel, UIM_EditBox_Save_GetText}, &uir_Heap.EditBox},
}};

namespace {
// The handles of dialog 463's children, in the order the dialog is given them. Of the four, 462 is
// the edit box of the table above, and its row names 463 as parent, so the link is written down
// twice and both ends must change together. The row takes this list as a bare pointer, which drops
// the length, so the 4 in the dialog's row has to be kept equal to the number of handles here.
// With a fifth handle and the count left at 4, the walk would stop after 462. Being constexpr at
// namespace scope, the list outlives each use of that pointer.
constexpr UIR_HANDLE kDialog463[] = {364, 365, 366, 462};
}  // namespace

// The dialog hangs under switch 19 and so keeps its variables in the Entry union, over the same
// bytes as the menus and entry boxes. Its child 462 is open together with it and must not use that
// union, which is why the edit box points at uir_Heap.EditBox instead. pVar is a void pointer, so
// the compiler accepts a record of the wrong kind, and the member named here has to be matched to
// the row's type by hand. The array size is repeated in uir_table_local.h, so a second dialog
// means changing both places, or the two declarations conflict.
const std::array<uir_ROW<UIR_DIALOG_BOX_RES>, 1> uir_DialogBoxRows = {{
    {463, {19, kDialog463, 4, 5, 20, "SAVE DATASET", 70}, &uir_Heap.Entry.DialogBox},
}};

// {hParent, Layer, Priority, Label, PosX, PosY, Height, Width, psfCodeEntered, LenMax,
//  Masked, AutoComplete, SoftKeys}
const std::array<uir_ROW<UIR_PIN_CODE_BOX_RES>, 6> uir_PinCodeBoxRows = {{
    {466, {484, 5, 10, "PIN code:", 114, 40, 15, 92, uims_PinUnlockEntered, 4, 1, 1, 0}, &uir_Heap.PinCodeBox},
    {467, {19, 5, 10, "New PIN code:", 171, 27, 15, 147, uims_PinNewEntered, 4, 1, 1, 1}, &uir_Heap.Entry.PinCodeBox},
    {468, {19, 5, 10, "Confirm PIN code:", 171, 27, 15, 147, uims_PinConfirmOffEntered, 4, 1, 1, 1}, &uir_Heap.Entry.PinCodeBox},
    {469, {19, 5, 10, "Old PIN code:", 171, 27, 15, 147, uims_PinOldEntered, 4, 1, 1, 1}, &uir_Heap.Entry.PinCodeBox},
    {470, {19, 5, 10, "Confirm PIN code:", 171, 27, 15, 147, uims_PinConfirmOnEntered, 4, 1, 1, 1}, &uir_Heap.Entry.PinCodeBox},
    {471, {19, 5, 10, "Confirm PIN code:", 171, 27, 15, 147, uims_PinConfirmNewEntered, 4, 1, 1, 1}, &uir_Heap.Entry.PinCodeBox},
}};

// The callbacks come in three groups: change year, month and day, then the one that sets the date,
// then get year, month and day. Both outer groups keep the same order, so a callback put one place
// off would serve the wrong field. Menu item 219 (DATE...) names 474 as its entry object, so a new
// handle here must be copied there. That item sits in menu 174, whose record is another member of
// the same Entry union. Writing the date box's variables therefore overwrites the menu's, and
// nothing the box needs can be left in the menu's record.
const std::array<uir_ROW<UIR_DATE_BOX_RES>, 1> uir_DateBoxRows = {{
    {474, {19, 5, 10, "Date:", uims_SetChangeYear, uims_SetChangeMonth, uims_SetChangeDay, uims_SetSetDate, uims_SetGetYear, uims_SetGetMonth, uims_SetGetDay}, &uir_Heap.Entry.DateBox},
}};

// The time box has the same shape as the date box with one field fewer: change hour and minute,
// set the time, get hour and minute. There is no callback for seconds, so the set callback follows
// two change callbacks here and three in the date row, and a row copied from one kind to the other
// does not line up. Menu item 220 names 475 as its entry object. Item 207 in menu 171 has the same
// label, TIME..., but leads to entry box 146, so look these rows up by handle and not by label.
const std::array<uir_ROW<UIR_TIME_BOX_RES>, 1> uir_TimeBoxRows = {{
    {475, {19, 5, 10, "Time:", uims_SetChangeHour, uims_SetChangeMinute, uims_SetSetTime, uims_SetGetHour, uims_SetGetMinute}, &uir_Heap.Entry.TimeBox},
}};
