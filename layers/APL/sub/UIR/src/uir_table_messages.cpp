// uir_table_messages.cpp - the message boxes (children of switch 17) and the short
// messages (children of switch 22), with the generated texts per language.
//
// Rows of the UI object table: data only, one row per line in handle order.
// A row is {handle, constant record, variable record}; its callbacks are
// the screen modules' own.
#include "uir_table_local.h"

#include "uir_texts.h"
#include "uims_pws.h"
#include "uims_setup.h"
#include "uims_setup_gen.h"
#include "uims_tgc.h"

namespace {
// The generated texts of the k-th box, in handle order.
constexpr const UIR_MSG_BOX_TEXTS& Box(std::size_t k) { return UIR_MessageBoxTexts[k]; }
// Gives the texts for the k-th row of the short message table. The index counts rows, not handles:
// up to handle 456 it equals handle minus 440, but the next row is 459 and takes Note(17), and 460
// takes Note(18). The box table has the same kind of jump, from 319 with Box(24) to 322 with
// Box(25). A row added in the middle therefore shifts the index of every row after it, and the
// generated array has to shift with it. The result is a reference because the rows keep the
// pointer from Text.data(), which must point into the generated array and not into a temporary
// copy.
constexpr const UIR_SHORT_MSG_TEXTS& Note(std::size_t k) { return UIR_ShortMessageTexts[k]; }
}  // namespace

// {hParent, Layer, Priority, Title, Text, LeftLabel, RightLabel, psfHandleKey,
//  psfGetActionReadyReport, psfActionReady, psfFormatText}
const std::array<uir_ROW<UIR_MSG_BOX_RES>, 27> uir_MsgBoxRows = {{
    {295, {17, 5, 20, Box(0).Title.data(), Box(0).Text.data(), Box(0).LeftLabel, Box(0).RightLabel, uims_SetFactoryDefaultsKey, nullptr, nullptr, nullptr}, &uir_Heap.MsgBox},
    {296, {17, 5, 20, Box(1).Title.data(), Box(1).Text.data(), Box(1).LeftLabel, Box(1).RightLabel, UIM_MsgBox_DeleteAll_HandleKey, nullptr, nullptr, nullptr}, &uir_Heap.MsgBox},
    {297, {17, 5, 20, Box(2).Title.data(), Box(2).Text.data(), Box(2).LeftLabel, Box(2).RightLabel, UIM_MsgBox_SaveLocked_HandleKey, nullptr, nullptr, nullptr}, &uir_Heap.MsgBox},
    {298, {17, 5, 20, Box(3).Title.data(), Box(3).Text.data(), Box(3).LeftLabel, Box(3).RightLabel, UIM_MsgBox_SaveOverwrite_HandleKey, nullptr, nullptr, nullptr}, &uir_Heap.MsgBox},
    {299, {17, 5, 20, Box(4).Title.data(), Box(4).Text.data(), Box(4).LeftLabel, Box(4).RightLabel, UIM_MsgBox_CalOpen_HandleKey, nullptr, nullptr, nullptr}, &uir_Heap.MsgBox},
    {300, {17, 5, 20, Box(5).Title.data(), Box(5).Text.data(), Box(5).LeftLabel, Box(5).RightLabel, UIM_MsgBox_CalOpenBusy_HandleKey, UIM_MsgBox_CalOpenBusy_GetReadyReport, UIM_MsgBox_CalOpenBusy_Ready, nullptr}, &uir_Heap.MsgBox},
    {301, {17, 5, 20, Box(6).Title.data(), Box(6).Text.data(), Box(6).LeftLabel, Box(6).RightLabel, UIM_MsgBox_CalShort_HandleKey, nullptr, nullptr, nullptr}, &uir_Heap.MsgBox},
    {302, {17, 5, 20, Box(7).Title.data(), Box(7).Text.data(), Box(7).LeftLabel, Box(7).RightLabel, UIM_MsgBox_CalShortBusy_HandleKey, UIM_MsgBox_CalShortBusy_GetReadyReport, UIM_MsgBox_CalShortBusy_Ready, nullptr}, &uir_Heap.MsgBox},
    {303, {17, 5, 20, Box(8).Title.data(), Box(8).Text.data(), Box(8).LeftLabel, Box(8).RightLabel, UIM_MsgBox_SaveFull_HandleKey, nullptr, nullptr, nullptr}, &uir_Heap.MsgBox},
    {304, {17, 5, 20, Box(9).Title.data(), Box(9).Text.data(), Box(9).LeftLabel, Box(9).RightLabel, UIM_MsgBox_ChpLevelAdjust_HandleKey, UIM_MsgBox_LevelAdjust_GetActionReadyReport, UIM_MsgBox_LevelAdjust_ActionReady, nullptr}, &uir_Heap.MsgBox},
    {305, {17, 5, 20, Box(10).Title.data(), Box(10).Text.data(), Box(10).LeftLabel, Box(10).RightLabel, UIM_MsgBox_SaveNoName_HandleKey, nullptr, nullptr, nullptr}, &uir_Heap.MsgBox},
    {306, {17, 5, 20, Box(11).Title.data(), Box(11).Text.data(), Box(11).LeftLabel, Box(11).RightLabel, UIM_MsgBox_PowerZero_HandleKey, nullptr, nullptr, nullptr}, &uir_Heap.MsgBox},
    {307, {17, 5, 20, Box(12).Title.data(), Box(12).Text.data(), Box(12).LeftLabel, Box(12).RightLabel, UIM_MsgBox_PowerZeroBusy_HandleKey, UIM_MsgBox_PowerZeroBusy_GetReadyReport, UIM_MsgBox_PowerZeroBusy_Ready, nullptr}, &uir_Heap.MsgBox},
    {308, {17, 5, 20, Box(13).Title.data(), Box(13).Text.data(), Box(13).LeftLabel, Box(13).RightLabel, UIM_MsgBox_CalThroughBusy_HandleKey, UIM_MsgBox_CalThroughBusy_GetReadyReport, UIM_MsgBox_CalThroughBusy_Ready, nullptr}, &uir_Heap.MsgBox},
    {309, {17, 5, 20, Box(14).Title.data(), Box(14).Text.data(), Box(14).LeftLabel, Box(14).RightLabel, UIM_MsgBox_TdmaLevelAdjust_HandleKey, UIM_MsgBox_LevelAdjust_GetActionReadyReport, UIM_MsgBox_LevelAdjust_ActionReady, nullptr}, &uir_Heap.MsgBox},
    {310, {17, 5, 20, Box(15).Title.data(), Box(15).Text.data(), Box(15).LeftLabel, Box(15).RightLabel, nullptr, nullptr, nullptr, nullptr}, &uir_Heap.MsgBox},
    {311, {17, 5, 20, Box(16).Title.data(), Box(16).Text.data(), Box(16).LeftLabel, Box(16).RightLabel, UIM_MsgBox_CalThrough_HandleKey, nullptr, nullptr, nullptr}, &uir_Heap.MsgBox},
    {312, {17, 5, 20, Box(17).Title.data(), Box(17).Text.data(), Box(17).LeftLabel, Box(17).RightLabel, UIM_MsgBox_RefWarning_HandleKey, nullptr, nullptr, nullptr}, &uir_Heap.MsgBox},
    {313, {17, 5, 20, Box(18).Title.data(), Box(18).Text.data(), Box(18).LeftLabel, Box(18).RightLabel, UIM_MsgBox_CableLoss_HandleKey, nullptr, nullptr, UIM_MsgBox_CableLoss_FormatText}, &uir_Heap.MsgBox},
    {314, {17, 5, 20, Box(19).Title.data(), Box(19).Text.data(), Box(19).LeftLabel, Box(19).RightLabel, UIM_MsgBox_DtfCalLoad_HandleKey, nullptr, nullptr, nullptr}, &uir_Heap.MsgBox},
    {315, {17, 5, 20, Box(20).Title.data(), Box(20).Text.data(), Box(20).LeftLabel, Box(20).RightLabel, UIM_MsgBox_DtfCalLoadBusy_HandleKey, UIM_MsgBox_DtfCalLoadBusy_GetActionReadyReport, UIM_MsgBox_DtfCalLoadBusy_ActionReady, nullptr}, &uir_Heap.MsgBox},
    {316, {17, 5, 20, Box(21).Title.data(), Box(21).Text.data(), Box(21).LeftLabel, Box(21).RightLabel, UIM_MsgBox_DtfCalShort_HandleKey, nullptr, nullptr, nullptr}, &uir_Heap.MsgBox},
    {317, {17, 5, 20, Box(22).Title.data(), Box(22).Text.data(), Box(22).LeftLabel, Box(22).RightLabel, UIM_MsgBox_DtfCalShortBusy_HandleKey, UIM_MsgBox_DtfCalShortBusy_GetActionReadyReport, UIM_MsgBox_DtfCalShortBusy_ActionReady, nullptr}, &uir_Heap.MsgBox},
    {318, {17, 5, 20, Box(23).Title.data(), Box(23).Text.data(), Box(23).LeftLabel, Box(23).RightLabel, UIM_MsgBox_DtfReference_HandleKey, nullptr, nullptr, nullptr}, &uir_Heap.MsgBox},
    {319, {17, 5, 20, Box(24).Title.data(), Box(24).Text.data(), Box(24).LeftLabel, Box(24).RightLabel, nullptr, nullptr, nullptr, nullptr}, &uir_Heap.MsgBox},
    {322, {17, 5, 20, Box(25).Title.data(), Box(25).Text.data(), Box(25).LeftLabel, Box(25).RightLabel, nullptr, nullptr, nullptr, nullptr}, &uir_Heap.MsgBox},
    {323, {17, 5, 20, Box(26).Title.data(), Box(26).Text.data(), Box(26).LeftLabel, Box(26).RightLabel, nullptr, nullptr, nullptr, nullptr}, &uir_Heap.MsgBox},
}};

// {hParent, Layer, Priority, Text, psfGetPosY, psfFormatText}
const std::array<uir_ROW<UIR_SHORT_MSG_RES>, 19> uir_ShortMsgRows = {{
    {440, {22, 5, 10, Note(0).Text.data(), UIM_ShortMsg_GetPosY, nullptr}, &uir_Heap.ShortMsg},
    {441, {22, 5, 10, Note(1).Text.data(), UIM_ShortMsg_GetPosY, nullptr}, &uir_Heap.ShortMsg},
    {442, {22, 5, 10, Note(2).Text.data(), UIM_ShortMsg_GetPosY, nullptr}, &uir_Heap.ShortMsg},
    {443, {22, 5, 10, Note(3).Text.data(), UIM_ShortMsg_GetPosY, nullptr}, &uir_Heap.ShortMsg},
    {444, {22, 5, 10, Note(4).Text.data(), UIM_ShortMsg_GetPosY, nullptr}, &uir_Heap.ShortMsg},
    {445, {22, 5, 10, Note(5).Text.data(), UIM_ShortMsg_GetPosY, nullptr}, &uir_Heap.ShortMsg},
    {446, {22, 5, 10, Note(6).Text.data(), UIM_ShortMsg_GetPosY, nullptr}, &uir_Heap.ShortMsg},
    {447, {22, 5, 10, Note(7).Text.data(), UIM_ShortMsg_GetPosY, nullptr}, &uir_Heap.ShortMsg},
    {448, {22, 5, 10, Note(8).Text.data(), UIM_ShortMsg_GetPosY, nullptr}, &uir_Heap.ShortMsg},
    {449, {22, 5, 10, Note(9).Text.data(), UIM_ShortMsg_GetPosY, nullptr}, &uir_Heap.ShortMsg},
    {450, {22, 5, 10, Note(10).Text.data(), UIM_ShortMsg_GetPosY, nullptr}, &uir_Heap.ShortMsg},
    {451, {22, 5, 10, Note(11).Text.data(), UIM_ShortMsg_GetPosY, nullptr}, &uir_Heap.ShortMsg},
    {452, {22, 5, 10, Note(12).Text.data(), UIM_ShortMsg_GetPosY, nullptr}, &uir_Heap.ShortMsg},
    {453, {22, 5, 10, Note(13).Text.data(), UIM_ShortMsg_GetPosY, nullptr}, &uir_Heap.ShortMsg},
    {454, {22, 5, 10, Note(14).Text.data(), UIM_ShortMsg_GetPosY, nullptr}, &uir_Heap.ShortMsg},
    {455, {22, 5, 10, Note(15).Text.data(), UIM_ShortMsg_GetPosY, nullptr}, &uir_Heap.ShortMsg},
    {456, {22, 5, 10, Note(16).Text.data(), UIM_ShortMsg_GetPosY, nullptr}, &uir_Heap.ShortMsg},
    {459, {22, 5, 10, Note(17).Text.data(), UIM_ShortMsg_GetPosY, nullptr}, &uir_Heap.ShortMsg},
    {460, {22, 5, 10, Note(18).Text.data(), UIM_ShortMsg_GetPosY, UIM_ShortMsg_PowerSensorError_FormatText}, &uir_Heap.ShortMsg},
}};
