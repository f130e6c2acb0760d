// uir_table_pages.cpp - the parameter boxes, the info boxes, the text boxes, the list
// boxes, the dataset browser and the table.
//
// Rows of the UI object table: data only, one row per line in handle order.
// A row is {handle, constant record, variable record}; its callbacks are
// the screen modules' own.
#include "uir_table_local.h"
#include "uims_mea.h"
#include "uims_mrk.h"
#include "uims_pws.h"

#include "uir_page_labels.h"
#include "uims_measure.h"
#include "uims_pin.h"
#include "uims_setup.h"
#include "uims_sta.h"

namespace {

// Children of info box 476, in handle order and not in screen order. The row in uir_InfoBoxRows
// takes this array as a bare pointer with the count 14 typed beside it, so the compiler does not
// notice when the two drift apart. With 13 a walk over the children would stop before 423, the
// span line; with 15 it would read past the array. The link is kept twice, since each parameter
// box listed here also names 476 as its hParent, and both ends must change together. The lines sit
// at PosY 204 and then at every 12 from 180 down to 36.
constexpr UIR_HANDLE kInfo476[] = {369, 370, 371, 372, 373, 374, 375, 376, 377, 378, 379, 380, 381, 423};
constexpr UIR_HANDLE kInfo477[] = {410, 411, 412, 413, 414, 415, 416, 417, 418, 419, 420, 421, 422};
// Children of info box 478. Handle 344 stands apart from the run 428 to 439 but belongs to the
// same box, which is why the children are listed one by one and not given as a first handle and a
// count. Here the list order does match the layout: 344 is at PosY 204, 428 at 180, and each later
// handle is 12 lower until 439 at 48. The set has cable and cable length lines and no trigger
// lines. Its thirteen entries must agree with the literal 13 in the row of 478.
constexpr UIR_HANDLE kInfo478[] = {344, 428, 429, 430, 431, 432, 433, 434, 435, 436, 437, 438, 439};
// Children of info box 480. There is no array for 479 because its row passes nullptr with a count
// of 0, so code that walks the children has to go by the count before it touches the pointer. The
// thirteen lines fall into three groups by PosY: 204 to 156, 132 to 108, and 84 to 36, with the
// steps 144 and 96 left empty between them. The first line is the center frequency at 204; there
// is no measurement line, which is what the other filled status boxes have at that position.
constexpr UIR_HANDLE kInfo480[] = {351, 352, 353, 354, 355, 356, 357, 358, 359, 360, 361, 362, 363};
constexpr UIR_HANDLE kInfo481[] = {403, 404, 405, 406, 407};
// Children of info box 482, the setup page, which hangs under parent 25 while the status boxes
// hang under 26. The twelve handles come from three separate runs, and the layout mixes them: 397
// is at PosY 204, 334 at 192 and 398 at 180. Empty steps at 156, 108 and 60 split the lines into
// groups of four, three, three and two. The rows 334, 397 and 398 have a value callback but
// nullptr for psfGetNotfReq, so code that asks a child for its notification request must allow for
// a null there. These rows carry flags 1, not the 3 of the status lines.
constexpr UIR_HANDLE kInfo482[] = {334, 345, 346, 347, 348, 349, 350, 397, 398, 399, 400, 401};
constexpr UIR_HANDLE kInfo483[] = {324, 325, 326, 327, 328, 329, 330, 331, 332, 333, 424, 425, 426, 427};
// Children of info box 484, which hangs under parent 31 and has ShowTitleLine 0. Unlike the status
// and setup lists, this one reaches into uir_TextBoxRows: 499 and 489 are text boxes at PosX 90,
// with PosY 150 and 138, so they are exactly one height of 12 apart. The order here is not handle
// order, as 499 comes first. Both text rows have nullptr for psfGetNotfReq, so the rows name no
// notification that would refresh them when their text changes.
constexpr UIR_HANDLE kInfo484[] = {499, 489, 466};
// Children of info box 486, mixing two kinds of object: 337 to 341 are parameter boxes and 504 is
// the table from uir_TableRows. The parameter boxes lie around the table, at PosY 228 and 214 on
// one side and at 23 on the other, while the table starts at 60, 60. The table has priority 30
// against 0 for the boxes. Some boxes repeat the geometry of main screen boxes, for example 341
// and 335, both at 179, 23 with width 137; they differ in parent, layer, colours and callbacks, so
// a move of one usually calls for a move of the other.
constexpr UIR_HANDLE kInfo486[] = {337, 338, 339, 340, 341, 504};
// The single child of info box 487, a list box and not a parameter box. It is still an array
// because the row needs a pointer to handles, and its static storage keeps that pointer valid as
// long as the table. List box 464 shares its variable record, uir_Heap.ListBox, with 465, and the
// info boxes all share uir_Heap.InfoBox. Whatever is stored there for one box is overwritten by
// the next that uses it, so two of them cannot keep separate state at the same time. The parameter
// boxes differ: each has its own element, handle minus 324.
constexpr UIR_HANDLE kInfo487[] = {464};
// The single child of info box 488. List box 465 is built like 464 but passes nullptr for
// psfIsItemLocked, so code shared by both lists must check that callback before calling it. The
// row of 488 has priority 0, where the other info boxes have 10, while its list box keeps priority
// 10 like 464. Do not level these values when tidying the tables, since the priority is part of
// the constant record and not a default.
constexpr UIR_HANDLE kInfo488[] = {465};

}  // namespace

// {hParent, Layer, Priority, Label, PosX, PosY, Height, Width, psfGetValue,
//  psfGetNotfReq, psfGetPosX, psfGetPosY, Flags, TextColor, BackColor}; the geometry
// comes with the screen that fills the box (a box without it shows nothing).
const std::array<uir_ROW<UIR_PARA_BOX_RES>, 116> uir_ParaBoxRows = {{
    {324, {483, 5, 0, uir_labels::kTriggerDelay, 6, 60, 12, 310, uims_StaGetTriggerDelayText, uims_StaGetTriggerDelayNotfReq, nullptr, nullptr, 3, 53, 56}, &uir_Heap.ParaBox[0]},
    {325, {483, 5, 0, uir_labels::kTriggerMode, 6, 84, 12, 310, uims_StaGetTriggerModeText, uims_StaGetTriggerModeNotfReq, nullptr, nullptr, 3, 53, 56}, &uir_Heap.ParaBox[1]},
    {326, {483, 5, 0, uir_labels::kVideoBandwidth, 6, 108, 12, 310, uims_StaGetVbwText, uims_StaGetVbwNotfReq, nullptr, nullptr, 3, 53, 56}, &uir_Heap.ParaBox[2]},
    {327, {483, 5, 0, uir_labels::kRFInputReference, 6, 132, 12, 310, uims_StaGetRfInputText, uims_StaGetRfInputNotfReq, nullptr, nullptr, 3, 53, 56}, &uir_Heap.ParaBox[3]},
    {328, {483, 5, 0, uir_labels::kReferenceOffset, 6, 144, 12, 310, uims_StaGetRefOffsetText, uims_StaGetRefOffsetNotfReq, nullptr, nullptr, 3, 53, 56}, &uir_Heap.ParaBox[4]},
    {329, {483, 5, 0, uir_labels::kReference, 6, 156, 12, 310, uims_StaGetRefLevelDbText, uims_StaGetRefLevelDbNotfReq, nullptr, nullptr, 3, 53, 56}, &uir_Heap.ParaBox[5]},
    {330, {483, 5, 0, uir_labels::kSpan, 6, 168, 12, 310, uims_StaGetSpanText, uims_StaGetSpanNotfReq, nullptr, nullptr, 3, 53, 56}, &uir_Heap.ParaBox[6]},
    {331, {483, 5, 0, uir_labels::kCenterFrequency, 6, 180, 12, 310, uims_StaGetCenterFreqText, uims_StaGetCenterFreqNotfReq, nullptr, nullptr, 3, 53, 56}, &uir_Heap.ParaBox[7]},
    {332, {483, 5, 0, uir_labels::kSweeptime, 6, 96, 12, 310, uims_StaGetSweepTimeText, uims_StaGetSweepTimeNotfReq, nullptr, nullptr, 3, 53, 56}, &uir_Heap.ParaBox[8]},
    {333, {483, 5, 0, uir_labels::kMeasurement, 6, 204, 12, 310, uims_StaGetMeasurementText, uims_StaGetMeasurementNotfReq, nullptr, nullptr, 3, 53, 56}, &uir_Heap.ParaBox[9]},
    {334, {482, 5, 0, uir_labels::kSerialNumber, 6, 192, 12, 310, uims_SetGetSerialText, nullptr, nullptr, nullptr, 1, 53, 56}, &uir_Heap.ParaBox[10]},
    {335, {30, 2, 0, "Cable length:", 179, 23, 12, 137, UIM_ParaBox_DtfCableLength_GetValue, UIM_ParaBox_DtfCableLength_GetNotfReq, nullptr, nullptr, 3, 43, 44}, &uir_Heap.ParaBox[11]},
    {336, {14, 2, 0, "Cable:", 211, 228, 12, 108, UIM_ParaBox_DtfCable_GetValue, UIM_ParaBox_DtfCable_GetNotfReq, nullptr, nullptr, 3, 43, 44}, &uir_Heap.ParaBox[12]},
    {337, {486, 5, 0, "Cable:", 211, 228, 12, 108, UIM_ParaBox_ListCable_GetValue, UIM_ParaBox_ListCable_GetNotfReq, nullptr, nullptr, 3, 53, 56}, &uir_Heap.ParaBox[13]},
    {338, {486, 5, 0, "Threshold:", 2, 228, 12, 120, UIM_ParaBox_ListThreshold_GetValue, UIM_ParaBox_ListThreshold_GetNotfReq, nullptr, nullptr, 3, 53, 56}, &uir_Heap.ParaBox[14]},
    {339, {486, 5, 0, "Mode :", 211, 214, 12, 108, UIM_ParaBox_ListMode_GetValue, UIM_ParaBox_ListMode_GetNotfReq, nullptr, nullptr, 3, 53, 56}, &uir_Heap.ParaBox[15]},
    {340, {486, 5, 0, "Center:", 2, 23, 12, 137, UIM_ParaBox_ListCenter_GetValue, UIM_ParaBox_ListCenter_GetNotfReq, nullptr, nullptr, 3, 53, 56}, &uir_Heap.ParaBox[16]},
    {341, {486, 5, 0, "Cable length:", 179, 23, 12, 137, UIM_ParaBox_ListCableLength_GetValue, UIM_ParaBox_ListCableLength_GetNotfReq, nullptr, nullptr, 3, 53, 56}, &uir_Heap.ParaBox[17]},
    {342, {15, 2, 0, "ist   \x96:", 11, 228, 12, 100, UIM_ParaBox_Marker1Distance_GetValue, UIM_ParaBox_Marker1Distance_GetNotfReq, nullptr, nullptr, 1, 43, 44}, &uir_Heap.ParaBox[18]},
    {343, {16, 2, 0, "ffset:", 11, 216, 12, 132, UIM_ParaBox_Offset_GetValue, UIM_ParaBox_Delta_GetNotfReq, nullptr, nullptr, 1, 43, 44}, &uir_Heap.ParaBox[19]},
    {344, {478, 5, 0, uir_labels::kMeasurement, 6, 204, 12, 310, uims_StaGetMeasurementText, uims_StaGetMeasurementNotfReq, nullptr, nullptr, 3, 53, 56}, &uir_Heap.ParaBox[20]},
    {345, {482, 5, 0, uir_labels::kPrinterType, 6, 132, 12, 310, uims_SetGetPrinterTypeText, uims_SetGetPrinterTypeNotfReq, nullptr, nullptr, 1, 53, 56}, &uir_Heap.ParaBox[21]},
    {346, {482, 5, 0, uir_labels::kDisplayContrast, 6, 96, 12, 310, uims_SetGetContrastText, uims_SetGetContrastNotfReq, nullptr, nullptr, 1, 53, 56}, &uir_Heap.ParaBox[22]},
    {347, {482, 5, 0, uir_labels::kBacklightLevel, 6, 84, 12, 310, uims_SetGetBacklightText, uims_SetGetBacklightNotfReq, nullptr, nullptr, 1, 53, 56}, &uir_Heap.ParaBox[23]},
    {348, {482, 5, 0, uir_labels::kAutoPowerDown, 6, 72, 12, 310, uims_SetGetPowerDownText, uims_SetGetPowerDownNotfReq, nullptr, nullptr, 1, 53, 56}, &uir_Heap.ParaBox[24]},
    {349, {482, 5, 0, uir_labels::kLanguage, 6, 48, 12, 310, uims_SetGetLanguageText, uims_SetGetLanguageNotfReq, nullptr, nullptr, 1, 53, 56}, &uir_Heap.ParaBox[25]},
    {350, {482, 5, 0, uir_labels::kDateFormat, 6, 36, 12, 310, uims_SetGetDateFormatText, uims_SetGetDateFormatNotfReq, nullptr, nullptr, 1, 53, 56}, &uir_Heap.ParaBox[26]},
    {351, {480, 5, 0, uir_labels::kCenterFrequency, 6, 204, 12, 310, uims_StaGetCenterFreqText, uims_StaGetCenterFreqNotfReq, nullptr, nullptr, 3, 53, 56}, &uir_Heap.ParaBox[27]},
    {352, {480, 5, 0, uir_labels::kSpan, 6, 192, 12, 310, uims_StaGetSpanText, uims_StaGetSpanNotfReq, nullptr, nullptr, 3, 53, 56}, &uir_Heap.ParaBox[28]},
    {353, {480, 5, 0, uir_labels::kReferenceLevel, 6, 180, 12, 310, uims_StaGetRefLevelText, uims_StaGetRefLevelNotfReq, nullptr, nullptr, 3, 53, 56}, &uir_Heap.ParaBox[29]},
    {354, {480, 5, 0, uir_labels::kReferenceOffset, 6, 168, 12, 310, uims_StaGetRefOffsetText, uims_StaGetRefOffsetNotfReq, nullptr, nullptr, 3, 53, 56}, &uir_Heap.ParaBox[30]},
    {355, {480, 5, 0, uir_labels::kRFInputReference, 6, 156, 12, 310, uims_StaGetRfInputText, uims_StaGetRfInputNotfReq, nullptr, nullptr, 3, 53, 56}, &uir_Heap.ParaBox[31]},
    {356, {480, 5, 0, uir_labels::kResolutionBandwidth, 6, 132, 12, 310, uims_StaGetRbwText, uims_StaGetRbwNotfReq, nullptr, nullptr, 3, 53, 56}, &uir_Heap.ParaBox[32]},
    {357, {480, 5, 0, uir_labels::kVideoBandwidth, 6, 120, 12, 310, uims_StaGetVbwText, uims_StaGetVbwNotfReq, nullptr, nullptr, 3, 53, 56}, &uir_Heap.ParaBox[33]},
    {358, {480, 5, 0, uir_labels::kSweeptime, 6, 108, 12, 310, uims_StaGetSweepTimeText, uims_StaGetSweepTimeNotfReq, nullptr, nullptr, 3, 53, 56}, &uir_Heap.ParaBox[34]},
    {359, {480, 5, 0, uir_labels::kTriggerMode, 6, 84, 12, 310, uims_StaGetTriggerModeText, uims_StaGetTriggerModeNotfReq, nullptr, nullptr, 3, 53, 56}, &uir_Heap.ParaBox[35]},
    {360, {480, 5, 0, uir_labels::kTriggerLevel, 6, 72, 12, 310, uims_StaGetTriggerLevelText, uims_StaGetTriggerLevelNotfReq, nullptr, nullptr, 3, 53, 56}, &uir_Heap.ParaBox[36]},
    {361, {480, 5, 0, uir_labels::kTriggerDelay, 6, 60, 12, 310, uims_StaGetTriggerDelayText, uims_StaGetTriggerDelayNotfReq, nullptr, nullptr, 3, 53, 56}, &uir_Heap.ParaBox[37]},
    {362, {480, 5, 0, uir_labels::kTraceMode, 6, 48, 12, 310, uims_StaGetTraceModeText, uims_StaGetTraceModeNotfReq, nullptr, nullptr, 3, 53, 56}, &uir_Heap.ParaBox[38]},
    {363, {480, 5, 0, uir_labels::kDetector, 6, 36, 12, 310, uims_StaGetDetectorText, uims_StaGetDetectorNotfReq, nullptr, nullptr, 3, 53, 56}, &uir_Heap.ParaBox[39]},
    {364, {463, 5, 30, "Name:", 7, 38, 12, 37, nullptr, nullptr, nullptr, nullptr, 3, 53, 55}, &uir_Heap.ParaBox[40]},
    {365, {463, 5, 30, "Free Locations:", 196, 38, 12, 121, UIM_ParaBox_FreeLocations_GetValue, UIM_ParaBox_FreeLocations_GetNotfReq, nullptr, nullptr, 3, 53, 55}, &uir_Heap.ParaBox[41]},
    {366, {463, 5, 30, "Type a name or press ENTER for default name:", 7, 56, 12, 290, nullptr, nullptr, nullptr, nullptr, 3, 53, 55}, &uir_Heap.ParaBox[42]},
    {367, {8, 2, 0, "Freq:", 2, 23, 12, 137, UIM_ParaBox_PowerFreq_GetValue, UIM_ParaBox_PowerFreq_GetNotfReq, nullptr, nullptr, 1, 43, 44}, &uir_Heap.ParaBox[43]},
    {368, {30, 2, 0, "Meas Time:", 179, 23, 12, 137, UIM_EntryBox_TdmaMeasTime_GetValueText, UIM_ParaBox_TdmaMeasTime_GetNotfReq, nullptr, nullptr, 3, 43, 44}, &uir_Heap.ParaBox[44]},
    {369, {476, 5, 0, uir_labels::kResolutionBandwidth, 6, 108, 12, 310, uims_StaGetRbwText, uims_StaGetRbwNotfReq, nullptr, nullptr, 3, 53, 56}, &uir_Heap.ParaBox[45]},
    {370, {476, 5, 0, uir_labels::kRFInputReference, 6, 120, 12, 310, uims_StaGetRfInputText, uims_StaGetRfInputNotfReq, nullptr, nullptr, 3, 53, 56}, &uir_Heap.ParaBox[46]},
    {371, {476, 5, 0, uir_labels::kReferenceOffset, 6, 132, 12, 310, uims_StaGetRefOffsetText, uims_StaGetRefOffsetNotfReq, nullptr, nullptr, 3, 53, 56}, &uir_Heap.ParaBox[47]},
    {372, {476, 5, 0, uir_labels::kReferenceLevel, 6, 144, 12, 310, uims_StaGetRefLevelText, uims_StaGetRefLevelNotfReq, nullptr, nullptr, 3, 53, 56}, &uir_Heap.ParaBox[48]},
    {373, {476, 5, 0, uir_labels::kVideoBandwidth, 6, 96, 12, 310, uims_StaGetVbwText, uims_StaGetVbwNotfReq, nullptr, nullptr, 3, 53, 56}, &uir_Heap.ParaBox[49]},
    {374, {476, 5, 0, uir_labels::kCenterFrequency, 6, 180, 12, 310, uims_StaGetCenterFreqText, uims_StaGetCenterFreqNotfReq, nullptr, nullptr, 3, 53, 56}, &uir_Heap.ParaBox[50]},
    {375, {476, 5, 0, uir_labels::kTraceMode, 6, 48, 12, 310, uims_StaGetTraceModeText, uims_StaGetTraceModeNotfReq, nullptr, nullptr, 3, 53, 56}, &uir_Heap.ParaBox[51]},
    {376, {476, 5, 0, uir_labels::kSweeptime, 6, 84, 12, 310, uims_StaGetSweepTimeText, uims_StaGetSweepTimeNotfReq, nullptr, nullptr, 3, 53, 56}, &uir_Heap.ParaBox[52]},
    {377, {476, 5, 0, uir_labels::kTriggerMode, 6, 72, 12, 310, uims_StaGetTriggerModeText, uims_StaGetTriggerModeNotfReq, nullptr, nullptr, 3, 53, 56}, &uir_Heap.ParaBox[53]},
    {378, {476, 5, 0, uir_labels::kTriggerDelay, 6, 60, 12, 310, uims_StaGetTriggerDelayText, uims_StaGetTriggerDelayNotfReq, nullptr, nullptr, 3, 53, 56}, &uir_Heap.ParaBox[54]},
    {379, {476, 5, 0, uir_labels::kDetector, 6, 36, 12, 310, uims_StaGetDetectorText, uims_StaGetDetectorNotfReq, nullptr, nullptr, 3, 53, 56}, &uir_Heap.ParaBox[55]},
    {380, {476, 5, 0, uir_labels::kMeasurement, 6, 204, 12, 310, uims_StaGetMeasurementText, uims_StaGetMeasurementNotfReq, nullptr, nullptr, 3, 53, 56}, &uir_Heap.ParaBox[56]},
    {381, {476, 5, 0, uir_labels::kChannelBandwidth, 6, 168, 12, 310, uims_StaGetChannelBandwidthText, uims_StaGetChannelBandwidthNotfReq, nullptr, nullptr, 3, 53, 56}, &uir_Heap.ParaBox[57]},
    {382, {33, 2, 0, "Ref:", 2, 228, 12, 90, UIM_ParaBox_PowerRef_GetValue, UIM_ParaBox_PowerRef_GetNotfReq, nullptr, nullptr, 1, 43, 44}, &uir_Heap.ParaBox[58]},
    {383, {8, 2, 0, "Offset:", 100, 228, 12, 137, UIM_ParaBox_PowerOffset_GetValue, UIM_ParaBox_PowerOffset_GetNotfReq, nullptr, nullptr, 1, 43, 44}, &uir_Heap.ParaBox[59]},
    {384, {4, 2, 0, "Detect:", 2, 228, 12, 94, UIM_ParaBox_Detector_GetValue, UIM_ParaBox_Detector_GetNotfReq, nullptr, nullptr, 1, 43, 44}, &uir_Heap.ParaBox[60]},
    {385, {4, 2, 0, "Trig  \x95:", 135, 228, 12, 76, UIM_ParaBox_Trigger_GetValue, UIM_ParaBox_Trigger_GetNotfReq, nullptr, nullptr, 1, 43, 44}, &uir_Heap.ParaBox[61]},
    {386, {4, 2, 0, "Trace:", 135, 216, 12, 74, UIM_ParaBox_TraceMode_GetValue, UIM_ParaBox_TraceMode_GetNotfReq, nullptr, nullptr, 1, 43, 44}, &uir_Heap.ParaBox[62]},
    {387, {10, 2, 0, "ark \x96\x95:", 11, 228, 12, 127, UIM_ParaBox_Marker1_GetValue, UIM_ParaBox_Marker1_GetNotfReq, nullptr, nullptr, 1, 43, 44}, &uir_Heap.ParaBox[63]},
    {388, {9, 2, 0, "elta\x96:", 11, 216, 12, 132, UIM_ParaBox_Delta_GetValue, UIM_ParaBox_Delta_GetNotfReq, nullptr, nullptr, 1, 43, 44}, &uir_Heap.ParaBox[64]},
    {389, {3, 2, 0, "Ref:", 2, 216, 12, 106, UIM_ParaBox_Ref_GetValue, UIM_ParaBox_Ref_GetNotfReq, UIM_ParaBox_Ref_GetPosX, UIM_ParaBox_Ref_GetPosY, 1, 43, 44}, &uir_Heap.ParaBox[65]},
    {390, {13, 2, 0, "RBW:", 246, 228, 12, 74, UIM_ParaBox_Rbw_GetValue, UIM_ParaBox_Rbw_GetNotfReq, nullptr, nullptr, 1, 43, 44}, &uir_Heap.ParaBox[66]},
    {391, {13, 2, 0, "VBW:", 246, 216, 12, 74, UIM_ParaBox_Vbw_GetValue, UIM_ParaBox_Vbw_GetNotfReq, nullptr, nullptr, 1, 43, 44}, &uir_Heap.ParaBox[67]},
    {392, {13, 2, 0, "SWT:", 246, 204, 12, 74, UIM_ParaBox_SweepTime_GetValue, UIM_ParaBox_SweepTime_GetNotfReq, nullptr, nullptr, 1, 43, 44}, &uir_Heap.ParaBox[68]},
    {393, {5, 2, 0, "Center:", 2, 23, 12, 137, UIM_ParaBox_Center_GetValue, UIM_ParaBox_Center_GetNotfReq, nullptr, nullptr, 1, 43, 44}, &uir_Heap.ParaBox[69]},
    {394, {30, 2, 0, "Span:", 179, 23, 12, 137, UIM_ParaBox_Span_GetValue, UIM_ParaBox_Span_GetNotfReq, nullptr, nullptr, 1, 43, 44}, &uir_Heap.ParaBox[70]},
    {395, {6, 2, 0, "Start:", 2, 23, 12, 137, UIM_ParaBox_Start_GetValue, UIM_ParaBox_Start_GetNotfReq, nullptr, nullptr, 1, 43, 44}, &uir_Heap.ParaBox[71]},
    {396, {6, 2, 0, "Stop:", 179, 23, 12, 137, UIM_ParaBox_Stop_GetValue, UIM_ParaBox_Stop_GetNotfReq, nullptr, nullptr, 1, 43, 44}, &uir_Heap.ParaBox[72]},
    {397, {482, 5, 0, uir_labels::kModelNumber, 6, 204, 12, 310, uims_SetGetModelText, nullptr, nullptr, nullptr, 1, 53, 56}, &uir_Heap.ParaBox[73]},
    {398, {482, 5, 0, uir_labels::kSoftwareVersion, 6, 180, 12, 310, uims_SetGetVersionText, nullptr, nullptr, nullptr, 1, 53, 56}, &uir_Heap.ParaBox[74]},
    {399, {482, 5, 0, uir_labels::kCalibrationDate, 6, 168, 12, 310, uims_SetGetCalDateText, uims_SetGetCalDateNotfReq, nullptr, nullptr, 1, 53, 56}, &uir_Heap.ParaBox[75]},
    {400, {482, 5, 0, uir_labels::kPrinterBaudrate, 6, 144, 12, 310, uims_SetGetBaudRateText, uims_SetGetBaudRateNotfReq, nullptr, nullptr, 1, 53, 56}, &uir_Heap.ParaBox[76]},
    {401, {482, 5, 0, uir_labels::kPincodeProtection, 6, 120, 12, 310, uims_SetGetPinProtectionText, uims_SetGetPinProtectionNotfReq, nullptr, nullptr, 1, 53, 56}, &uir_Heap.ParaBox[77]},
    {402, {8, 2, 0, "Meas Time:", 209, 228, 12, 110, UIM_ParaBox_PowerMeasTime_GetValue, UIM_ParaBox_PowerMeasTime_GetNotfReq, nullptr, nullptr, 1, 43, 44}, &uir_Heap.ParaBox[78]},
    {403, {481, 5, 0, uir_labels::kMeasurement, 6, 204, 12, 310, uims_StaGetMeasurementText, uims_StaGetMeasurementNotfReq, nullptr, nullptr, 3, 53, 56}, &uir_Heap.ParaBox[79]},
    {404, {481, 5, 0, uir_labels::kFrequency, 6, 180, 12, 310, uims_StaGetPowerSensorFreqText, uims_StaGetPowerSensorFreqNotfReq, nullptr, nullptr, 3, 53, 56}, &uir_Heap.ParaBox[80]},
    {405, {481, 5, 0, uir_labels::kReference, 6, 168, 12, 310, uims_StaGetPowerReferenceText, uims_StaGetPowerReferenceNotfReq, nullptr, nullptr, 3, 53, 56}, &uir_Heap.ParaBox[81]},
    {406, {481, 5, 0, uir_labels::kReferenceOffset, 6, 156, 12, 310, uims_StaGetPowerOffsetText, uims_StaGetPowerOffsetNotfReq, nullptr, nullptr, 3, 53, 56}, &uir_Heap.ParaBox[82]},
    {407, {481, 5, 0, uir_labels::kMeasurementTime, 6, 144, 12, 310, uims_StaGetPowerMeasTimeText, uims_StaGetPowerMeasTimeNotfReq, nullptr, nullptr, 3, 53, 56}, &uir_Heap.ParaBox[83]},
    {408, {11, 2, 0, "ount:", 11, 228, 12, 27, nullptr, nullptr, nullptr, nullptr, 1, 43, 44}, &uir_Heap.ParaBox[84]},
    {409, {30, 2, 0, "Ch BW:", 179, 23, 12, 137, UIM_EntryBox_ChannelBw_GetValueText, UIM_ParaBox_ChannelBw_GetNotfReq, nullptr, nullptr, 3, 43, 44}, &uir_Heap.ParaBox[85]},
    {410, {477, 5, 0, uir_labels::kTriggerMode, 6, 84, 12, 310, uims_StaGetTriggerModeText, uims_StaGetTriggerModeNotfReq, nullptr, nullptr, 3, 53, 56}, &uir_Heap.ParaBox[86]},
    {411, {477, 5, 0, uir_labels::kTriggerDelay, 6, 72, 12, 310, uims_StaGetTriggerDelayText, uims_StaGetTriggerDelayNotfReq, nullptr, nullptr, 3, 53, 56}, &uir_Heap.ParaBox[87]},
    {412, {477, 5, 0, uir_labels::kMeasurementTimeTdma, 6, 168, 12, 310, uims_StaGetTdmaMeasTimeText, uims_StaGetTdmaMeasTimeNotfReq, nullptr, nullptr, 3, 53, 56}, &uir_Heap.ParaBox[88]},
    {413, {477, 5, 0, uir_labels::kDetector, 6, 48, 12, 310, uims_StaGetDetectorText, uims_StaGetDetectorNotfReq, nullptr, nullptr, 3, 53, 56}, &uir_Heap.ParaBox[89]},
    {414, {477, 5, 0, uir_labels::kSweeptime, 6, 96, 12, 310, uims_StaGetSweepTimeText, uims_StaGetSweepTimeNotfReq, nullptr, nullptr, 3, 53, 56}, &uir_Heap.ParaBox[90]},
    {415, {477, 5, 0, uir_labels::kTraceMode, 6, 60, 12, 310, uims_StaGetTraceModeText, uims_StaGetTraceModeNotfReq, nullptr, nullptr, 3, 53, 56}, &uir_Heap.ParaBox[91]},
    {416, {477, 5, 0, uir_labels::kCenterFrequency, 6, 180, 12, 310, uims_StaGetCenterFreqText, uims_StaGetCenterFreqNotfReq, nullptr, nullptr, 3, 53, 56}, &uir_Heap.ParaBox[92]},
    {417, {477, 5, 0, uir_labels::kReferenceLevel, 6, 156, 12, 310, uims_StaGetRefLevelText, uims_StaGetRefLevelNotfReq, nullptr, nullptr, 3, 53, 56}, &uir_Heap.ParaBox[93]},
    {418, {477, 5, 0, uir_labels::kReferenceOffset, 6, 144, 12, 310, uims_StaGetRefOffsetText, uims_StaGetRefOffsetNotfReq, nullptr, nullptr, 3, 53, 56}, &uir_Heap.ParaBox[94]},
    {419, {477, 5, 0, uir_labels::kRFInputReference, 6, 132, 12, 310, uims_StaGetRfInputText, uims_StaGetRfInputNotfReq, nullptr, nullptr, 3, 53, 56}, &uir_Heap.ParaBox[95]},
    {420, {477, 5, 0, uir_labels::kResolutionBandwidth, 6, 120, 12, 310, uims_StaGetRbwText, uims_StaGetRbwNotfReq, nullptr, nullptr, 3, 53, 56}, &uir_Heap.ParaBox[96]},
    {421, {477, 5, 0, uir_labels::kVideoBandwidth, 6, 108, 12, 310, uims_StaGetVbwText, uims_StaGetVbwNotfReq, nullptr, nullptr, 3, 53, 56}, &uir_Heap.ParaBox[97]},
    {422, {477, 5, 0, uir_labels::kMeasurement, 6, 204, 12, 310, uims_StaGetMeasurementText, uims_StaGetMeasurementNotfReq, nullptr, nullptr, 3, 53, 56}, &uir_Heap.ParaBox[98]},
    {423, {476, 5, 0, uir_labels::kSpan, 6, 156, 12, 310, uims_StaGetSpanText, uims_StaGetSpanNotfReq, nullptr, nullptr, 3, 53, 56}, &uir_Heap.ParaBox[99]},
    {424, {483, 5, 0, uir_labels::kResolutionBandwidth, 6, 120, 12, 310, uims_StaGetRbwText, uims_StaGetRbwNotfReq, nullptr, nullptr, 3, 53, 56}, &uir_Heap.ParaBox[100]},
    {425, {483, 5, 0, uir_labels::kTriggerLevel, 6, 72, 12, 310, uims_StaGetTriggerLevelText, uims_StaGetTriggerLevelNotfReq, nullptr, nullptr, 3, 53, 56}, &uir_Heap.ParaBox[101]},
    {426, {483, 5, 0, uir_labels::kDetector, 6, 36, 12, 310, uims_StaGetDetectorText, uims_StaGetDetectorNotfReq, nullptr, nullptr, 3, 53, 56}, &uir_Heap.ParaBox[102]},
    {427, {483, 5, 0, uir_labels::kTraceMode, 6, 48, 12, 310, uims_StaGetTraceModeText, uims_StaGetTraceModeNotfReq, nullptr, nullptr, 3, 53, 56}, &uir_Heap.ParaBox[103]},
    {428, {478, 5, 0, uir_labels::kCable, 6, 180, 12, 310, uims_StaGetCableText, uims_StaGetCableNotfReq, nullptr, nullptr, 3, 53, 56}, &uir_Heap.ParaBox[104]},
    {429, {478, 5, 0, uir_labels::kCableLength, 6, 168, 12, 310, uims_StaGetCableLengthText, uims_StaGetCableLengthNotfReq, nullptr, nullptr, 3, 53, 56}, &uir_Heap.ParaBox[105]},
    {430, {478, 5, 0, uir_labels::kCenterFrequency, 6, 156, 12, 310, uims_StaGetCenterFreqText, uims_StaGetCenterFreqNotfReq, nullptr, nullptr, 3, 53, 56}, &uir_Heap.ParaBox[106]},
    {431, {478, 5, 0, uir_labels::kSpan, 6, 144, 12, 310, uims_StaGetSpanText, uims_StaGetSpanNotfReq, nullptr, nullptr, 3, 53, 56}, &uir_Heap.ParaBox[107]},
    {432, {478, 5, 0, uir_labels::kReference, 6, 132, 12, 310, uims_StaGetRefLevelText, uims_StaGetRefLevelNotfReq, nullptr, nullptr, 3, 53, 56}, &uir_Heap.ParaBox[108]},
    {433, {478, 5, 0, uir_labels::kReferenceOffset, 6, 120, 12, 310, uims_StaGetRefOffsetText, uims_StaGetRefOffsetNotfReq, nullptr, nullptr, 3, 53, 56}, &uir_Heap.ParaBox[109]},
    {434, {478, 5, 0, uir_labels::kRFInputReference, 6, 108, 12, 310, uims_StaGetRfInputText, uims_StaGetRfInputNotfReq, nullptr, nullptr, 3, 53, 56}, &uir_Heap.ParaBox[110]},
    {435, {478, 5, 0, uir_labels::kResolutionBandwidth, 6, 96, 12, 310, uims_StaGetRbwText, uims_StaGetRbwNotfReq, nullptr, nullptr, 3, 53, 56}, &uir_Heap.ParaBox[111]},
    {436, {478, 5, 0, uir_labels::kVideoBandwidth, 6, 84, 12, 310, uims_StaGetVbwText, uims_StaGetVbwNotfReq, nullptr, nullptr, 3, 53, 56}, &uir_Heap.ParaBox[112]},
    {437, {478, 5, 0, uir_labels::kSweeptime, 6, 72, 12, 310, uims_StaGetSweepTimeText, uims_StaGetSweepTimeNotfReq, nullptr, nullptr, 3, 53, 56}, &uir_Heap.ParaBox[113]},
    {438, {478, 5, 0, uir_labels::kTraceMode, 6, 60, 12, 310, uims_StaGetTraceModeText, uims_StaGetTraceModeNotfReq, nullptr, nullptr, 3, 53, 56}, &uir_Heap.ParaBox[114]},
    {439, {478, 5, 0, uir_labels::kDetector, 6, 48, 12, 310, uims_StaGetDetectorText, uims_StaGetDetectorNotfReq, nullptr, nullptr, 3, 53, 56}, &uir_Heap.ParaBox[115]},
}};

// {hParent, Layer, Priority, EmptyText, psfGetSelectedItem, psfGetNrOfItems,
//  psfGetNotfReq, psfIsItemLocked, psfGetItemName, psfGetItemTime}
const std::array<uir_ROW<UIR_LIST_BOX_RES>, 2> uir_ListBoxRows = {{
    {464, {487, 5, 10, "No datasets available", UIM_ListBox_Dataset_GetSelectedItem, UIM_ListBox_Dataset_GetNrOfItems, UIM_ListBox_Dataset_GetNotfReq, UIM_ListBox_Dataset_IsItemLocked, UIM_ListBox_Dataset_GetItemName, UIM_ListBox_Dataset_GetItemTime}, &uir_Heap.ListBox},
    {465, {488, 5, 10, "No cables available", UIM_ListBox_Cable_GetSelectedItem, UIM_ListBox_Cable_GetNrOfItems, UIM_ListBox_Cable_GetNotfReq, nullptr, UIM_ListBox_Cable_GetItemName, UIM_ListBox_Cable_GetItemTime}, &uir_Heap.ListBox},
}};

// {hParent, phChild, NrOfChilds, Layer, Priority, Title, ShowTitleLine}
const std::array<uir_ROW<UIR_INFO_BOX_RES>, 12> uir_InfoBoxRows = {{
    {476, {26, kInfo476, 14, 5, 10, "INSTRUMENT STATUS", 1}, &uir_Heap.InfoBox},
    {477, {26, kInfo477, 13, 5, 10, "INSTRUMENT STATUS", 1}, &uir_Heap.InfoBox},
    {478, {26, kInfo478, 13, 5, 10, "INSTRUMENT STATUS", 1}, &uir_Heap.InfoBox},
    {479, {26, nullptr, 0, 5, 10, "INSTRUMENT STATUS", 1}, &uir_Heap.InfoBox},
    {480, {26, kInfo480, 13, 5, 10, "INSTRUMENT STATUS", 1}, &uir_Heap.InfoBox},
    {481, {26, kInfo481, 5, 5, 10, "INSTRUMENT STATUS", 1}, &uir_Heap.InfoBox},
    {482, {25, kInfo482, 12, 5, 10, "INSTRUMENT SETUP", 1}, &uir_Heap.InfoBox},
    {483, {26, kInfo483, 14, 5, 10, "INSTRUMENT STATUS", 1}, &uir_Heap.InfoBox},
    {484, {31, kInfo484, 3, 5, 10, "", 0}, &uir_Heap.InfoBox},
    {486, {25, kInfo486, 6, 5, 10, "DISTANCE TO FAULT", 0}, &uir_Heap.InfoBox},
    {487, {25, kInfo487, 1, 5, 10, "DATASET LIST", 1}, &uir_Heap.InfoBox},
    {488, {25, kInfo488, 1, 5, 0, "CABLE LIST", 1}, &uir_Heap.InfoBox},
}};

// {hParent, Layer, Priority, PosX, PosY, Height, Framed, TextColor, BackColor, Alignment,
//  psfGetText, psfGetSign, psfGetPosY, psfGetNotfReq}
const std::array<uir_ROW<UIR_TEXT_BOX_RES>, 13> uir_TextBoxRows = {{
    {489, {484, 5, 0, 90, 138, 12, 0, 53, 52, 0, uims_PinGetAttemptsText, nullptr, nullptr, nullptr}, &uir_Heap.TextBox[0]},
    {490, {3, 2, 0, 2, 216, 12, 0, 45, 44, 0, UIM_TextBox_RefOffsetMark_GetText, nullptr, UIM_TextBox_RefOffsetMark_GetPosY, UIM_TextBox_RefOffsetMark_GetNotfReq}, &uir_Heap.TextBox[1]},
    {491, {13, 2, 0, 236, 228, 12, 0, 45, 44, 0, UIM_TextBox_RbwMark_GetText, nullptr, nullptr, UIM_TextBox_BwMark_GetNotfReq}, &uir_Heap.TextBox[2]},
    {492, {13, 2, 0, 236, 216, 12, 0, 45, 44, 0, UIM_TextBox_VbwMark_GetText, nullptr, nullptr, UIM_TextBox_BwMark_GetNotfReq}, &uir_Heap.TextBox[3]},
    {493, {13, 2, 0, 236, 204, 12, 0, 45, 44, 0, UIM_TextBox_SweepTimeMark_GetText, nullptr, nullptr, UIM_TextBox_SweepTimeMark_GetNotfReq}, &uir_Heap.TextBox[4]},
    {494, {7, 2, 0, 155, 23, 12, 0, 43, 42, 0, uims_StaGetBatteryText, nullptr, nullptr, uims_StaGetBatteryNotfReq}, &uir_Heap.TextBox[5]},
    {495, {28, 2, 10, 320, 0, 14, 1, 43, 44, 1, UIM_TextBox_Title_GetText, UIM_TextBox_Title_GetSign, UIM_TextBox_Title_GetPosY, UIM_TextBox_Title_GetNotfReq}, &uir_Heap.TextBox[6]},
    {496, {10, 4, 0, 2, 228, 12, 0, 51, 49, 0, UIM_TextBox_Marker1Initial_GetText, nullptr, nullptr, UIM_TextBox_Marker1Initial_GetNotfReq}, &uir_Heap.TextBox[7]},
    {497, {11, 4, 0, 2, 228, 12, 0, 51, 49, 0, UIM_TextBox_CountInitial_GetText, nullptr, nullptr, UIM_TextBox_CountInitial_GetNotfReq}, &uir_Heap.TextBox[8]},
    {498, {9, 4, 0, 2, 216, 12, 0, 51, 49, 0, UIM_TextBox_DeltaInitial_GetText, nullptr, nullptr, UIM_TextBox_Marker2Initial_GetNotfReq}, &uir_Heap.TextBox[9]},
    {499, {484, 5, 0, 90, 150, 12, 0, 53, 52, 0, uims_PinGetWrongText, nullptr, nullptr, nullptr}, &uir_Heap.TextBox[10]},
    {501, {15, 4, 0, 2, 228, 12, 0, 51, 49, 0, UIM_TextBox_DistanceInitial_GetText, nullptr, nullptr, UIM_TextBox_CountInitial_GetNotfReq}, &uir_Heap.TextBox[11]},
    {502, {16, 4, 0, 2, 216, 12, 0, 51, 49, 0, UIM_TextBox_OffsetInitial_GetText, nullptr, nullptr, UIM_TextBox_Marker2Initial_GetNotfReq}, &uir_Heap.TextBox[12]},
}};

// The one dataset browser, handle 503, between text box 502 and table 504. Its row opens like
// those of the list boxes, with parent 29, layer 5 and priority 30, and then holds four plain
// numbers and no callbacks, so nothing in the row supplies its contents. Values bind to the fields
// of UIR_DATASET_BROWSER_RES by position: swapping two of them still compiles and silently changes
// the meaning. The array size is typed by hand, as in the other tables. A second row without
// raising the 1 is a compile error, while a size that is too large adds an empty row without a
// warning.
const std::array<uir_ROW<UIR_DATASET_BROWSER_RES>, 1> uir_DatasetBrowserRows = {{
    {503, {29, 5, 30, 2, 4, 14, 123}, &uir_Heap.DatasetBrowser},
}};

// {hParent, Layer, Priority, PosX, PosY, NrOfColumns, NrOfRows, psfGetNotfReq,
//  psfGetRowHeight, psfGetColumnWidth, psfGetHJustification, psfGetVJustification,
//  psfGetCellText}
const std::array<uir_ROW<UIR_TABLE_RES>, 1> uir_TableRows = {{
    {504, {486, 5, 30, 60, 60, 3, 11, UIM_Table_Peaks_GetNotfReq, UIM_Table_Peaks_GetRowHeight, UIM_Table_Peaks_GetColumnWidth, UIM_Table_Peaks_GetHJustification, UIM_Table_Peaks_GetVJustification, UIM_Table_Peaks_GetCellText}, &uir_Heap.Table},
}};
