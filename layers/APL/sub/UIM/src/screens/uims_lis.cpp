// uims_lis.cpp - the distance-to-fault list view (uims_lis.h).
#include "uims_lis.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "idb.h"
#include "imc.h"
#include "isc.h"
#include "lib_unit.h"
#include "mbb_dtf.h"
#include "uim_format.h"
#include "uim_screen_print.h"
#include "uim_setup.h"
#include "uims_dtf.h"

namespace {

// Supplies the texts, layout and update reports of the fault list page. Each line above the table
// reads its value when it is painted and names the reports that make it stale. The table is asked
// cell by cell and answers from one shared copy of the peaks, loaded at the top left cell, so that
// cell must be asked for before the others of a paint. Closing the bar lets the sweep run on,
// except at switch-off.
constexpr std::int16_t kHeaderHeight = 18;
constexpr std::int16_t kRowHeight = 12;
constexpr std::int16_t kNumberWidth = 40;
constexpr std::int16_t kValueWidth = 80;
// This code serves for both directions: the number column horizontally and every cell vertically.
constexpr std::uint8_t kCentred = 2;
constexpr std::uint8_t kRight = 1;
constexpr std::uint8_t kCenterDigits = 10;
// Indexed by column, so its three entries must stay in step with the column check and the cases in
// UIM_Table_Peaks_GetCellText.
constexpr const char* kHeader[] = {"PEAK", "DISTANCE", "VALUE"};
constexpr char kNoValue[] = "- - -";

// The peaks of the table's current repaint: read at its first cell.
MBB_DTF_PEAK_LIST sPeaks{};

// Turns a snprintf result into a text length: an error counts as 0, while a cut text still reports
// its full length. "DISTANCE" in a buffer of 4 leaves "DIS" and returns 8.
std::size_t Written(int length) { return length < 0 ? 0 : static_cast<std::size_t>(length); }

ISM_REPORT_SET Reports(std::initializer_list<IMC_REPORT_ID> ids) {
  ISM_REPORT_SET set{};
  for (const IMC_REPORT_ID id : ids) UIM_JoinReport(&set, IMC_GetReport(id));
  return set;
}

}  // namespace

UIR_HANDLE UIM_ButtonBar_DtfList_GetDefaultButton() { return UIR_NULL_OBJECT; }

// Switched off in the list view, the sweep stays paused: the next start
// begins from the distance-to-fault bar.
void UIM_ButtonBar_DtfList_Close() {
  if (UIM_GetMainState() != UIM_MAIN_STATE_OFF) IMC_ResumeContinuousSweep();
}
// The key only registers the job; the page is not printed inside the key handler.
void UIM_Button_DtfListPrinter_Press() { ISM_SetPostNotifyCallback(UIM_DtfListPrintJob); }
// Changing the bar is all that is needed here, as resuming the sweep is the close handler's work.
void UIM_Button_DtfListExit_Press() { UIM_SetButtonBar(UIR_BAR_DTF); }
void UIM_DtfListPrintJob() { UIM_PrintPage(UIM_PRINT_PAGE_SMALL); }

std::size_t UIM_ParaBox_ListCable_GetValue(char* pBuffer, std::size_t capacity) {
  return uims_FormatCableModel(pBuffer, capacity);
}
ISM_REPORT_SET UIM_ParaBox_ListCable_GetNotfReq() {
  return Reports({IMC_REPORT_CABLE_MODEL, IMC_REPORT_RECALL_DATA, IMC_REPORT_FOCUS});
}
std::size_t UIM_ParaBox_ListThreshold_GetValue(char* pBuffer, std::size_t capacity) {
  return uims_FormatDtfThreshold(pBuffer, capacity);
}
ISM_REPORT_SET UIM_ParaBox_ListThreshold_GetNotfReq() {
  // The range is joined too, so the threshold text is also formatted again after a range change.
  return Reports({IMC_REPORT_DTF_THRESHOLD, IMC_REPORT_RANGE, IMC_REPORT_RECALL_DATA,
                  IMC_REPORT_FOCUS});
}

// A remote command may change the mode while the page is shown: another
// mode has no calibration to show.
std::size_t UIM_ParaBox_ListMode_GetValue(char* pBuffer, std::size_t capacity) {
  IDB_ASSERT_MSG(pBuffer != nullptr, "p!=0");
  // The dashes stand unless the mode is distance-to-fault; only then is the calibration state
  // asked for.
  const char* pText = kNoValue;
  if (IMC_fcGetDtfMeasMode() == MEAS_MODE_DTF) {
    pText = IMC_fcGetDtfCalState() == CAL_STATE_NONE ? "DTF uncal" : "DTF cal";
  }
  return Written(std::snprintf(pBuffer, capacity, "%s", pText));
}
ISM_REPORT_SET UIM_ParaBox_ListMode_GetNotfReq() {
  return Reports({IMC_REPORT_ACTION_READY, IMC_REPORT_ACTION_READY2, IMC_REPORT_DTF_MEAS_MODE,
                  IMC_REPORT_CAL_STATE, IMC_REPORT_RECALL_DATA, IMC_REPORT_FOCUS});
}

std::size_t UIM_ParaBox_ListCenter_GetValue(char* pBuffer, std::size_t capacity) {
  IDB_ASSERT_MSG(pBuffer != nullptr, "p!=0");
  UIM_FormatValue(pBuffer, capacity, kCenterDigits, IMC_fcGetCenterFreq(), "Hz");
  return std::strlen(pBuffer);
}
ISM_REPORT_SET UIM_ParaBox_ListCenter_GetNotfReq() {
  // The centre lies between start and stop, so a change of either one makes the text stale.
  return Reports({IMC_REPORT_START_FREQ, IMC_REPORT_STOP_FREQ, IMC_REPORT_RECALL_DATA,
                  IMC_REPORT_FOCUS});
}
std::size_t UIM_ParaBox_ListCableLength_GetValue(char* pBuffer, std::size_t capacity) {
  return uims_FormatCableLength(pBuffer, capacity);
}
ISM_REPORT_SET UIM_ParaBox_ListCableLength_GetNotfReq() {
  return Reports({IMC_REPORT_CABLE_LENGTH, IMC_REPORT_RECALL_DATA, IMC_REPORT_FOCUS});
}

// A new threshold can change which peaks count; the repaint it brings reloads the list at the
// first cell.
ISM_REPORT_SET UIM_Table_Peaks_GetNotfReq() { return Reports({IMC_REPORT_DTF_THRESHOLD}); }
std::int16_t UIM_Table_Peaks_GetRowHeight(std::int16_t row) {
  // Row 0 is the header. With ten peaks the table is 18 + 10 * 12 = 138 high.
  return row == 0 ? kHeaderHeight : kRowHeight;
}
std::int16_t UIM_Table_Peaks_GetColumnWidth(std::int16_t column) {
  // The three columns together are 40 + 80 + 80 = 200 wide.
  return column == 0 ? kNumberWidth : kValueWidth;
}
std::uint8_t UIM_Table_Peaks_GetHJustification(std::int16_t, std::int16_t column) {
  // Distances and levels are set to the right so that their units line up.
  return column == 0 ? kCentred : kRight;
}
std::uint8_t UIM_Table_Peaks_GetVJustification(std::int16_t, std::int16_t) { return kCentred; }

std::size_t UIM_Table_Peaks_GetCellText(char* pBuffer, std::size_t capacity, std::int16_t row,
                                        std::int16_t column) {
  IDB_ASSERT_MSG(pBuffer != nullptr, "p != NULL");
  IDB_ASSERT_MSG(column >= 0 && column < 3, "unknown column");
  if (row == 0) {
    // The table paints from its first cell: the list is read once per paint.
    if (column == 0) MBB_dtfGetPeakList(&sPeaks);
    return Written(std::snprintf(pBuffer, capacity, "%s", kHeader[column]));
  }
  // Rows past the last peak are blank, which also keeps the index below within the filled entries:
  // with 3 peaks, row 3 reads peaks[2] and row 4 gives an empty text.
  if (row > sPeaks.count) return Written(std::snprintf(pBuffer, capacity, "%s", ""));
  const MBB_DTF_PEAK& peak = sPeaks.peaks[static_cast<std::size_t>(row - 1)];
  switch (column) {
    case 0: return Written(std::snprintf(pBuffer, capacity, "%d", row));
    // Two decimals in every row: 12.5 becomes "12.50 m".
    case 1: return Written(std::snprintf(pBuffer, capacity, "%.2f m", peak.distance));
    // Only column 2 gets here, as the assertion above has ruled out the rest.
    default: {
      char value[16] = {};
      char unit[16] = {};
      // Unit and offset come from the same copy as the level, so a unit changed during the paint
      // cannot mix with older levels.
      LIB_FormatLevel(peak.level, sPeaks.unitOffset, static_cast<LIB_LEVEL_UNIT>(sPeaks.unit),
                      value, sizeof value, unit, sizeof unit, false);
      return Written(std::snprintf(pBuffer, capacity, "%s %s", value, unit));
    }
  }
}
