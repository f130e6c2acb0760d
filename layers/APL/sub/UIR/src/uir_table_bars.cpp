// uir_table_bars.cpp - the soft-key bars and their buttons.
//
// Rows of the UI object table: data only, one row per line in handle order.
// A row is {handle, constant record, variable record}; its callbacks are
// the screen modules' own.
#include "uir_table_local.h"
#include "uims_mea.h"
#include "uims_measure.h"
#include "uims_mrk.h"
#include "uims_pws.h"
#include "uims_tgc.h"
#include "uims_setup_gen.h"
#include "uims_sta.h"

namespace {

// Two constant tables describe the soft-key bars and their buttons, and the handle lists that open
// the file tie them together. A bar row points at its list and states the list's length; each
// button row names its bar again as its parent, so moving a button means editing both sides.
// Variable state is not per row: every bar uses the one uir_Heap.ButtonBar, and a button uses the
// uir_Heap.Button slot one below its soft key number, so KEY_F3 goes with Button[2]. State written
// for one bar's button therefore overwrites that of any other bar's button on the same key.
constexpr UIR_HANDLE kBar34[] = {55, 56, 57, 58};
// The length is written by hand as the third value of the bar row, 4 here, and nothing derives it
// from the array. Adding a handle without raising that number leaves the new one outside the
// count; removing one without lowering it makes the count reach past the end of the array.
constexpr UIR_HANDLE kBar35[] = {59, 60, 61, 62};
// Button 63 has two empty labels in its row and takes both texts from its GetLabel callbacks,
// while the other four use fixed text. All five name an entry object and none has a press handler.
// 63, 64 and 67 share one enable callback, so a change made for one of them reaches all three.
constexpr UIR_HANDLE kBar36[] = {63, 64, 65, 66, 67};
// Markers 68 and 69 have empty fixed labels and supply their text through callbacks, and each
// brings its own key handler in the last field of its row. None of the five has a press handler;
// each names an entry object instead, 144 and 145 for the markers and 169 to 171 for the rest.
constexpr UIR_HANDLE kBar37[] = {68, 69, 70, 71, 72};
// A bar with one button still gets an array, so that its row has the same form as the others, with
// a count of 1. Button 100 is numbered apart from the neighbouring bars' buttons, and its row
// stands at index 100 - 55 = 45 of the button table, far from where this bar's place would
// suggest.
constexpr UIR_HANDLE kBar38[] = {100};
// The order follows the soft keys, not the handles: 73 is on F1, 75 on F2, 74 on F3 and 76 on F4.
// This puts manual and auto side by side for each bandwidth, whereas the handles number the two
// manual buttons first. Sorting the list by handle would break its match with the keys in the
// button rows.
constexpr UIR_HANDLE kBar39[] = {73, 75, 74, 76};
// The sweep time pair 79 and 80 holds F1 and F2, so it comes before the sweep mode pair 77 and 78
// on F3 and F4. The variable records follow the key as well: 79 uses Button[0] and 77 uses
// Button[2], although 77 is the lower handle.
constexpr UIR_HANDLE kBar40[] = {79, 80, 77, 78, 81};
// Buttons 82, 83 and 85 share one enable callback, while 84 has its own along with an active state
// callback. The four fill F1 to F4, so this bar leaves Button[4] alone. A fifth button would need
// KEY_F5 and that slot, plus a count of 5 in the bar row.
constexpr UIR_HANDLE kBar41[] = {82, 83, 84, 85};
// The first four buttons have null in every callback field and rely on their entry objects 174,
// 179, 181 and 182. Button 90 is the opposite case: its entry object is 0, and it works through
// its enable, notification and press callbacks.
constexpr UIR_HANDLE kBar42[] = {86, 87, 88, 89, 90};
// Handle 136 sits in the middle because its row is assigned to F3, between 92 on F2 and 93 on F4.
// Its row is the last of the button table, since rows there stay in handle order; the list is what
// gives the button its place in the bar.
constexpr UIR_HANDLE kBar43[] = {91, 92, 136, 93, 94};
// A position in the list is not a key number. The two entries here are on F3 and F5, so element 1
// belongs to KEY_F5 and Button[4], not to F2 and Button[1]. Code that needs the key has to take it
// from the button row.
constexpr UIR_HANDLE kBar44[] = {95, 96};
// The keys start at F3 here: 98 is on F3, 97 on F4 and 99 on F5, which is why the first two
// handles are swapped. The bar shares its default button callback with bar 50, so that function
// has to give a valid answer for either list.
constexpr UIR_HANDLE kBar45[] = {98, 97, 99};
// Both buttons carry the same notification callback but separate active state callbacks, so one
// notification request covers the pair while each reports its own state. Neither has an enable
// callback or an entry object; all their work starts in the press handlers.
constexpr UIR_HANDLE kBar46[] = {101, 102};
// F3 has no button in this bar, so the third element, 105, is on F4 and uses Button[3]. The bar
// shares its default button and open callbacks with bar 49, which does fill F3; a change to either
// function must hold for a list of four and a list of five.
constexpr UIR_HANDLE kBar47[] = {103, 104, 105, 106};
// Three ways of reacting to a press meet in this bar. 107, 108 and 111 only name an entry object,
// 109 only has a press handler, and 110 has both, entry object 159 and its own handler. None of
// the five has an enable callback.
constexpr UIR_HANDLE kBar48[] = {107, 108, 109, 110, 111};
// Button 135 repeats button 79 of the sweep bar, with the same labels, entry object 150 and
// callbacks. It needs a row of its own because a row holds a single parent and a single key: 79 is
// under bar 40 on F1, 135 under bar 49 on F3. A change to one that should hold for both must be
// made twice.
constexpr UIR_HANDLE kBar49[] = {112, 113, 135, 114, 115};
// This is the counterpart of bar 45 with its own handles: 120 matches 98 on F3 and 119 matches 97
// on F4, with the same callbacks. Only the F5 button differs, as 121 prints through another press
// handler and has another label. Keep the first two rows in step with their partners.
constexpr UIR_HANDLE kBar50[] = {120, 119, 121};
// Button 126 is the one row of the table with both a press handler and a key handler, so both must
// be considered when its behaviour changes. It shares its enable and notification callbacks with
// 122 and 123, which means these three change their enabled state by the same test.
constexpr UIR_HANDLE kBar51[] = {122, 123, 124, 125, 126};
// This is the only bar whose row fills the last callback field, with a close function. Its keys
// have a gap: 116 is on F1, 117 on F4 and 118 on F5, so the slots in use are Button[0], Button[3]
// and Button[4].
constexpr UIR_HANDLE kBar52[] = {116, 117, 118};
// 127, 128 and 130 share one enable and one notification callback, so they are enabled or disabled
// by the same test. 129, the exit, has no enable callback and does not depend on that test, and
// 131 uses the printer callbacks found on other print buttons.
constexpr UIR_HANDLE kBar53[] = {127, 128, 129, 130, 131};
// The three buttons are on F1, F3 and F5. Bars end at handle 54 because 55 is already the first
// button, so a further bar cannot simply take the next number. The table sizes 21 and 82 are
// written by hand too: a surplus row fails to compile, but a size larger than the number of rows
// compiles and leaves value-initialised rows at the end, with no handle or callbacks set.
constexpr UIR_HANDLE kBar54[] = {132, 133, 134};

}  // namespace

// Every bar: layer 5, priority 0.
const std::array<uir_ROW<UIR_BUTTON_BAR_RES>, 21> uir_ButtonBarRows = {{
    {34, {18, kBar34, 4, 5, 0, UIM_ButtonBar_Freq_GetDefaultButton, UIM_ButtonBar_Freq_Open, nullptr}, &uir_Heap.ButtonBar},  // FREQ
    {35, {18, kBar35, 4, 5, 0, UIM_ButtonBar_Span_GetDefaultButton, UIM_ButtonBar_Span_Open, nullptr}, &uir_Heap.ButtonBar},  // SPAN
    {36, {18, kBar36, 5, 5, 0, UIM_ButtonBar_Ampt_GetDefaultButton, nullptr, nullptr}, &uir_Heap.ButtonBar},  // AMPT
    {37, {18, kBar37, 5, 5, 0, UIM_ButtonBar_Marker_GetDefaultButton, nullptr, nullptr}, &uir_Heap.ButtonBar},  // MKR
    {38, {18, kBar38, 1, 5, 0, UIM_ButtonBar_Meas_GetDefaultButton, nullptr, nullptr}, &uir_Heap.ButtonBar},  // MEAS
    {39, {18, kBar39, 4, 5, 0, UIM_ButtonBar_Bw_GetDefaultButton, nullptr, nullptr}, &uir_Heap.ButtonBar},  // BW
    {40, {18, kBar40, 5, 5, 0, UIM_ButtonBar_Sweep_GetDefaultButton, nullptr, nullptr}, &uir_Heap.ButtonBar},  // SWEEP
    {41, {18, kBar41, 4, 5, 0, UIM_ButtonBar_Trace_GetDefaultButton, nullptr, nullptr}, &uir_Heap.ButtonBar},  // TRACE
    {42, {18, kBar42, 5, 5, 0, UIM_ButtonBar_Setup_GetDefaultButton, nullptr, nullptr}, &uir_Heap.ButtonBar},  // SETUP
    {43, {18, kBar43, 5, 5, 0, UIM_ButtonBar_Save_GetDefaultButton, UIM_ButtonBar_Save_Open, nullptr}, &uir_Heap.ButtonBar},  // SAVE
    {44, {18, kBar44, 2, 5, 0, uims_StaGetDefaultButton, nullptr, nullptr}, &uir_Heap.ButtonBar},  // STATUS
    {45, {18, kBar45, 3, 5, 0, UIM_ButtonBar_Recall_GetDefaultButton, nullptr, nullptr}, &uir_Heap.ButtonBar},  // recall
    {46, {18, kBar46, 2, 5, 0, UIM_ButtonBar_TrackingGen_GetDefaultButton, nullptr, nullptr}, &uir_Heap.ButtonBar},  // tracking generator
    {47, {18, kBar47, 4, 5, 0, UIM_ButtonBar_Power_GetDefaultButton, UIM_ButtonBar_Power_Open, nullptr}, &uir_Heap.ButtonBar},  // channel power
    {48, {18, kBar48, 5, 5, 0, UIM_ButtonBar_PowerSensor_GetDefaultButton, nullptr, nullptr}, &uir_Heap.ButtonBar},  // power sensor
    {49, {18, kBar49, 5, 5, 0, UIM_ButtonBar_Power_GetDefaultButton, UIM_ButtonBar_Power_Open, nullptr}, &uir_Heap.ButtonBar},  // TDMA power
    {50, {18, kBar50, 3, 5, 0, UIM_ButtonBar_Recall_GetDefaultButton, nullptr, nullptr}, &uir_Heap.ButtonBar},  // status of a recalled dataset
    {51, {18, kBar51, 5, 5, 0, UIM_ButtonBar_Dtf_GetDefaultButton, UIM_ButtonBar_Dtf_Open, nullptr}, &uir_Heap.ButtonBar},  // distance to fault
    {52, {18, kBar52, 3, 5, 0, UIM_ButtonBar_DtfList_GetDefaultButton, nullptr, UIM_ButtonBar_DtfList_Close}, &uir_Heap.ButtonBar},  // distance-to-fault list
    {53, {18, kBar53, 5, 5, 0, UIM_ButtonBar_DatasetList_GetDefaultButton, nullptr, nullptr}, &uir_Heap.ButtonBar},  // dataset list
    {54, {18, kBar54, 3, 5, 0, UIM_ButtonBar_CableList_GetDefaultButton, nullptr, nullptr}, &uir_Heap.ButtonBar},  // cable list
}};

// {hParent, Label1, Label2, SoftKey, ButtonType, hEntryObject, psfIsEnabled,
//  psfIsActive, psfGetLabel1, psfGetLabel2, psfGetNotfReq, psfPress, psfHandleKey};
// the buttons of one soft key share a variable record.
const std::array<uir_ROW<UIR_BUTTON_RES>, 82> uir_ButtonRows = {{
    {55, {34, "CENTER", "FREQ", KEY_F1, 0, 137, UIM_Button_CenterFreq_IsEnabled, nullptr, nullptr, nullptr, nullptr, UIM_Button_CenterFreq_Press, nullptr}, &uir_Heap.Button[0]},
    {56, {34, "CF", "STEPSIZE", KEY_F2, 0, 165, UIM_Button_CenterFreq_IsEnabled, nullptr, nullptr, nullptr, nullptr, UIM_Button_CenterFreq_Press, nullptr}, &uir_Heap.Button[1]},
    {57, {34, "START", "FREQ", KEY_F3, 0, 139, UIM_Button_StartFreq_IsEnabled, nullptr, nullptr, nullptr, UIM_Button_StartFreq_GetNotfReq, UIM_Button_StartFreq_Press, nullptr}, &uir_Heap.Button[2]},
    {58, {34, "STOP", "FREQ", KEY_F4, 0, 140, UIM_Button_StartFreq_IsEnabled, nullptr, nullptr, nullptr, UIM_Button_StartFreq_GetNotfReq, UIM_Button_StartFreq_Press, nullptr}, &uir_Heap.Button[3]},
    {59, {35, "MANUAL", "SPAN", KEY_F1, 0, 141, UIM_Button_ManualSpan_IsEnabled, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}, &uir_Heap.Button[0]},
    {60, {35, "FULL", "SPAN", KEY_F2, 1, 0, UIM_Button_ManualSpan_IsEnabled, UIM_Button_FullSpan_IsActive, nullptr, nullptr, UIM_Button_Span_GetNotfReq, UIM_Button_FullSpan_Press, nullptr}, &uir_Heap.Button[1]},
    {61, {35, "ZERO", "SPAN", KEY_F3, 1, 0, UIM_Button_ZeroSpan_IsEnabled, UIM_Button_ZeroSpan_IsActive, nullptr, nullptr, UIM_Button_Span_GetNotfReq, UIM_Button_ZeroSpan_Press, nullptr}, &uir_Heap.Button[2]},
    {62, {35, "LAST", "SPAN", KEY_F4, 2, 0, UIM_Button_ZeroSpan_IsEnabled, nullptr, nullptr, nullptr, nullptr, UIM_Button_LastSpan_Press, nullptr}, &uir_Heap.Button[3]},
    {63, {36, "", "", KEY_F1, 0, 142, UIM_Button_RefLevel_IsEnabled, nullptr, UIM_Button_RefLevel_GetLabel1, UIM_Button_RefLevel_GetLabel2, UIM_Button_RefLevel_GetNotfReq, nullptr, nullptr}, &uir_Heap.Button[0]},
    {64, {36, "RANGE", "", KEY_F2, 0, 166, UIM_Button_RefLevel_IsEnabled, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}, &uir_Heap.Button[1]},
    {65, {36, "UNIT", "", KEY_F3, 0, 167, UIM_Button_Unit_IsEnabled, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}, &uir_Heap.Button[2]},
    {66, {36, "REF", "OFFSET", KEY_F4, 0, 143, nullptr, UIM_Button_RefOffset_IsActive, nullptr, nullptr, UIM_Button_RefOffset_GetNotfReq, nullptr, nullptr}, &uir_Heap.Button[3]},
    {67, {36, "RF", "INPUT", KEY_F5, 0, 168, UIM_Button_RefLevel_IsEnabled, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}, &uir_Heap.Button[4]},
    {68, {37, "", "", KEY_F1, 0, 144, UIM_Button_Marker1_IsEnabled, UIM_Button_Marker1_IsActive, UIM_Button_Marker1_GetLabel1, UIM_Button_Marker1_GetLabel2, UIM_Button_Marker1_GetNotfReq, nullptr, UIM_Button_Marker1_HandleKey}, &uir_Heap.Button[0]},
    {69, {37, "", "", KEY_F2, 0, 145, UIM_Button_Marker2_IsEnabled, UIM_Button_Marker2_IsActive, UIM_Button_Marker2_GetLabel1, UIM_Button_Marker2_GetLabel2, UIM_Button_Marker2_GetNotfReq, nullptr, UIM_Button_Marker2_HandleKey}, &uir_Heap.Button[1]},
    {70, {37, "SET", "MARKER", KEY_F3, 0, 169, UIM_Button_SetMarker_IsEnabled, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}, &uir_Heap.Button[2]},
    {71, {37, "MARKER", "MODE", KEY_F4, 0, 170, UIM_Button_MarkerMode_IsEnabled, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}, &uir_Heap.Button[3]},
    {72, {37, "MARKER", "DEMOD", KEY_F5, 0, 171, UIM_Button_MarkerDemod_IsEnabled, UIM_Button_MarkerDemod_IsActive, nullptr, nullptr, UIM_Button_MarkerDemod_GetNotfReq, nullptr, nullptr}, &uir_Heap.Button[4]},
    {73, {39, "MANUAL", "RES BW", KEY_F1, 0, 148, UIM_Button_Bw_IsEnabled, UIM_Button_ManualRbw_IsActive, nullptr, nullptr, UIM_Button_Rbw_GetNotfReq, UIM_Button_ManualRbw_Press, nullptr}, &uir_Heap.Button[0]},
    {74, {39, "MANUAL", "VIDEO BW", KEY_F3, 0, 149, UIM_Button_Bw_IsEnabled, UIM_Button_ManualVbw_IsActive, nullptr, nullptr, UIM_Button_Vbw_GetNotfReq, UIM_Button_ManualVbw_Press, nullptr}, &uir_Heap.Button[2]},
    {75, {39, "AUTO", "RES BW", KEY_F2, 1, 0, UIM_Button_AutoRbw_IsEnabled, UIM_Button_AutoRbw_IsActive, nullptr, nullptr, UIM_Button_Rbw_GetNotfReq, UIM_Button_AutoRbw_Press, nullptr}, &uir_Heap.Button[1]},
    {76, {39, "AUTO", "VIDEO BW", KEY_F4, 1, 0, UIM_Button_Bw_IsEnabled, UIM_Button_AutoVbw_IsActive, nullptr, nullptr, UIM_Button_Vbw_GetNotfReq, UIM_Button_AutoVbw_Press, nullptr}, &uir_Heap.Button[3]},
    {77, {40, "CONT", "SWEEP", KEY_F3, 1, 0, UIM_Button_Sweep_IsEnabled, UIM_Button_ContSweep_IsActive, nullptr, nullptr, UIM_Button_SweepMode_GetNotfReq, UIM_Button_ContSweep_Press, nullptr}, &uir_Heap.Button[2]},
    {78, {40, "SINGLE", "SWEEP", KEY_F4, 1, 0, UIM_Button_Sweep_IsEnabled, UIM_Button_SingleSweep_IsActive, nullptr, nullptr, UIM_Button_SweepMode_GetNotfReq, UIM_Button_SingleSweep_Press, nullptr}, &uir_Heap.Button[3]},
    {79, {40, "MANUAL", "SWPTIME", KEY_F1, 0, 150, UIM_Button_Sweep_IsEnabled, UIM_Button_ManualSweepTime_IsActive, nullptr, nullptr, UIM_Button_SweepTime_GetNotfReq, UIM_Button_ManualSweepTime_Press, nullptr}, &uir_Heap.Button[0]},
    {80, {40, "AUTO", "SWPTIME", KEY_F2, 1, 0, UIM_Button_AutoSweepTime_IsEnabled, UIM_Button_AutoSweepTime_IsActive, nullptr, nullptr, UIM_Button_SweepTime_GetNotfReq, UIM_Button_AutoSweepTime_Press, nullptr}, &uir_Heap.Button[1]},
    {81, {40, "TRIGGER", "", KEY_F5, 0, 175, UIM_Button_Sweep_IsEnabled, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}, &uir_Heap.Button[4]},
    {82, {41, "TRACE", "MODE", KEY_F1, 0, 172, UIM_Button_Trace_IsEnabled, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}, &uir_Heap.Button[0]},
    {83, {41, "TRACE->", "MEMORY", KEY_F2, 2, 0, UIM_Button_Trace_IsEnabled, nullptr, nullptr, nullptr, nullptr, UIM_Button_TraceToMemory_Press, nullptr}, &uir_Heap.Button[1]},
    {84, {41, "SHOW", "MEMORY", KEY_F3, 1, 0, UIM_Button_ShowMemory_IsEnabled, UIM_Button_ShowMemory_IsActive, nullptr, nullptr, UIM_Button_ShowMemory_GetNotfReq, UIM_Button_ShowMemory_Press, nullptr}, &uir_Heap.Button[2]},
    {85, {41, "DETECTOR", "", KEY_F4, 0, 173, UIM_Button_Trace_IsEnabled, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}, &uir_Heap.Button[3]},
    {86, {42, "GENERAL", "", KEY_F1, 0, 174, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}, &uir_Heap.Button[0]},
    {87, {42, "DISPLAY", "", KEY_F2, 0, 179, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}, &uir_Heap.Button[1]},
    {88, {42, "POWER", "DOWN", KEY_F3, 0, 181, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}, &uir_Heap.Button[2]},
    {89, {42, "LOCAL", "SETTINGS", KEY_F4, 0, 182, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}, &uir_Heap.Button[3]},
    {90, {42, "SETUP->", "PRINTER", KEY_F5, 2, 0, UIM_Button_SetupPrinter_IsEnabled, nullptr, nullptr, nullptr, UIM_Button_SetupPrinter_GetNotfReq, UIM_Button_SetupPrinter_Press, nullptr}, &uir_Heap.Button[4]},
    {91, {43, "SAVE", "", KEY_F1, 0, 463, UIM_Button_Save_IsEnabled, nullptr, nullptr, nullptr, nullptr, UIM_Button_Save_Press, nullptr}, &uir_Heap.Button[0]},
    {92, {43, "DELETE", "", KEY_F2, 1, 0, nullptr, nullptr, nullptr, nullptr, nullptr, UIM_Button_SaveDelete_Press, nullptr}, &uir_Heap.Button[1]},
    {93, {43, "RECALL", "", KEY_F4, 1, 0, nullptr, nullptr, nullptr, nullptr, nullptr, UIM_Button_SaveRecall_Press, nullptr}, &uir_Heap.Button[3]},
    {94, {43, "SCREEN->", "PRINTER", KEY_F5, 2, 0, UIM_Button_Printer_IsEnabled, nullptr, nullptr, nullptr, UIM_Button_Printer_GetNotfReq, UIM_Button_ScreenPrinter_Press, nullptr}, &uir_Heap.Button[4]},
    {95, {44, "EXIT", "", KEY_F3, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, uims_StaExit, nullptr}, &uir_Heap.Button[2]},
    {96, {44, "STATUS->", "PRINTER", KEY_F5, 2, 0, uims_StaIsPrintEnabled, nullptr, nullptr, nullptr, uims_StaGetPrintNotfReq, uims_StaPrintPress, nullptr}, &uir_Heap.Button[4]},
    {97, {45, "ACTIVATE", "", KEY_F4, 2, 0, UIM_Button_Activate_IsEnabled, nullptr, nullptr, nullptr, UIM_Button_Activate_GetNotfReq, UIM_Button_Activate_Press, nullptr}, &uir_Heap.Button[3]},
    {98, {45, "EXIT", "", KEY_F3, 2, 0, nullptr, nullptr, nullptr, nullptr, nullptr, UIM_Button_RecallExit_Press, nullptr}, &uir_Heap.Button[2]},
    {99, {45, "SCREEN->", "PRINTER", KEY_F5, 2, 0, UIM_Button_RecallPrinter_IsEnabled, nullptr, nullptr, nullptr, UIM_Button_Printer_GetNotfReq, UIM_Button_RecallScreenPrinter_Press, nullptr}, &uir_Heap.Button[4]},
    {100, {38, "MEASURE", "", KEY_F1, 0, 161, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}, &uir_Heap.Button[0]},
    {101, {46, "TRANSM", "CAL", KEY_F1, 2, 0, nullptr, UIM_Button_TransmCal_IsActive, nullptr, nullptr, UIM_Button_Cal_GetNotfReq, UIM_Button_TransmCal_Press, nullptr}, &uir_Heap.Button[0]},
    {102, {46, "REFLECT", "CAL", KEY_F2, 2, 0, nullptr, UIM_Button_ReflectCal_IsActive, nullptr, nullptr, UIM_Button_Cal_GetNotfReq, UIM_Button_ReflectCal_Press, nullptr}, &uir_Heap.Button[1]},
    {103, {47, "STANDARD", "", KEY_F1, 0, 162, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}, &uir_Heap.Button[0]},
    {104, {47, "LEVEL", "ADJUST", KEY_F2, 2, 0, nullptr, nullptr, nullptr, nullptr, nullptr, UIM_Button_ChpLevelAdjust_Press, nullptr}, &uir_Heap.Button[1]},
    {105, {47, "CHANNEL", "BW", KEY_F4, 0, 155, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}, &uir_Heap.Button[3]},
    {106, {47, "PWR DISP", "ON/OFF", KEY_F5, 1, 0, nullptr, UIM_Button_ChpPowerDisplay_IsActive, nullptr, nullptr, UIM_Button_PowerDisplay_GetNotfReq, UIM_Button_ChpPowerDisplay_Press, nullptr}, &uir_Heap.Button[4]},
    {107, {48, "FREQ", "", KEY_F1, 0, 154, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}, &uir_Heap.Button[0]},
    {108, {48, "UNIT", "", KEY_F2, 0, 163, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}, &uir_Heap.Button[1]},
    {109, {48, "ZERO", "", KEY_F3, 2, 0, nullptr, nullptr, nullptr, nullptr, nullptr, UIM_Button_PowerZero_Press, nullptr}, &uir_Heap.Button[2]},
    {110, {48, "->", "REF", KEY_F4, 0, 159, nullptr, nullptr, nullptr, nullptr, nullptr, UIM_Button_PowerToRef_Press, nullptr}, &uir_Heap.Button[3]},
    {111, {48, "TIME", "", KEY_F5, 0, 164, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}, &uir_Heap.Button[4]},
    {112, {49, "STANDARD", "", KEY_F1, 0, 184, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}, &uir_Heap.Button[0]},
    {113, {49, "LEVEL", "ADJUST", KEY_F2, 2, 0, nullptr, nullptr, nullptr, nullptr, nullptr, UIM_Button_TdmaLevelAdjust_Press, nullptr}, &uir_Heap.Button[1]},
    {114, {49, "MEAS", "TIME", KEY_F4, 0, 156, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}, &uir_Heap.Button[3]},
    {115, {49, "PWR DISP", "ON/OFF", KEY_F5, 1, 0, nullptr, UIM_Button_TdmaPowerDisplay_IsActive, nullptr, nullptr, UIM_Button_PowerDisplay_GetNotfReq, UIM_Button_TdmaPowerDisplay_Press, nullptr}, &uir_Heap.Button[4]},
    {116, {52, "THRES", "HOLD", KEY_F1, 0, 158, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}, &uir_Heap.Button[0]},
    {117, {52, "LIST->", "PRINTER", KEY_F4, 2, 0, UIM_Button_Printer_IsEnabled, nullptr, nullptr, nullptr, UIM_Button_Printer_GetNotfReq, UIM_Button_DtfListPrinter_Press, nullptr}, &uir_Heap.Button[3]},
    {118, {52, "EXIT", "", KEY_F5, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, UIM_Button_DtfListExit_Press, nullptr}, &uir_Heap.Button[4]},
    {119, {50, "ACTIVATE", "", KEY_F4, 2, 0, UIM_Button_Activate_IsEnabled, nullptr, nullptr, nullptr, UIM_Button_Activate_GetNotfReq, UIM_Button_Activate_Press, nullptr}, &uir_Heap.Button[3]},
    {120, {50, "EXIT", "", KEY_F3, 2, 0, nullptr, nullptr, nullptr, nullptr, nullptr, UIM_Button_RecallExit_Press, nullptr}, &uir_Heap.Button[2]},
    {121, {50, "STATUS->", "PRINTER", KEY_F5, 2, 0, UIM_Button_RecallPrinter_IsEnabled, nullptr, nullptr, nullptr, UIM_Button_Printer_GetNotfReq, UIM_Button_RecallStatusPrinter_Press, nullptr}, &uir_Heap.Button[4]},
    {122, {51, "CABLE", "MODEL", KEY_F1, 1, 0, UIM_Button_DtfDistanceOnly_IsEnabled, nullptr, nullptr, nullptr, UIM_Button_DtfMode_GetNotfReq, UIM_Button_CableModel_Press, nullptr}, &uir_Heap.Button[0]},
    {123, {51, "CABLE", "LENGTH", KEY_F2, 0, 157, UIM_Button_DtfDistanceOnly_IsEnabled, nullptr, nullptr, nullptr, UIM_Button_DtfMode_GetNotfReq, nullptr, nullptr}, &uir_Heap.Button[1]},
    {124, {51, "MEAS", "MODE", KEY_F3, 0, 186, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}, &uir_Heap.Button[2]},
    {125, {51, "DTF", "CAL", KEY_F4, 2, 0, UIM_Button_DtfCal_IsEnabled, UIM_Button_DtfCal_IsActive, nullptr, nullptr, UIM_Button_DtfCal_GetNotfReq, UIM_Button_DtfCal_Press, nullptr}, &uir_Heap.Button[3]},
    {126, {51, "LIST", "VIEW", KEY_F5, 1, 0, UIM_Button_DtfDistanceOnly_IsEnabled, nullptr, nullptr, nullptr, UIM_Button_DtfMode_GetNotfReq, UIM_Button_ListView_Press, UIM_Button_ListView_HandleKey}, &uir_Heap.Button[4]},
    {127, {53, "DELETE", "ALL", KEY_F1, 1, 0, UIM_Button_DatasetList_IsEnabled, nullptr, nullptr, nullptr, UIM_Button_DatasetList_GetNotfReq, UIM_Button_DeleteAll_Press, nullptr}, &uir_Heap.Button[0]},
    {128, {53, "DELETE", "", KEY_F2, 1, 0, UIM_Button_DatasetList_IsEnabled, nullptr, nullptr, nullptr, UIM_Button_DatasetList_GetNotfReq, UIM_Button_DatasetDelete_Press, nullptr}, &uir_Heap.Button[1]},
    {129, {53, "EXIT", "", KEY_F3, 1, 0, nullptr, nullptr, nullptr, nullptr, nullptr, UIM_Button_DatasetExit_Press, nullptr}, &uir_Heap.Button[2]},
    {130, {53, "RECALL", "", KEY_F4, 1, 0, UIM_Button_DatasetList_IsEnabled, nullptr, nullptr, nullptr, UIM_Button_DatasetList_GetNotfReq, UIM_Button_DatasetRecall_Press, nullptr}, &uir_Heap.Button[3]},
    {131, {53, "LIST->", "PRINTER", KEY_F5, 2, 0, UIM_Button_Printer_IsEnabled, nullptr, nullptr, nullptr, UIM_Button_Printer_GetNotfReq, UIM_Button_DatasetListPrinter_Press, nullptr}, &uir_Heap.Button[4]},
    {132, {54, "SELECT", "", KEY_F1, 1, 0, UIM_Button_CableSelect_IsEnabled, nullptr, nullptr, nullptr, UIM_Button_CableSelect_GetNotfReq, UIM_Button_CableSelect_Press, nullptr}, &uir_Heap.Button[0]},
    {133, {54, "EXIT", "", KEY_F3, 1, 0, nullptr, nullptr, nullptr, nullptr, nullptr, UIM_Button_CableExit_Press, nullptr}, &uir_Heap.Button[2]},
    {134, {54, "LIST->", "PRINTER", KEY_F5, 2, 0, UIM_Button_Printer_IsEnabled, nullptr, nullptr, nullptr, UIM_Button_Printer_GetNotfReq, UIM_Button_CableListPrinter_Press, nullptr}, &uir_Heap.Button[4]},
    {135, {49, "MANUAL", "SWPTIME", KEY_F3, 0, 150, UIM_Button_Sweep_IsEnabled, UIM_Button_ManualSweepTime_IsActive, nullptr, nullptr, UIM_Button_SweepTime_GetNotfReq, UIM_Button_ManualSweepTime_Press, nullptr}, &uir_Heap.Button[2]},
    {136, {43, "EXIT", "", KEY_F3, 1, 0, UIM_Button_SaveExit_IsEnabled, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}, &uir_Heap.Button[2]},
}};
