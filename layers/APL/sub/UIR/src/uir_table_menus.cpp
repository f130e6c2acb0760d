// uir_table_menus.cpp - the menus (children of switch 19) and their items.
//
// Rows of the UI object table: data only, one row per line in handle order.
// A row is {handle, constant record, variable record}; its callbacks are
// the screen modules' own.
#include "uir_table_local.h"
#include "uims_common.h"
#include "uims_mea.h"
#include "uims_measure.h"
#include "uims_mrk.h"
#include "uims_pws.h"
#include "uims_setup_gen.h"

namespace {

// The position in each of these lists is the item's Row and also its index in uir_Heap.MenuItem:
// 285 comes first and has Row 0 and MenuItem[0], 260 comes sixth and has Row 5 and MenuItem[5].
// The menu rows take the list as a pointer, so the length is typed again there, 6 for this one. To
// add an item, extend the list, raise that count, renumber the rows behind it, add the item's row
// with this menu as parent, and raise the item array's size both here and in uir_table_local.h.
constexpr UIR_HANDLE kMenu161[] = {285, 280, 281, 284, 261, 260};
// All four items name the same enable callback and the same notification callback, and differ in
// their active and select callbacks. Items 273 and 274 of menu 184 use the same pair, so a change
// to either shared callback reaches both menus.
constexpr UIR_HANDLE kMenu162[] = {266, 265, 264, 263};
// Item 269 has a select callback and an entry object as well, box 160. Boxes 159 and 160 have
// identical constant records, so the handle is what tells them apart; this menu leads to 160.
constexpr UIR_HANDLE kMenu163[] = {269, 268, 267};
// Rows run against the handles here: 272 is Row 0 and 270 is Row 2. None of the three names an
// entry object, so a choice takes effect through its select callback alone.
constexpr UIR_HANDLE kMenu164[] = {272, 271, 270};
// Items 187 and 257 share their active and select callbacks and differ in label and visibility
// callback, one for the span step and one for the RBW step. Were both visible at once, they would
// show the same active state. Each still has a row of its own, 2 and 3. Item 259 selects and also
// leads to entry box 138.
constexpr UIR_HANDLE kMenu165[] = {259, 258, 187, 257};
// Items 290 and 289 share a visibility callback, but Row is a constant, so the other four keep
// rows 2 to 5 whatever it returns. The labels of 189 and 190 are written as two literals because a
// hex escape takes in each hex digit that follows: joined up, \x85 and the 5 would be read as the
// single escape \x855.
constexpr UIR_HANDLE kMenu166[] = {290, 289, 191, 190, 189, 188};
// The label of 194 needs no split after its escape, since V is not a hex digit and ends \xB5 by
// itself. The labels dBm and W appear in menu 163 too, with other callbacks, so a change to the
// units here does not carry over to that menu.
constexpr UIR_HANDLE kMenu167[] = {196, 195, 194, 193, 192};
// Item 199 has an enable callback of its own, while 198 uses UIMS_Always. Being disabled does not
// take 199 out of the list: it stays at index 0 and 198 stays at Row 1.
constexpr UIR_HANDLE kMenu168[] = {199, 198};
// Items 235 and 234 are actions and not choices: they have a select callback, but their active
// callback is UIMS_Never. Together with 233 they have enable and notification callbacks of their
// own. Item 197 has a handle far from the others, yet takes Row 3 by its place here.
constexpr UIR_HANDLE kMenu169[] = {235, 234, 233, 197};
// Item 201 is the one with an enable callback of its own; 202 and 200 use UIMS_Always. No item
// here has a notification callback, and neither does the menu.
constexpr UIR_HANDLE kMenu170[] = {202, 201, 200};
// Separator 287 holds index 2 and counts as one of the six children, splitting the items that open
// a box from the three demodulation choices. The entry objects run crosswise to the handles: 206
// leads to box 147 and 207 to box 146. Neither of those two has a select callback.
constexpr UIR_HANDLE kMenu171[] = {206, 207, 287, 205, 204, 203};
// These items use MenuItem[0] to MenuItem[2], the same records that rows 0 to 2 of the other menus
// use. Nothing that must outlast the menu can be kept there.
constexpr UIR_HANDLE kMenu172[] = {214, 213, 212};
// Item 215 has the lowest handle of the four but the last place, Row 3. It is also the one with an
// enable callback of its own.
constexpr UIR_HANDLE kMenu173[] = {218, 217, 216, 215};
// No item here can mark itself active: six use UIMS_Never and separator 283 has no callbacks. That
// is why the menu's row names a default item, 219, which is last in the list at Row 6; menus 179
// and 182 are in the same position. Items 236, 222 and 221 lead on to menus 178, 177 and 176,
// which use the same uir_Heap.Entry.Menu record as this menu, so opening one overwrites what this
// one kept. Item 223 has a select callback and no entry object.
constexpr UIR_HANDLE kMenu174[] = {223, 283, 236, 222, 221, 220, 219};
// Item 209 both selects and leads to entry box 151, while 237 just leads to box 152. Items 211 and
// 210 share one enable callback but have separate active and select callbacks, one pair for each
// edge. Separator 286 has null callbacks, so its flag has to be tested before any of them is
// called.
constexpr UIR_HANDLE kMenu175[] = {237, 286, 211, 210, 209, 208};
// The rates fall from 115200 at Row 0 to 1200 at Row 6, but the handles do not follow: 262 and 238
// stand outside the run 228 to 224. A new rate goes in by value, and the items behind it move down
// a row in both Row and MenuItem index.
constexpr UIR_HANDLE kMenu176[] = {262, 238, 228, 227, 226, 225, 224};
// The menu is reached through item 222, which carries the printer idle check. The four items
// themselves use UIMS_Always, so nothing in their own rows repeats that check.
constexpr UIR_HANDLE kMenu177[] = {232, 231, 230, 229};
// Item 241 leads to PIN code box 469, the one that asks for the old PIN, and has no select
// callback. Separator 288 at index 1 sets it apart from the on and off items, which do select.
constexpr UIR_HANDLE kMenu178[] = {241, 288, 240, 239};
// Both items just lead onward, 243 to menu 180 and 242 to entry box 153, and both use UIMS_Never.
// With no active item to start from, the menu's row names 242 as default; if that handle changes,
// the default must change too.
constexpr UIR_HANDLE kMenu179[] = {243, 242};
// Item 243 of menu 179 leads here, and both menus use the same uir_Heap.Entry.Menu record. These
// items have real active callbacks, so the menu's row leaves the default item at 0.
constexpr UIR_HANDLE kMenu180[] = {246, 245, 244};
// No item in the table below has 181 as its entry object, unlike menus 180 and 183, so searching
// the items for this handle does not show how the menu is opened.
constexpr UIR_HANDLE kMenu181[] = {249, 248, 247};
// Item 251 leads to menu 183 and 250 to menu 185. Neither can be active, so the menu's row names
// 250, at Row 1, as the default item.
constexpr UIR_HANDLE kMenu182[] = {251, 250};
// Reached through item 251. The labels spell out the two date orders, but they are plain text: the
// choice itself is made by each item's select callback, so editing a label changes nothing else.
constexpr UIR_HANDLE kMenu183[] = {256, 255};
// Both items use the enable and notification callbacks that menu 162 uses, so check that menu as
// well before changing either. The USER items of the two menus, 273 and 263, have separate active
// and select callbacks.
constexpr UIR_HANDLE kMenu184[] = {274, 273};
// This menu is full: its nine items take rows 0 to 8, and uir_MAX_MENU_ROWS is 9. A tenth would
// point at MenuItem[9], past the end of the array, so raise that constant first. The order is not
// that of the handles: 279 stands between 277 and 276, and 294 between 276 and 275. Each item but
// 252 has a visibility callback, so 252 is the one whose row sets no condition for being shown.
constexpr UIR_HANDLE kMenu185[] = {278, 277, 279, 276, 294, 275, 254, 253, 252};
// Items 293 and 291 use the enable callback of menus 162 and 184, but without the notification
// callback that goes with it there. Item 292 has its own for both. Item 291 has the same label as
// 285 in menu 161, with different callbacks behind it.
constexpr UIR_HANDLE kMenu186[] = {293, 292, 291};

}  // namespace

// {hParent, phChild, NrOfChilds, Layer, Priority, Title, hDefaultItem, psfGetNotfReq}
const std::array<uir_ROW<UIR_MENU_RES>, 26> uir_MenuRows = {{
    {161, {19, kMenu161, 6, 5, 40, "MEASUREMENT", 0, nullptr}, &uir_Heap.Entry.Menu},
    {162, {19, kMenu162, 4, 5, 40, "", 0, nullptr}, &uir_Heap.Entry.Menu},
    {163, {19, kMenu163, 3, 5, 40, "", 0, nullptr}, &uir_Heap.Entry.Menu},
    {164, {19, kMenu164, 3, 5, 40, "", 0, nullptr}, &uir_Heap.Entry.Menu},
    {165, {19, kMenu165, 4, 5, 40, "", 0, UIM_Menu_StepSize_GetNotfReq}, &uir_Heap.Entry.Menu},
    {166, {19, kMenu166, 6, 5, 40, "", 0, nullptr}, &uir_Heap.Entry.Menu},
    {167, {19, kMenu167, 5, 5, 40, "", 0, nullptr}, &uir_Heap.Entry.Menu},
    {168, {19, kMenu168, 2, 5, 40, "", 0, nullptr}, &uir_Heap.Entry.Menu},
    {169, {19, kMenu169, 4, 5, 40, "", 0, nullptr}, &uir_Heap.Entry.Menu},
    {170, {19, kMenu170, 3, 5, 40, "", 0, nullptr}, &uir_Heap.Entry.Menu},
    {171, {19, kMenu171, 6, 5, 40, "", 0, nullptr}, &uir_Heap.Entry.Menu},
    {172, {19, kMenu172, 3, 5, 40, "", 0, nullptr}, &uir_Heap.Entry.Menu},
    {173, {19, kMenu173, 4, 5, 40, "", 0, nullptr}, &uir_Heap.Entry.Menu},
    {174, {19, kMenu174, 7, 5, 40, "", 219, nullptr}, &uir_Heap.Entry.Menu},
    {175, {19, kMenu175, 6, 5, 40, "", 0, nullptr}, &uir_Heap.Entry.Menu},
    {176, {19, kMenu176, 7, 5, 40, "PRINTER BAUDRATE", 0, nullptr}, &uir_Heap.Entry.Menu},
    {177, {19, kMenu177, 4, 5, 40, "PRINTER TYPE", 0, nullptr}, &uir_Heap.Entry.Menu},
    {178, {19, kMenu178, 4, 5, 40, "PINCODE", 0, nullptr}, &uir_Heap.Entry.Menu},
    {179, {19, kMenu179, 2, 5, 40, "", 242, nullptr}, &uir_Heap.Entry.Menu},
    {180, {19, kMenu180, 3, 5, 40, "BACKLIGHT", 0, nullptr}, &uir_Heap.Entry.Menu},
    {181, {19, kMenu181, 3, 5, 40, "", 0, nullptr}, &uir_Heap.Entry.Menu},
    {182, {19, kMenu182, 2, 5, 40, "", 250, nullptr}, &uir_Heap.Entry.Menu},
    {183, {19, kMenu183, 2, 5, 40, "DATE FORMAT", 0, nullptr}, &uir_Heap.Entry.Menu},
    {184, {19, kMenu184, 2, 5, 40, "", 0, nullptr}, &uir_Heap.Entry.Menu},
    {185, {19, kMenu185, 9, 5, 40, "LANGUAGE", 0, UIM_Menu_Language_GetNotfReq}, &uir_Heap.Entry.Menu},
    {186, {19, kMenu186, 3, 5, 40, "", 0, nullptr}, &uir_Heap.Entry.Menu},
}};

// {hParent, Text, hEntryObject, Row, IsSeperator, psfIsEnabled, psfIsActive, psfSelect,
//  psfGetNotfReq, psfIsVisible}; the items of one row share a variable record.
// 0x85 pads like a digit, 0x8E is the ohm sign, 0xA4 and 0xA5 the trigger edges.
const std::array<uir_ROW<UIR_MENU_ITEM_RES>, 107> uir_MenuItemRows = {{
    {187, {165, "0.1 x SPAN", 0, 2, 0, UIMS_Always, UIM_MenuItem_StepAuto_IsActive, UIM_MenuItem_StepAuto_Select, UIM_Menu_StepSize_GetNotfReq, UIM_MenuItem_StepSpan_IsVisible}, &uir_Heap.MenuItem[2]},
    {188, {166, "10 dB/DIV", 0, 5, 0, UIMS_Always, UIM_MenuItem_Range10_IsActive, UIM_MenuItem_Range10_Select, nullptr, nullptr}, &uir_Heap.MenuItem[5]},
    {189, {166, "\x85" "5 dB/DIV", 0, 4, 0, UIMS_Always, UIM_MenuItem_Range5_IsActive, UIM_MenuItem_Range5_Select, nullptr, nullptr}, &uir_Heap.MenuItem[4]},
    {190, {166, "\x85" "2 dB/DIV", 0, 3, 0, UIMS_Always, UIM_MenuItem_Range2_IsActive, UIM_MenuItem_Range2_Select, nullptr, nullptr}, &uir_Heap.MenuItem[3]},
    {191, {166, "LIN 0 - 100%", 0, 2, 0, UIMS_Always, UIM_MenuItem_RangeLin_IsActive, UIM_MenuItem_RangeLin_Select, nullptr, nullptr}, &uir_Heap.MenuItem[2]},
    {192, {167, "dBm", 0, 4, 0, UIMS_Always, UIM_MenuItem_UnitDbm_IsActive, UIM_MenuItem_UnitDbm_Select, nullptr, nullptr}, &uir_Heap.MenuItem[4]},
    {193, {167, "dBmV", 0, 3, 0, UIMS_Always, UIM_MenuItem_UnitDbmv_IsActive, UIM_MenuItem_UnitDbmv_Select, nullptr, nullptr}, &uir_Heap.MenuItem[3]},
    {194, {167, "dB\xB5V", 0, 2, 0, UIMS_Always, UIM_MenuItem_UnitDbuv_IsActive, UIM_MenuItem_UnitDbuv_Select, nullptr, nullptr}, &uir_Heap.MenuItem[2]},
    {195, {167, "V", 0, 1, 0, UIMS_Always, UIM_MenuItem_UnitV_IsActive, UIM_MenuItem_UnitV_Select, nullptr, nullptr}, &uir_Heap.MenuItem[1]},
    {196, {167, "W", 0, 0, 0, UIMS_Always, UIM_MenuItem_UnitW_IsActive, UIM_MenuItem_UnitW_Select, nullptr, nullptr}, &uir_Heap.MenuItem[0]},
    {197, {169, "PEAK", 0, 3, 0, UIMS_Always, UIM_MenuItem_Peak_IsActive, UIM_MenuItem_Peak_Select, nullptr, nullptr}, &uir_Heap.MenuItem[3]},
    {198, {168, "50 \x8E", 0, 1, 0, UIMS_Always, UIM_MenuItem_Input50_IsActive, UIM_MenuItem_Input50_Select, nullptr, nullptr}, &uir_Heap.MenuItem[1]},
    {199, {168, "75 \x8E", 0, 0, 0, UIM_MenuItem_Input75_IsEnabled, UIM_MenuItem_Input75_IsActive, UIM_MenuItem_Input75_Select, nullptr, nullptr}, &uir_Heap.MenuItem[0]},
    {200, {170, "NORMAL", 0, 2, 0, UIMS_Always, UIM_MenuItem_MarkerNormal_IsActive, UIM_MenuItem_MarkerNormal_Select, nullptr, nullptr}, &uir_Heap.MenuItem[2]},
    {201, {170, "NOISE", 0, 1, 0, UIM_MenuItem_MarkerNoise_IsEnabled, UIM_MenuItem_MarkerNoise_IsActive, UIM_MenuItem_MarkerNoise_Select, nullptr, nullptr}, &uir_Heap.MenuItem[1]},
    {202, {170, "FREQ COUNT", 0, 0, 0, UIMS_Always, UIM_MenuItem_FreqCount_IsActive, UIM_MenuItem_FreqCount_Select, nullptr, nullptr}, &uir_Heap.MenuItem[0]},
    {203, {171, "OFF", 0, 5, 0, UIMS_Always, UIM_MenuItem_DemodOff_IsActive, UIM_MenuItem_DemodOff_Select, nullptr, nullptr}, &uir_Heap.MenuItem[5]},
    {204, {171, "AM", 0, 4, 0, UIMS_Always, UIM_MenuItem_DemodAm_IsActive, UIM_MenuItem_DemodAm_Select, nullptr, nullptr}, &uir_Heap.MenuItem[4]},
    {205, {171, "FM", 0, 3, 0, UIMS_Always, UIM_MenuItem_DemodFm_IsActive, UIM_MenuItem_DemodFm_Select, nullptr, nullptr}, &uir_Heap.MenuItem[3]},
    {206, {171, "VOLUME...", 147, 0, 0, UIMS_Always, UIMS_Never, nullptr, nullptr, nullptr}, &uir_Heap.MenuItem[0]},
    {207, {171, "TIME...", 146, 1, 0, UIM_MenuItem_DemodTime_IsEnabled, UIMS_Never, nullptr, nullptr, nullptr}, &uir_Heap.MenuItem[1]},
    {208, {175, "FREE RUN", 0, 5, 0, UIMS_Always, UIM_MenuItem_FreeRun_IsActive, UIM_MenuItem_FreeRun_Select, nullptr, nullptr}, &uir_Heap.MenuItem[5]},
    {209, {175, "VIDEO...", 151, 4, 0, UIM_MenuItem_Video_IsEnabled, UIM_MenuItem_Video_IsActive, UIM_MenuItem_Video_Select, UIM_MenuItem_Video_GetNotfReq, nullptr}, &uir_Heap.MenuItem[4]},
    {210, {175, "EXTERN \xA4", 0, 3, 0, UIM_MenuItem_Extern_IsEnabled, UIM_MenuItem_ExternRising_IsActive, UIM_MenuItem_ExternRising_Select, nullptr, nullptr}, &uir_Heap.MenuItem[3]},
    {211, {175, "EXTERN \xA5", 0, 2, 0, UIM_MenuItem_Extern_IsEnabled, UIM_MenuItem_ExternFalling_IsActive, UIM_MenuItem_ExternFalling_Select, nullptr, nullptr}, &uir_Heap.MenuItem[2]},
    {212, {172, "CLEAR/WRITE", 0, 2, 0, UIMS_Always, UIM_MenuItem_ClearWrite_IsActive, UIM_MenuItem_ClearWrite_Select, nullptr, nullptr}, &uir_Heap.MenuItem[2]},
    {213, {172, "AVERAGE", 0, 1, 0, UIMS_Always, UIM_MenuItem_Average_IsActive, UIM_MenuItem_Average_Select, nullptr, nullptr}, &uir_Heap.MenuItem[1]},
    {214, {172, "MAX HOLD", 0, 0, 0, UIMS_Always, UIM_MenuItem_MaxHold_IsActive, UIM_MenuItem_MaxHold_Select, nullptr, nullptr}, &uir_Heap.MenuItem[0]},
    {215, {173, "AUTO PEAK", 0, 3, 0, UIM_MenuItem_AutoPeak_IsEnabled, UIM_MenuItem_AutoPeak_IsActive, UIM_MenuItem_AutoPeak_Select, nullptr, nullptr}, &uir_Heap.MenuItem[3]},
    {216, {173, "MAX PEAK", 0, 2, 0, UIMS_Always, UIM_MenuItem_MaxPeak_IsActive, UIM_MenuItem_MaxPeak_Select, nullptr, nullptr}, &uir_Heap.MenuItem[2]},
    {217, {173, "SAMPLE", 0, 1, 0, UIMS_Always, UIM_MenuItem_Sample_IsActive, UIM_MenuItem_Sample_Select, nullptr, nullptr}, &uir_Heap.MenuItem[1]},
    {218, {173, "RMS", 0, 0, 0, UIMS_Always, UIM_MenuItem_Rms_IsActive, UIM_MenuItem_Rms_Select, nullptr, nullptr}, &uir_Heap.MenuItem[0]},
    {219, {174, "DATE...", 474, 6, 0, UIMS_Always, UIMS_Never, nullptr, nullptr, nullptr}, &uir_Heap.MenuItem[6]},
    {220, {174, "TIME...", 475, 5, 0, UIMS_Always, UIMS_Never, nullptr, nullptr, nullptr}, &uir_Heap.MenuItem[5]},
    {221, {174, "PRINTER BAUD...", 176, 4, 0, UIM_MenuItem_PrinterIdle_IsEnabled, UIMS_Never, nullptr, UIM_MenuItem_PrinterState_GetNotfReq, nullptr}, &uir_Heap.MenuItem[4]},
    {222, {174, "PRINTER TYPE...", 177, 3, 0, UIM_MenuItem_PrinterIdle_IsEnabled, UIMS_Never, nullptr, UIM_MenuItem_PrinterState_GetNotfReq, nullptr}, &uir_Heap.MenuItem[3]},
    {223, {174, "FACTORY", 0, 0, 0, UIMS_Always, UIMS_Never, UIM_MenuItem_Factory_Select, nullptr, nullptr}, &uir_Heap.MenuItem[0]},
    {224, {176, "1200 Baud", 0, 6, 0, UIMS_Always, UIM_MenuItem_Baud1200_IsActive, UIM_MenuItem_Baud1200_Select, nullptr, nullptr}, &uir_Heap.MenuItem[6]},
    {225, {176, "2400 Baud", 0, 5, 0, UIMS_Always, UIM_MenuItem_Baud2400_IsActive, UIM_MenuItem_Baud2400_Select, nullptr, nullptr}, &uir_Heap.MenuItem[5]},
    {226, {176, "9600 Baud", 0, 4, 0, UIMS_Always, UIM_MenuItem_Baud9600_IsActive, UIM_MenuItem_Baud9600_Select, nullptr, nullptr}, &uir_Heap.MenuItem[4]},
    {227, {176, "19200 Baud", 0, 3, 0, UIMS_Always, UIM_MenuItem_Baud19200_IsActive, UIM_MenuItem_Baud19200_Select, nullptr, nullptr}, &uir_Heap.MenuItem[3]},
    {228, {176, "38400 Baud", 0, 2, 0, UIMS_Always, UIM_MenuItem_Baud38400_IsActive, UIM_MenuItem_Baud38400_Select, nullptr, nullptr}, &uir_Heap.MenuItem[2]},
    {229, {177, "DESKJET", 0, 3, 0, UIMS_Always, UIM_MenuItem_DeskJet_IsActive, UIM_MenuItem_DeskJet_Select, nullptr, nullptr}, &uir_Heap.MenuItem[3]},
    {230, {177, "LASERJET", 0, 2, 0, UIMS_Always, UIM_MenuItem_LaserJet_IsActive, UIM_MenuItem_LaserJet_Select, nullptr, nullptr}, &uir_Heap.MenuItem[2]},
    {231, {177, "EPSON FX", 0, 1, 0, UIMS_Always, UIM_MenuItem_EpsonFx_IsActive, UIM_MenuItem_EpsonFx_Select, nullptr, nullptr}, &uir_Heap.MenuItem[1]},
    {232, {177, "POSTSCRIPT", 0, 0, 0, UIMS_Always, UIM_MenuItem_PostScript_IsActive, UIM_MenuItem_PostScript_Select, nullptr, nullptr}, &uir_Heap.MenuItem[0]},
    {233, {169, "NEXT PEAK", 0, 2, 0, UIM_MenuItem_NextPeak_IsEnabled, UIM_MenuItem_NextPeak_IsActive, UIM_MenuItem_NextPeak_Select, UIM_MenuItem_NextPeak_GetNotfReq, nullptr}, &uir_Heap.MenuItem[2]},
    {234, {169, "CENTER=MRK FREQ", 0, 1, 0, UIM_MenuItem_CenterToMarker_IsEnabled, UIMS_Never, UIM_MenuItem_CenterToMarker_Select, UIM_MenuItem_CenterToMarker_GetNotfReq, nullptr}, &uir_Heap.MenuItem[1]},
    {235, {169, "REF LVL=MRK LVL", 0, 0, 0, UIM_MenuItem_RefToMarker_IsEnabled, UIMS_Never, UIM_MenuItem_RefToMarker_Select, UIM_MenuItem_RefToMarker_GetNotfReq, nullptr}, &uir_Heap.MenuItem[0]},
    {236, {174, "PINCODE...", 178, 2, 0, UIMS_Always, UIMS_Never, nullptr, nullptr, nullptr}, &uir_Heap.MenuItem[2]},
    {237, {175, "DELAY...", 152, 0, 0, UIM_MenuItem_Delay_IsEnabled, UIMS_Never, nullptr, UIM_MenuItem_Delay_GetNotfReq, nullptr}, &uir_Heap.MenuItem[0]},
    {238, {176, "57600 Baud", 0, 1, 0, UIMS_Always, UIM_MenuItem_Baud57600_IsActive, UIM_MenuItem_Baud57600_Select, nullptr, nullptr}, &uir_Heap.MenuItem[1]},
    {239, {178, "PINCODE OFF", 0, 3, 0, UIMS_Always, UIM_MenuItem_PincodeOff_IsActive, UIM_MenuItem_PincodeOff_Select, nullptr, nullptr}, &uir_Heap.MenuItem[3]},
    {240, {178, "PINCODE ON", 0, 2, 0, UIMS_Always, UIM_MenuItem_PincodeOn_IsActive, UIM_MenuItem_PincodeOn_Select, nullptr, nullptr}, &uir_Heap.MenuItem[2]},
    {241, {178, "NEW PINCODE...", 469, 0, 0, UIMS_Always, UIMS_Never, nullptr, nullptr, nullptr}, &uir_Heap.MenuItem[0]},
    {242, {179, "CONTRAST...", 153, 1, 0, UIMS_Always, UIMS_Never, nullptr, nullptr, nullptr}, &uir_Heap.MenuItem[1]},
    {243, {179, "LIGHT...", 180, 0, 0, UIMS_Always, UIMS_Never, nullptr, nullptr, nullptr}, &uir_Heap.MenuItem[0]},
    {244, {180, "HIGH", 0, 2, 0, UIMS_Always, UIM_MenuItem_LightHigh_IsActive, UIM_MenuItem_LightHigh_Select, nullptr, nullptr}, &uir_Heap.MenuItem[2]},
    {245, {180, "NORMAL", 0, 1, 0, UIMS_Always, UIM_MenuItem_LightNormal_IsActive, UIM_MenuItem_LightNormal_Select, nullptr, nullptr}, &uir_Heap.MenuItem[1]},
    {246, {180, "LOW", 0, 0, 0, UIMS_Always, UIM_MenuItem_LightLow_IsActive, UIM_MenuItem_LightLow_Select, nullptr, nullptr}, &uir_Heap.MenuItem[0]},
    {247, {181, "5 min.", 0, 2, 0, UIMS_Always, UIM_MenuItem_PowerDown5_IsActive, UIM_MenuItem_PowerDown5_Select, nullptr, nullptr}, &uir_Heap.MenuItem[2]},
    {248, {181, "30 min.", 0, 1, 0, UIMS_Always, UIM_MenuItem_PowerDown30_IsActive, UIM_MenuItem_PowerDown30_Select, nullptr, nullptr}, &uir_Heap.MenuItem[1]},
    {249, {181, "DISABLE", 0, 0, 0, UIMS_Always, UIM_MenuItem_PowerDownDisable_IsActive, UIM_MenuItem_PowerDownDisable_Select, nullptr, nullptr}, &uir_Heap.MenuItem[0]},
    {250, {182, "LANGUAGE...", 185, 1, 0, UIMS_Always, UIMS_Never, nullptr, nullptr, nullptr}, &uir_Heap.MenuItem[1]},
    {251, {182, "DATE FORMAT...", 183, 0, 0, UIMS_Always, UIMS_Never, nullptr, nullptr, nullptr}, &uir_Heap.MenuItem[0]},
    {252, {185, "ENGLISH", 0, 8, 0, UIMS_Always, UIM_MenuItem_English_IsActive, UIM_MenuItem_English_Select, nullptr, nullptr}, &uir_Heap.MenuItem[8]},
    {253, {185, "FRENCH", 0, 7, 0, UIMS_Always, UIM_MenuItem_French_IsActive, UIM_MenuItem_French_Select, nullptr, UIM_MenuItem_French_IsVisible}, &uir_Heap.MenuItem[7]},
    {254, {185, "GERMAN", 0, 6, 0, UIMS_Always, UIM_MenuItem_German_IsActive, UIM_MenuItem_German_Select, nullptr, UIM_MenuItem_German_IsVisible}, &uir_Heap.MenuItem[6]},
    {255, {183, "dd/mm/yyyy", 0, 1, 0, UIMS_Always, UIM_MenuItem_DayMonthYear_IsActive, UIM_MenuItem_DayMonthYear_Select, nullptr, nullptr}, &uir_Heap.MenuItem[1]},
    {256, {183, "mm/dd/yyyy", 0, 0, 0, UIMS_Always, UIM_MenuItem_MonthDayYear_IsActive, UIM_MenuItem_MonthDayYear_Select, nullptr, nullptr}, &uir_Heap.MenuItem[0]},
    {257, {165, "0.1 x RBW", 0, 3, 0, UIMS_Always, UIM_MenuItem_StepAuto_IsActive, UIM_MenuItem_StepAuto_Select, UIM_Menu_StepSize_GetNotfReq, UIM_MenuItem_StepRbw_IsVisible}, &uir_Heap.MenuItem[3]},
    {258, {165, "= CENTER", 0, 1, 0, UIMS_Always, UIMS_Never, UIM_MenuItem_StepCenter_Select, nullptr, nullptr}, &uir_Heap.MenuItem[1]},
    {259, {165, "MANUAL...", 138, 0, 0, UIMS_Always, UIM_MenuItem_StepManual_IsActive, UIM_MenuItem_StepManual_Select, nullptr, nullptr}, &uir_Heap.MenuItem[0]},
    {260, {161, "ANALYZER", 0, 5, 0, UIMS_Always, UIM_MenuItem_Analyzer_IsActive, UIM_MenuItem_Analyzer_Select, nullptr, nullptr}, &uir_Heap.MenuItem[5]},
    {261, {161, "TRACKING GEN", 0, 4, 0, UIMS_Always, UIM_MenuItem_TrackingGen_IsActive, UIM_MenuItem_TrackingGen_Select, nullptr, UIM_MenuItem_TrackingGen_IsVisible}, &uir_Heap.MenuItem[4]},
    {262, {176, "115200 Baud", 0, 0, 0, UIMS_Always, UIM_MenuItem_Baud115200_IsActive, UIM_MenuItem_Baud115200_Select, nullptr, nullptr}, &uir_Heap.MenuItem[0]},
    {263, {162, "USER", 0, 3, 0, UIM_MenuItem_Standard_IsEnabled, UIM_MenuItem_ChpUser_IsActive, UIM_MenuItem_ChpUser_Select, UIM_MenuItem_Standard_GetNotfReq, nullptr}, &uir_Heap.MenuItem[3]},
    {264, {162, "3GPP WCDMA", 0, 2, 0, UIM_MenuItem_Standard_IsEnabled, UIM_MenuItem_ChpWcdma_IsActive, UIM_MenuItem_ChpWcdma_Select, UIM_MenuItem_Standard_GetNotfReq, nullptr}, &uir_Heap.MenuItem[2]},
    {265, {162, "cdmaOne", 0, 1, 0, UIM_MenuItem_Standard_IsEnabled, UIM_MenuItem_ChpCdmaOne_IsActive, UIM_MenuItem_ChpCdmaOne_Select, UIM_MenuItem_Standard_GetNotfReq, nullptr}, &uir_Heap.MenuItem[1]},
    {266, {162, "cdma2000 1x", 0, 0, 0, UIM_MenuItem_Standard_IsEnabled, UIM_MenuItem_ChpCdma2000_IsActive, UIM_MenuItem_ChpCdma2000_Select, UIM_MenuItem_Standard_GetNotfReq, nullptr}, &uir_Heap.MenuItem[0]},
    {267, {163, "dBm", 0, 2, 0, UIMS_Always, UIM_MenuItem_PowerDbm_IsActive, UIM_MenuItem_PowerDbm_Select, nullptr, nullptr}, &uir_Heap.MenuItem[2]},
    {268, {163, "W", 0, 1, 0, UIMS_Always, UIM_MenuItem_PowerWatt_IsActive, UIM_MenuItem_PowerWatt_Select, nullptr, nullptr}, &uir_Heap.MenuItem[1]},
    {269, {163, "dB REL...", 160, 0, 0, UIMS_Always, UIM_MenuItem_PowerDbRel_IsActive, UIM_MenuItem_PowerDbRel_Select, nullptr, nullptr}, &uir_Heap.MenuItem[0]},
    {270, {164, "SHORT", 0, 2, 0, UIMS_Always, UIM_MenuItem_PowerTimeShort_IsActive, UIM_MenuItem_PowerTimeShort_Select, nullptr, nullptr}, &uir_Heap.MenuItem[2]},
    {271, {164, "NORMAL", 0, 1, 0, UIMS_Always, UIM_MenuItem_PowerTimeNormal_IsActive, UIM_MenuItem_PowerTimeNormal_Select, nullptr, nullptr}, &uir_Heap.MenuItem[1]},
    {272, {164, "LONG", 0, 0, 0, UIMS_Always, UIM_MenuItem_PowerTimeLong_IsActive, UIM_MenuItem_PowerTimeLong_Select, nullptr, nullptr}, &uir_Heap.MenuItem[0]},
    {273, {184, "USER", 0, 1, 0, UIM_MenuItem_Standard_IsEnabled, UIM_MenuItem_TdmaUser_IsActive, UIM_MenuItem_TdmaUser_Select, UIM_MenuItem_Standard_GetNotfReq, nullptr}, &uir_Heap.MenuItem[1]},
    {274, {184, "GSM / EDGE", 0, 0, 0, UIM_MenuItem_Standard_IsEnabled, UIM_MenuItem_TdmaGsm_IsActive, UIM_MenuItem_TdmaGsm_Select, UIM_MenuItem_Standard_GetNotfReq, nullptr}, &uir_Heap.MenuItem[0]},
    {275, {185, "SPANISH", 0, 5, 0, UIMS_Always, UIM_MenuItem_Spanish_IsActive, UIM_MenuItem_Spanish_Select, nullptr, UIM_MenuItem_Spanish_IsVisible}, &uir_Heap.MenuItem[5]},
    {276, {185, "PORTUGUESE", 0, 3, 0, UIMS_Always, UIM_MenuItem_Portuguese_IsActive, UIM_MenuItem_Portuguese_Select, nullptr, UIM_MenuItem_Portuguese_IsVisible}, &uir_Heap.MenuItem[3]},
    {277, {185, "CHINESE", 0, 1, 0, UIMS_Always, UIM_MenuItem_Chinese_IsActive, UIM_MenuItem_Chinese_Select, nullptr, UIM_MenuItem_Chinese_IsVisible}, &uir_Heap.MenuItem[1]},
    {278, {185, "KOREAN", 0, 0, 0, UIMS_Always, UIM_MenuItem_Korean_IsActive, UIM_MenuItem_Korean_Select, nullptr, UIM_MenuItem_Korean_IsVisible}, &uir_Heap.MenuItem[0]},
    {279, {185, "JAPANESE", 0, 2, 0, UIMS_Always, UIM_MenuItem_Japanese_IsActive, UIM_MenuItem_Japanese_Select, nullptr, UIM_MenuItem_Japanese_IsVisible}, &uir_Heap.MenuItem[2]},
    {280, {161, "TDMA POWER", 0, 1, 0, UIMS_Always, UIM_MenuItem_TdmaPower_IsActive, UIM_MenuItem_TdmaPower_Select, nullptr, nullptr}, &uir_Heap.MenuItem[1]},
    {281, {161, "CHANNEL POWER", 0, 2, 0, UIMS_Always, UIM_MenuItem_ChannelPower_IsActive, UIM_MenuItem_ChannelPower_Select, nullptr, nullptr}, &uir_Heap.MenuItem[2]},
    {283, {174, "", 0, 1, 1, nullptr, nullptr, nullptr, nullptr, nullptr}, &uir_Heap.MenuItem[1]},
    {284, {161, "POWER SENSOR", 0, 3, 0, UIMS_Always, UIM_MenuItem_PowerSensor_IsActive, UIM_MenuItem_PowerSensor_Select, nullptr, nullptr}, &uir_Heap.MenuItem[3]},
    {285, {161, "DISTANCE TO FAULT", 0, 0, 0, UIMS_Always, UIM_MenuItem_DistanceToFault_IsActive, UIM_MenuItem_DistanceToFault_Select, nullptr, nullptr}, &uir_Heap.MenuItem[0]},
    {286, {175, "", 0, 1, 1, nullptr, nullptr, nullptr, nullptr, nullptr}, &uir_Heap.MenuItem[1]},
    {287, {171, "", 0, 2, 1, nullptr, nullptr, nullptr, nullptr, nullptr}, &uir_Heap.MenuItem[2]},
    {288, {178, "", 0, 1, 1, nullptr, nullptr, nullptr, nullptr, nullptr}, &uir_Heap.MenuItem[1]},
    {289, {166, "VSWR 1-6", 0, 1, 0, UIM_MenuItem_RangeVswr_IsEnabled, UIM_MenuItem_RangeVswr6_IsActive, UIM_MenuItem_RangeVswr6_Select, UIM_MenuItem_RangeVswr_GetNotfReq, UIM_MenuItem_RangeVswr_IsVisible}, &uir_Heap.MenuItem[1]},
    {290, {166, "VSWR 1-2", 0, 0, 0, UIM_MenuItem_RangeVswr_IsEnabled, UIM_MenuItem_RangeVswr2_IsActive, UIM_MenuItem_RangeVswr2_Select, UIM_MenuItem_RangeVswr_GetNotfReq, UIM_MenuItem_RangeVswr_IsVisible}, &uir_Heap.MenuItem[0]},
    {291, {186, "DISTANCE TO FAULT", 0, 2, 0, UIM_MenuItem_Standard_IsEnabled, UIM_MenuItem_DtfDistance_IsActive, UIM_MenuItem_DtfDistance_Select, nullptr, nullptr}, &uir_Heap.MenuItem[2]},
    {292, {186, "REFLECTION", 0, 1, 0, UIM_MenuItem_DtfReflection_IsEnabled, UIM_MenuItem_DtfReflection_IsActive, UIM_MenuItem_DtfReflection_Select, UIM_MenuItem_DtfReflection_GetNotfReq, nullptr}, &uir_Heap.MenuItem[1]},
    {293, {186, "SPECTRUM", 0, 0, 0, UIM_MenuItem_Standard_IsEnabled, UIM_MenuItem_DtfSpectrum_IsActive, UIM_MenuItem_DtfSpectrum_Select, nullptr, nullptr}, &uir_Heap.MenuItem[0]},
    {294, {185, "ITALIAN", 0, 4, 0, UIMS_Always, UIM_MenuItem_Italian_IsActive, UIM_MenuItem_Italian_Select, nullptr, UIM_MenuItem_Italian_IsVisible}, &uir_Heap.MenuItem[4]},
}};
