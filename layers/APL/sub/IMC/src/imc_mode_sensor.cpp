// imc_mode_sensor.cpp - the procedures of measurement type 3, the power
// sensor: the external sensor's reading in its own data object and viewer
// instead of a trace, the hand-over of the sensor settings, zeroing on the
// action reports, and power-sensor datasets.
//
// The sensor settings live in fields of their own, so the mode saves no
// general settings; leaving it carries the sensor frequency over as the
// new centre frequency.
#include "dob.h"
#include "drv_sim.h"
#include "idb.h"
#include "imc_frequency.h"
#include "imc_local.h"
#include "imc_modes_local.h"
#include "imc_settings.h"
#include "imc_settings_local.h"
#include "mbb.h"
#include "mbb_pwrs.h"
#include "mmm.h"
#include "vim.h"

namespace {

// Runs the power sensor on two independent sides, one for the live measurement and one for a
// recalled dataset, each pairing a data object with a viewer. Entering creates the object and
// showing attaches a viewer to it, so entering has to come first; leaving hides the viewer before
// the object goes. On the live side the sensor block runs as well, and the apply step passes it
// just those settings whose reports are pending. The recall side has no block behind it and is
// filled from a dataset alone.
constexpr std::int32_t kSimPowerSensor = 10;
// Marks a side without a viewer: HideSide writes it back after destroying one, and ShowSide
// asserts it before creating the next.
constexpr std::uint16_t kIllegalViewer = 1;
constexpr VIM_POW_SETTINGS kMeasureViewerSettings{50, 50};
constexpr VIM_POW_SETTINGS kRecallViewerSettings{50, 50};
constexpr double kNarrowSpanHz = 10000.0;

// The object lives from enter to leave, the viewer only from show to hide. The connected flag is
// true exactly while hViewer holds a created viewer, which makes repeated shows and hides
// harmless.
struct pwsSIDE {
  DOB_HANDLE hDob = nullptr;
  std::uint16_t hViewer = kIllegalViewer;
  bool connected = false;
};

pwsSIDE sMeasure{};
pwsSIDE sRecall{};

void ShowSide(pwsSIDE& side, const VIM_POW_SETTINGS& settings, const char* pHandleText) {
  if (side.connected) return;
  IDB_ASSERT_MSG(side.hViewer == kIllegalViewer, "%s", pHandleText);
  side.hViewer = VIM_powCreate(&settings);
  VIM_powConnect(side.hViewer, side.hDob);
  side.connected = true;
}

void HideSide(pwsSIDE& side) {
  if (!side.connected) return;
  VIM_powDisconnect(side.hViewer, side.hDob);
  VIM_powDestroy(side.hViewer);
  side.hViewer = kIllegalViewer;
  side.connected = false;
}

// The program model gets the object and the block gets both callbacks before the block is enabled,
// so nothing it delivers can arrive ahead of its receiver.
void PwsEnter() {
  MBB_Create(BB_PWRS);
  IDB_ASSERT_MSG(sMeasure.hDob == nullptr, "%s", "hMeasurePowerSensorDob == NULL");
  sMeasure.hDob = DOB_CreateDataObject(DOB_POWER_SENSOR, 0);
  MMM_SetPowerSensorDob(sMeasure.hDob);
  MBB_pwrsSetZeroingCallback(imc_PowerSensorZeroReady);
  MBB_pwrsSetErrorCallback(imc_PowerSensorError);
  MBB_pwrsSetEnable(1);
  imc_InitPowerSensorZeroing();
}

void PwsHide() { HideSide(sMeasure); }

// Takes down in dependency order: callbacks off, block destroyed, viewer disconnected, program
// model cleared, and only then the object destroyed. Destroying the object earlier would leave the
// viewer or the program model with a dead handle.
void PwsLeave() {
  MBB_pwrsSetZeroingCallback(nullptr);
  MBB_pwrsSetErrorCallback(nullptr);
  MBB_Destroy(BB_PWRS);
  PwsHide();
  MMM_SetPowerSensorDob(nullptr);
  if (sMeasure.hDob != nullptr) DOB_DestroyDataObject(sMeasure.hDob);
  sMeasure.hDob = nullptr;
}

void PwsAdaptSettings() {
  IMC_msSetPowerSensorFreq(IMC_msGetCenterFreq());
  IMC_msSetPowerUnit(MBB_PWRS_UNIT_DBM);
  IMC_msSetPowerReference(0.0);
  IMC_msSetPowerMeasTime(POWER_MEAS_TIME_NORMAL);
  IMC_msSetPowerOffset(0.0);
}

// The type being entered is already in the live setup.
void PwsRestoreSettings() {
  const std::int32_t next = imc_GetMeasurementType(IMC_SETUP_MEASURE);
  // With channel power next and the sensor at 900 MHz, the span becomes 10 kHz and the centre 900
  // MHz; with the spectrum next only the centre changes, and switching off changes neither.
  if (next == MEASUREMENT_CHP || next == MEASUREMENT_DTF) IMC_msSetSpan(kNarrowSpanHz);
  if (next != MEASUREMENT_PWS && next != MEASUREMENT_NON) {
    IMC_msSetCenterFreq(imc_GetPowerSensorFreq(IMC_SETUP_MEASURE));
  }
}

void PwsShow() {
  ShowSide(sMeasure, kMeasureViewerSettings, "hMeasurePowerSensorViewer == VIM_POW_ILLEGAL_HANDLE");
}

void PwsApply() {
  DRV_SimSelectType(kSimPowerSensor);
  struct pwsRULE {
    IMC_REPORT_ID report;
    void (*apply)();
  };
  // Captureless lambdas convert to plain function pointers, so the table can be constexpr. The
  // power offset travels under the general reference offset report.
  static constexpr pwsRULE kRules[] = {
      {IMC_REPORT_POWER_SENSOR_FREQ,
       [] { MBB_pwrsSetFrequency(imc_GetPowerSensorFreq(IMC_SETUP_MEASURE)); }},
      {IMC_REPORT_POWER_UNIT, [] { MBB_pwrsSetUnit(imc_GetPowerUnit(IMC_SETUP_MEASURE)); }},
      {IMC_REPORT_POWER_MEAS_TIME,
       [] { MBB_pwrsSetTimeMode(imc_GetPowerMeasTime(IMC_SETUP_MEASURE)); }},
      {IMC_REPORT_POWER_REFERENCE,
       [] { MBB_pwrsSetReference(imc_GetPowerReference(IMC_SETUP_MEASURE)); }},
      {IMC_REPORT_REF_OFFSET, [] { MBB_pwrsSetOffset(imc_GetPowerOffset(IMC_SETUP_MEASURE)); }},
  };
  for (const pwsRULE& rule : kRules) {
    if (imc_IsReportPending(rule.report)) {
      rule.apply();
      imc_SetAcceptPending();
    }
  }
  if (imc_IsReportPending(IMC_REPORT_ACTION_START)) MBB_pwrsStartZeroing();
  if (imc_IsReportPending(IMC_REPORT_ACTION_ABORT)) MBB_pwrsRestart();
}

// Raises the five reports that the table in PwsApply tests; a rule added there needs its report
// here too. The action reports stay out, because PwsApply would answer them with a zeroing and a
// restart.
void PwsNotifyAll() {
  imc_Notify(IMC_REPORT_POWER_SENSOR_FREQ);
  imc_Notify(IMC_REPORT_POWER_UNIT);
  imc_Notify(IMC_REPORT_POWER_REFERENCE);
  imc_Notify(IMC_REPORT_REF_OFFSET);
  imc_Notify(IMC_REPORT_POWER_MEAS_TIME);
}

IMC_DATASET_HANDLE PwsCreateDataset(IMC_DATASET_TYPE datasetType) {
  return IMC_CreateDataset(nullptr, sMeasure.hDob, MEASUREMENT_PWS, datasetType);
}

void PwsRestoreFromDataset(IMC_DATASET_HANDLE hDataset) {
  IMC_RecallDatasetSetup(hDataset, IMC_SETUP_MEASURE);
  IMC_RecallPowerSensorDob(hDataset, sMeasure.hDob);
}

void PwsRecallEnter() {
  IDB_ASSERT_MSG(sRecall.hDob == nullptr, "%s", "hRecallPowerSensorDob == NULL");
  sRecall.hDob = DOB_CreateDataObject(DOB_POWER_SENSOR, 0);
}

void PwsRecallHide() { HideSide(sRecall); }

void PwsRecallLeave() {
  PwsRecallHide();
  if (sRecall.hDob != nullptr) DOB_DestroyDataObject(sRecall.hDob);
  sRecall.hDob = nullptr;
}

void PwsRecallShow() {
  ShowSide(sRecall, kRecallViewerSettings, "hRecallPowerSensorViewer == VIM_POW_ILLEGAL_HANDLE");
}

void PwsRecallDataset(IMC_DATASET_HANDLE hDataset) {
  IMC_RecallDatasetSetup(hDataset, IMC_SETUP_RECALL);
  IMC_RecallPowerSensorDob(hDataset, sRecall.hDob);
}

}  // namespace

// Forgets the handles without destroying anything, so it may run only while neither side is
// entered.
void imc_pwsInit() {
  sMeasure = pwsSIDE{};
  sRecall = pwsSIDE{};
}

// Null outside the time between PwsEnter and PwsLeave.
DOB_HANDLE imc_pwsGetMeasureDobHandle() { return sMeasure.hDob; }

const imc_MODE_PROCEDURES imc_PowerSensorProcedures = {
    .Enter = PwsEnter,
    .Leave = PwsLeave,
    .AdaptSettings = PwsAdaptSettings,
    .RestoreSettings = PwsRestoreSettings,
    .Show = PwsShow,
    .Hide = PwsHide,
    .Apply = PwsApply,
    .NotifyAll = PwsNotifyAll,
    .RestoreFromDataset = PwsRestoreFromDataset,
    .CreateDataset = PwsCreateDataset,
    .RecallEnter = PwsRecallEnter,
    .RecallLeave = PwsRecallLeave,
    .RecallShow = PwsRecallShow,
    .RecallHide = PwsRecallHide,
    .RecallDataset = PwsRecallDataset,
};
