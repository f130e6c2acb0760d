// uim_notification.cpp - the user interface as subscriber 3 of the
// notification service: its reports, its fixed subscription, the request
// set of the open objects, the round handler and the start in "ISM_TASK".
#include "apl.h"
#include "imc.h"
#include "isc.h"
#include "ism.h"
#include "kbm.h"
#include "uim.h"
#include "uim_local.h"
#include "uim_objects.h"
#include "uim_setup.h"
#include "uims_dtf.h"
#include "uims_pws.h"
#include "uims_tgc.h"
#include "uir_table.h"

namespace {

// Written under "ISM_Sema" (in "ISM_TASK" or the key task).
ISM_REPORT uim_MainStateReport = ISM_NO_REPORT;
ISM_REPORT uim_SetupReport = ISM_NO_REPORT;
ISM_REPORT uim_LiveFocusReport = ISM_NO_REPORT;
ISM_REPORT uim_RebuildReport = ISM_NO_REPORT;
ISM_REPORT uim_EntryReport = ISM_NO_REPORT;
ISM_REPORT_SET uim_FixedSet{};
ISM_REPORT_SET sRequestSet{};
ISM_REPORT_SET sNotifiedSet{};

void uim_AllocateReports() {
  uim_MainStateReport = ISM_AllocateReport();
  uim_SetupReport = ISM_AllocateReport();
  uim_LiveFocusReport = ISM_AllocateReport();
  uim_RebuildReport = ISM_AllocateReport();
  uim_EntryReport = ISM_AllocateReport();
}

// UIM's four (not the entry report), the measurement type, and the
// manager's seven reports of orders 0 to 6 (the recall-data report is the
// measurement mode's: a change of type is complete).
void uim_BuildFixedSet() {
  ISM_ClearReportSet(&uim_FixedSet);
  for (const ISM_REPORT r : {uim_MainStateReport, uim_SetupReport, uim_LiveFocusReport,
                             uim_RebuildReport, IMC_GetReport(IMC_REPORT_MEASUREMENT_TYPE)}) {
    UIM_JoinReport(&uim_FixedSet, r);
  }
  for (std::uint8_t id = IMC_REPORT_RECALL_DATA; id <= IMC_REPORT_FOCUS; ++id) {
    UIM_JoinReport(&uim_FixedSet, IMC_GetReport(static_cast<IMC_REPORT_ID>(id)));
  }
}

void uim_Subscribe() {
  ISM_SetSubscription(ISM_SUBSYSTEM_UIM, ISM_JoinReportSets(uim_FixedSet, sRequestSet));
}

bool InSet(ISM_REPORT_SET set, ISM_REPORT r) {
  return r != ISM_NO_REPORT && ISM_ReportSetsIntersect(set, ISM_MakeReportSet(r));
}

bool InSet(ISM_REPORT_SET set, IMC_REPORT_ID id) { return InSet(set, IMC_GetReport(id)); }

// The focus moves back to the live setup.
void FocusLive() {
  IMC_SetFocus(IMC_SETUP_MEASURE);
  ISM_Notify(uim_LiveFocusReport);
}

// A type changed from outside (a PC's PS) may disable the selected button
// under what it opened (AMPT's UNIT in the tracking generator): its object
// closes, as the button's soft key would leave it, so that no choice of
// the old type reaches the new one.
void CloseWhatTheTypeDisables() {
  const UIR_HANDLE hButton = UIM_GetSelectedButton();
  if (hButton == UIR_NULL_OBJECT || UIR_GetObjectType(hButton) != UIR_BUTTON) return;
  const auto* pRes = UIR_GetRes<UIR_BUTTON_RES>(hButton);
  if (pRes->ButtonType != UIR_BUTTON_OPENS || pRes->psfIsEnabled == nullptr ||
      pRes->psfIsEnabled()) {
    return;
  }
  UIM_SetSelectedButton(UIR_NULL_OBJECT);
  UIM_SetEntryObject(UIR_NULL_OBJECT);
}

}  // namespace

void uim_InitReports() {
  uim_MainStateReport = ISM_NO_REPORT;
  uim_SetupReport = ISM_NO_REPORT;
  uim_LiveFocusReport = ISM_NO_REPORT;
  uim_RebuildReport = ISM_NO_REPORT;
  uim_EntryReport = ISM_NO_REPORT;
}

ISM_REPORT UIM_GetMainStateReport() { return uim_MainStateReport; }
ISM_REPORT UIM_GetSetupReport() { return uim_SetupReport; }
ISM_REPORT UIM_GetLiveFocusReport() { return uim_LiveFocusReport; }
ISM_REPORT UIM_GetRebuildReport() { return uim_RebuildReport; }
ISM_REPORT UIM_GetEntryReport() { return uim_EntryReport; }

void UIM_RequestReportSet(ISM_REPORT_SET set) {
  sRequestSet = ISM_JoinReportSets(sRequestSet, set);
}

void UIM_JoinReport(ISM_REPORT_SET* pSet, ISM_REPORT report) {
  if (report != ISM_NO_REPORT) *pSet = ISM_JoinReportSets(*pSet, ISM_MakeReportSet(report));
}

void UIM_RequestReport(ISM_REPORT report) {
  UIM_RequestReportSet(ISM_MakeReportSet(report));
}

bool UIM_IsReportNotified(ISM_REPORT report) {
  return InSet(sNotifiedSet, report);
}

void UIM_StartNotification() {
  uim_AllocateReports();
  uim_BuildFixedSet();
  if (!uim_TakeRamMarker()) {
    uim_ClearSetups();
    UIM_SetDefaultSetup();
  }
  UIM_ApplySetup();
  ISM_SetKeyHook(UIM_HandleFrontPanelKey);
  UIM_OpenObject(UIR_ROOT_OBJECT);
  uim_Subscribe();
  uims_PwsRegister();
  uims_TgcRegister();
  uims_DtfRegister();
  KBM_SetupNumericMode(1);
}

void UIM_HandleNotification(ISM_REPORT_SET set) {
  sNotifiedSet = set;
  ISM_ClearReportSet(&sRequestSet);
  const bool cableList = InSet(set, IMC_REPORT_CABLE_LIST);
  const bool datasetList = InSet(set, IMC_REPORT_DATASET_LIST);
  if ((cableList || datasetList) && UIM_GetButtonBar() == UIR_BAR_DTF_LIST) {
    UIM_SetButtonBar(UIR_BAR_DTF);
  }
  if (InSet(set, IMC_REPORT_DATASET_ACTIVATED)) {
    UIM_SetButtonBar(UIR_BAR_SAVE);
    UIM_SetSelectedButton(UIR_NULL_OBJECT);
    UIM_SetEntryObject(UIR_NULL_OBJECT);
    if (APL_GetState() != APL_STATE_SERVICE) UIM_SetMessageBox(UIR_NULL_OBJECT);
    UIM_SetShortMessage(UIR_NULL_OBJECT);
    UIM_SetSelectDefaultButton(1);
    if (IMC_GetFocus() != IMC_SETUP_MEASURE) FocusLive();
  }
  if (datasetList && IMC_GetFocus() == IMC_SETUP_RECALL) {
    UIM_SetButtonBar(UIR_BAR_DATASET_LIST);
    UIM_SetSelectedButton(UIR_NULL_OBJECT);
    FocusLive();
  }
  if (InSet(set, ISC_GetReport(ISC_REPORT::REFLECTION_ALLOWED)) &&
      UIM_GetSelectedMenuItem() == UIR_MENU_ITEM_DTF_REFLECTION) {
    UIM_SetSelectedMenuItem(UIR_MENU_ITEM_DTF_DISTANCE);
  }
  if (InSet(set, IMC_REPORT_MEASUREMENT_TYPE)) CloseWhatTheTypeDisables();
  if (InSet(set, uim_RebuildReport)) {
    UIM_CloseObject(UIR_ROOT_OBJECT);
    UIM_OpenObject(UIR_ROOT_OBJECT);
  } else {
    UIM_NotifyObject(UIR_ROOT_OBJECT, set);
  }
  if (InSet(set, uim_LiveFocusReport) || InSet(set, uim_MainStateReport) ||
      InSet(set, IMC_REPORT_MEASUREMENT_TYPE) || InSet(set, IMC_REPORT_RECALL_SELECT) ||
      InSet(set, IMC_REPORT_RECALL_DATASET) || InSet(set, IMC_REPORT_RECALL_DATA) ||
      InSet(set, IMC_REPORT_FOCUS)) {
    UIM_UpdateObject(UIR_ROOT_OBJECT);
  }
  UIM_ApplySetup();
  uim_Subscribe();
}
