// uims_swi.cpp - the selection callbacks of the 17 switches and their
// report sets.
#include <initializer_list>

#include "idb.h"
#include "imc.h"
#include "lib_unit.h"
#include "uim.h"
#include "uim_setup.h"
#include "uims_swi.h"
#include "uir_table.h"

namespace {

constexpr std::int32_t kDtfModeDistance = 0;

ISM_REPORT_SET Reports(std::initializer_list<ISM_REPORT> reports) {
  ISM_REPORT_SET set{};
  for (const ISM_REPORT r : reports) UIM_JoinReport(&set, r);
  return set;
}

ISM_REPORT Imc(IMC_REPORT_ID id) { return IMC_GetReport(id); }

// The measurement-type, measurement-mode and focus reports. The
// measurement mode's report is the manager's recall-data report, notified
// when a change of type is complete.
ISM_REPORT_SET TypeReports() {
  return Reports({Imc(IMC_REPORT_MEASUREMENT_TYPE), Imc(IMC_REPORT_RECALL_DATA),
                  Imc(IMC_REPORT_FOCUS)});
}

ISM_REPORT_SET TypeAndDtfReports() {
  return ISM_JoinReportSets(TypeReports(), Reports({Imc(IMC_REPORT_DTF_MEAS_MODE)}));
}

ISM_REPORT_SET SetupReports() { return Reports({UIM_GetSetupReport()}); }

// The focus is on the recalled setup and no dataset is selected for recall.
bool RecallWithoutDataset() { return IMC_GetFocus() == 1 && IMC_GetRecallDataset() == nullptr; }

std::int32_t TypeInFocus() { return IMC_fcGetMeasurementType(); }

bool DtfDistance() {
  return TypeInFocus() == MEASUREMENT_DTF && IMC_fcGetDtfMeasMode() == kDtfModeDistance;
}

void AssertKnownType(std::int32_t type) {
  IDB_ASSERT_MSG(type >= 0 && type < MEASUREMENT_MAX, "unknown measurement type");
}

}  // namespace

// 17: a message box, else the soft keys' container.
UIR_HANDLE UIMS_SwiSelect17() {
  const UIR_HANDLE hBox = UIM_GetMessageBox();
  return hBox != UIR_NULL_OBJECT ? hBox : UIR_CONTAINER_SOFT_KEYS;
}
ISM_REPORT_SET UIMS_SwiNotfReq17() { return SetupReports(); }

// 18: the soft-key bar; a bar selected again is reopened.
UIR_HANDLE UIMS_SwiSelect18() { return UIM_GetButtonBar(); }
ISM_REPORT_SET UIMS_SwiNotfReq18() { return SetupReports(); }

// 19: the entry object.
UIR_HANDLE UIMS_SwiSelect19() { return UIM_GetEntryObject(); }
ISM_REPORT_SET UIMS_SwiNotfReq19() { return SetupReports(); }

// 20: marker 1's readout.
UIR_HANDLE UIMS_SwiSelect20() {
  if (!IMC_fcGetMarker1IsActive()) return DtfDistance() ? UIR_NULL_OBJECT : UIR_CONTAINER_MARKER1_OFF;
  if (DtfDistance()) return UIR_CONTAINER_DTF_MARKER1;
  return IMC_fcGetMarkerMode() == 2 ? UIR_CONTAINER_MARKER1_COUNT : UIR_CONTAINER_MARKER1;
}
ISM_REPORT_SET UIMS_SwiNotfReq20() {
  return ISM_JoinReportSets(TypeAndDtfReports(),
                            Reports({Imc(IMC_REPORT_MARKER1), Imc(IMC_REPORT_NOISE_MARKER),
                                     Imc(IMC_REPORT_FREQ_COUNT)}));
}

// 21: marker 2's readout.
UIR_HANDLE UIMS_SwiSelect21() {
  if (!IMC_fcGetMarker2IsActive()) return UIR_NULL_OBJECT;
  return DtfDistance() ? UIR_CONTAINER_DTF_MARKER2 : UIR_CONTAINER_MARKER2;
}
ISM_REPORT_SET UIMS_SwiNotfReq21() {
  return ISM_JoinReportSets(TypeAndDtfReports(), Reports({Imc(IMC_REPORT_MARKER2)}));
}

// 22: the short message.
UIR_HANDLE UIMS_SwiSelect22() { return UIM_GetShortMessage(); }
ISM_REPORT_SET UIMS_SwiNotfReq22() {
  return Reports({UIM_GetSetupReport(), Imc(IMC_REPORT_POWER_SENSOR_ERROR)});
}

// 23: the frequency line.
UIR_HANDLE UIMS_SwiSelect23() { return UIM_GetFreqInfo(); }
ISM_REPORT_SET UIMS_SwiNotfReq23() { return SetupReports(); }

// 24: the main switch, by the UI main state.
UIR_HANDLE UIMS_SwiSelect24() {
  switch (UIM_GetMainState()) {
    case UIM_MAIN_STATE_OFF: return UIR_NULL_OBJECT;
    case UIM_MAIN_STATE_PIN: return UIR_CONTAINER_PIN;
    case UIM_MAIN_STATE_NORMAL: return UIR_CONTAINER_NORMAL;
    default: IDB_FATAL("unknown main state");
  }
}
ISM_REPORT_SET UIMS_SwiNotfReq24() { return Reports({UIM_GetMainStateReport()}); }

// 25: the pages, by the bar.
UIR_HANDLE UIMS_SwiSelect25() {
  switch (UIM_GetButtonBar()) {
    case UIR_BAR_SETUP: return UIR_INFO_BOX_SETUP;
    case UIR_BAR_STATUS:
    case UIR_BAR_RECALL_STATUS: return UIR_SWITCH_STATUS_PAGE;
    case UIR_BAR_DTF_LIST: return UIR_INFO_BOX_DTF_LIST;
    case UIR_BAR_DATASET_LIST: return UIR_INFO_BOX_DATASET_LIST;
    case UIR_BAR_CABLE_LIST: return UIR_INFO_BOX_CABLE_LIST;
    default: return UIR_NULL_OBJECT;
  }
}
ISM_REPORT_SET UIMS_SwiNotfReq25() { return SetupReports(); }

// 26: the status page of the type in focus.
UIR_HANDLE UIMS_SwiSelect26() {
  if (RecallWithoutDataset()) return UIR_INFO_BOX_STATUS_NONE;
  const std::int32_t type = TypeInFocus();
  AssertKnownType(type);
  constexpr UIR_HANDLE kPages[MEASUREMENT_MAX] = {
      UIR_INFO_BOX_STATUS_NONE, UIR_INFO_BOX_STATUS_SPA,  UIR_INFO_BOX_STATUS_TRG,
      UIR_INFO_BOX_STATUS_PS,   UIR_INFO_BOX_STATUS_CHP,  UIR_INFO_BOX_STATUS_TDMA,
      UIR_INFO_BOX_STATUS_DTF};
  return kPages[type];
}
ISM_REPORT_SET UIMS_SwiNotfReq26() { return TypeReports(); }

// 27: the measurement readouts.
UIR_HANDLE UIMS_SwiSelect27() {
  if (RecallWithoutDataset()) return UIR_NULL_OBJECT;
  const std::int32_t type = TypeInFocus();
  AssertKnownType(type);
  if (type == MEASUREMENT_NON) return UIR_NULL_OBJECT;
  return type == MEASUREMENT_PWS ? UIR_CONTAINER_POWER_SENSOR : UIR_CONTAINER_READOUTS;
}
ISM_REPORT_SET UIMS_SwiNotfReq27() { return TypeReports(); }

// 28: the measurement title.
UIR_HANDLE UIMS_SwiSelect28() {
  const std::int32_t type = TypeInFocus();
  AssertKnownType(type);
  return type <= MEASUREMENT_SPA ? UIR_NULL_OBJECT : UIR_TEXT_BOX_TITLE;
}
ISM_REPORT_SET UIMS_SwiNotfReq28() { return TypeReports(); }

// 29: the dataset browser on the recall bars.
UIR_HANDLE UIMS_SwiSelect29() {
  const UIR_HANDLE bar = UIM_GetButtonBar();
  return (bar == UIR_BAR_RECALL || bar == UIR_BAR_RECALL_STATUS) ? UIR_DATASET_BROWSER_OBJECT
                                                                 : UIR_NULL_OBJECT;
}
ISM_REPORT_SET UIMS_SwiNotfReq29() { return SetupReports(); }

// 30: the span line.
UIR_HANDLE UIMS_SwiSelect30() {
  switch (TypeInFocus()) {
    case MEASUREMENT_CHP: return UIR_PARA_BOX_CHANNEL_BW;
    case MEASUREMENT_TDA: return UIR_PARA_BOX_TDMA_SPAN;
    default: return DtfDistance() ? UIR_PARA_BOX_DTF_SPAN : UIR_PARA_BOX_SPAN;
  }
}
ISM_REPORT_SET UIMS_SwiNotfReq30() { return TypeAndDtfReports(); }

// 31: the PIN entry page.
UIR_HANDLE UIMS_SwiSelect31() { return UIR_INFO_BOX_PIN; }
ISM_REPORT_SET UIMS_SwiNotfReq31() { return SetupReports(); }

// 32: the readout group.
UIR_HANDLE UIMS_SwiSelect32() {
  return DtfDistance() ? UIR_CONTAINER_DTF_READOUT_GROUP : UIR_CONTAINER_READOUT_GROUP;
}
ISM_REPORT_SET UIMS_SwiNotfReq32() { return TypeAndDtfReports(); }

// 33: the relative power in dB.
UIR_HANDLE UIMS_SwiSelect33() {
  return IMC_fcGetPowerUnit() == UNIT_DB ? UIR_PARA_BOX_RELATIVE_POWER : UIR_NULL_OBJECT;
}
ISM_REPORT_SET UIMS_SwiNotfReq33() {
  return ISM_JoinReportSets(TypeAndDtfReports(), Reports({Imc(IMC_REPORT_POWER_UNIT)}));
}
