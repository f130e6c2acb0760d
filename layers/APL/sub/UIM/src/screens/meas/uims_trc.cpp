// uims_trc.cpp - the trace screen (uims_trc.h) through the trace services
// of the measurement setup and the memory trace of the measurement
// manager. The statuses of its actions are not shown.
#include "uims_trc.h"

#include "idb.h"
#include "imc_manager.h"
#include "uims_meas_local.h"

// Connects the trace bar, its two menus and two readouts to the measurement control, without state
// of its own. Menu choices set the trace mode or the detector, and the IsActive predicates and
// readouts read them back from the setup in focus. The two settings are independent except that
// choosing Average also sets the detector. No button of the bar is preselected.
UIR_HANDLE UIM_ButtonBar_Trace_GetDefaultButton() { return UIR_NULL_OBJECT; }
bool UIM_Button_Trace_IsEnabled() { return !uims_IsPowerSensor(); }
void UIM_Button_TraceToMemory_Press() { IMC_StoreMemoryTrace(); }
bool UIM_Button_ShowMemory_IsEnabled() {
  // There must be a stored memory trace before it can be shown.
  return !uims_IsPowerSensor() && IMC_IsMemoryTraceAvailable() != 0;
}
bool UIM_Button_ShowMemory_IsActive() { return IMC_msGetShowMemoryIsActive() != 0; }
void UIM_Button_ShowMemory_Press() {
  // Reads and writes on the setters' side, so a second quick press flips the new state even if the
  // setup in focus has not followed yet.
  IMC_msSetShowMemoryIsActive(IMC_msGetShowMemoryIsActive() != 0 ? 0 : 1);
}
ISM_REPORT_SET UIM_Button_ShowMemory_GetNotfReq() { return uims_Reports({IMC_REPORT_SHOW_MEMORY}); }

bool UIM_MenuItem_ClearWrite_IsActive() { return IMC_fcGetTraceMode() == TRACE_MODE_CLEAR_WRITE; }
void UIM_MenuItem_ClearWrite_Select() { IMC_msSetTraceMode(TRACE_MODE_CLEAR_WRITE); }
bool UIM_MenuItem_Average_IsActive() { return IMC_fcGetTraceMode() == TRACE_MODE_AVERAGE; }
// Averaging is done on samples.
void UIM_MenuItem_Average_Select() {
  IMC_msSetTraceMode(TRACE_MODE_AVERAGE);
  // This replaces whatever detector was chosen before, and choosing another trace mode later does
  // not bring it back.
  IMC_msSetDetector(DETECTOR_SAMPLE);
}
bool UIM_MenuItem_MaxHold_IsActive() { return IMC_fcGetTraceMode() == TRACE_MODE_MAX_HOLD; }
void UIM_MenuItem_MaxHold_Select() { IMC_msSetTraceMode(TRACE_MODE_MAX_HOLD); }
// Auto peak is the one detector item with a condition of its own: it is not offered in the
// distance mode.
bool UIM_MenuItem_AutoPeak_IsEnabled() { return !uims_IsDtfDistanceMode(); }
bool UIM_MenuItem_AutoPeak_IsActive() { return IMC_fcGetDetector() == DETECTOR_AUTO_PEAK; }
void UIM_MenuItem_AutoPeak_Select() { IMC_msSetDetector(DETECTOR_AUTO_PEAK); }
bool UIM_MenuItem_MaxPeak_IsActive() { return IMC_fcGetDetector() == DETECTOR_MAX_PEAK; }
void UIM_MenuItem_MaxPeak_Select() { IMC_msSetDetector(DETECTOR_MAX_PEAK); }
bool UIM_MenuItem_Sample_IsActive() { return IMC_fcGetDetector() == DETECTOR_SAMPLE; }
void UIM_MenuItem_Sample_Select() { IMC_msSetDetector(DETECTOR_SAMPLE); }
bool UIM_MenuItem_Rms_IsActive() { return IMC_fcGetDetector() == DETECTOR_RMS; }
void UIM_MenuItem_Rms_Select() { IMC_msSetDetector(DETECTOR_RMS); }

std::size_t UIM_ParaBox_Detector_GetValue(char* p, std::size_t capacity) {
  switch (IMC_fcGetDetector()) {
    case DETECTOR_RMS: return uims_CopyText(p, capacity, "RMS");
    case DETECTOR_AUTO_PEAK: return uims_CopyText(p, capacity, "Auto Pk");
    case DETECTOR_SAMPLE: return uims_CopyText(p, capacity, "Sample");
    case DETECTOR_MAX_PEAK: return uims_CopyText(p, capacity, "Max Pk");
    // Each detector needs a case in this switch; an unknown value is a fatal error, not an empty
    // readout.
    default: IDB_FATAL("invalid trace detector mode");
  }
}
ISM_REPORT_SET UIM_ParaBox_Detector_GetNotfReq() { return uims_ShownReports({IMC_REPORT_DETECTOR}); }
std::size_t UIM_ParaBox_TraceMode_GetValue(char* p, std::size_t capacity) {
  switch (IMC_fcGetTraceMode()) {
    case TRACE_MODE_CLEAR_WRITE: return uims_CopyText(p, capacity, "Cl/Wr");
    case TRACE_MODE_AVERAGE: return uims_CopyText(p, capacity, "Avg");
    case TRACE_MODE_MAX_HOLD: return uims_CopyText(p, capacity, "Max");
    // As with the detector, a new trace mode must get its short text here before it can be shown.
    default: IDB_FATAL("invalid trace mode");
  }
}
ISM_REPORT_SET UIM_ParaBox_TraceMode_GetNotfReq() { return uims_ShownReports({IMC_REPORT_TRACE_MODE}); }
