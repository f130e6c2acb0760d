// sic_cl_readings.cpp - the readings of CL: temperature, marker at the
// highest peak, delta marker, mean trace level, and the centre frequency
// and span a calibration step sets.
#include "dob.h"
#include "drv_misc.h"
#include "idh.h"
#include "imc_frequency.h"
#include "imc_manager.h"
#include "imc_markers.h"
#include "lib_unit.h"
#include "mbb_smrk.h"
#include "mmm.h"
#include "sac_exec.h"
#include "sic_local.h"
#include "sic_service_local.h"

void sic_ClTemperature() {
  CPL_SEPARATOR separator = CPL_NOSEP;
  bool converted = false;
  bool good = CPL_ReadSeparator(&separator) == CPL_DONE;
  if (good && separator == CPL_PDS) {
    std::uint8_t flag = 0;
    good = CPL_ReadUInt8(&flag) == CPL_DONE && flag == 1 && sic_ReadSeparatorIs(CPL_PMT);
    converted = true;
  } else {
    good = good && separator == CPL_PMT;
  }
  if (!good) {
    sic_RefuseLine();
    return;
  }
  const std::uint16_t reading = DRV_GetTemperatureAdc();
  CPL_WriteAcknowledge(CPL_ACK_OK);
  if (!converted) {
    CPL_WriteInt16(static_cast<std::int16_t>(reading), CPL_DEC_NUM, CPL_RMT);
    return;
  }
  CPL_WriteInt16(static_cast<std::int16_t>(reading), CPL_DEC_NUM, CPL_RDS);
  CPL_WriteInt32(DRV_ConvertTemperature(reading), CPL_DEC_NUM, CPL_RMT);
}

// The marker steps need a measurement with a marker: with none, or one
// without a marker object, they are not executed and the sweep is left
// alone. They place the markers as the panel does, through the setup.
void sic_ClMarkerPeak() {
  if (!sic_ReadLineEnd()) return;
  if (!sic_HasLiveMarker()) {
    CPL_WriteAcknowledge(CPL_ACK_EXEC_ERR);
    return;
  }
  CPL_WriteAcknowledge(CPL_ACK_OK);
  SAC_ContinueSweep();
  // The setup holds the marker that the readout and QM show, and the block
  // follows it; the block is set at once, for the answer's level.
  IMC_msSetMarker1ToPeak();
  MBB_smrkSetMarkerFreq(IMC_msGetMarker1Position());
  MMM_Accept();
  CPL_WriteFloat64(MBB_smrkGetMarkerFreq(), CPL_RDS);
  CPL_WriteFloat64(MBB_smrkGetMarkerLevel(), CPL_RMT);
  SAC_HoldSweep();
}

void sic_ClDeltaMarker() {
  double offset = 0.0;
  if (!sic_ReadCommaFloat64(&offset, 0)) return;
  if (!sic_HasLiveMarker()) {
    CPL_WriteAcknowledge(CPL_ACK_EXEC_ERR);
    return;
  }
  CPL_WriteAcknowledge(CPL_ACK_OK);
  SAC_ContinueSweep();
  IMC_msSetMarker2Position(IMC_msGetMarker1Position() + offset);
  MBB_smrkSetDeltaFreq(IMC_msGetMarker2Position());
  MMM_Accept();
  CPL_WriteFloat64(MBB_smrkGetSettings().deltaFreq, CPL_RDS);
  CPL_WriteFloat64(MBB_smrkGetDeltaLevel(), CPL_RMT);
  SAC_HoldSweep();
}

void sic_ClTraceMean() {
  if (!sic_ReadLineEnd()) return;
  SAC_ContinueSweep();
  const bool complete = sic_WaitForCompleteSweep();
  SAC_HoldSweep();
  if (!complete) {
    CPL_WriteAcknowledge(CPL_ACK_EXEC_ERR);
    return;
  }
  const DOB_HANDLE hTrace = IMC_GetTraceDob();
  double sum = 0.0;
  IDH_ConsumerLockDataObject(hTrace);
  const LIB_LEVEL offset = DOB_TrcQueryUnitOffset(hTrace);
  const auto unit = static_cast<LIB_LEVEL_UNIT>(DOB_TrcQueryUnit(hTrace));
  for (std::int16_t i = 0; i < DOB_NR_OF_TRACE_POINTS; ++i) {
    sum += LIB_LevelToDouble(DOB_TrcQueryMaxValue(hTrace, i), offset, unit);
  }
  IDH_ConsumerUnlockDataObject(hTrace);
  CPL_WriteAcknowledge(CPL_ACK_OK);
  CPL_WriteFloat64(sum / DOB_NR_OF_TRACE_POINTS, CPL_RMT);
}

// The frequency steps need a measurement with a frequency axis: the power
// sensor's (and none) has nothing to set, and the centre setter stops the
// firmware for it. The distance display's span is set by the cable length.
void sic_ClCenterFrequency() {
  double frequency = 0.0;
  if (!sic_ReadCommaFloat64(&frequency, 0)) return;
  if (!sic_HasSettableCenter()) {
    CPL_WriteAcknowledge(CPL_ACK_EXEC_ERR);
    return;
  }
  IMC_msSetCenterFreq(frequency);
  CPL_WriteAcknowledge(CPL_ACK_OK);
}

void sic_ClSpan() {
  double span = 0.0;
  if (!sic_ReadCommaFloat64(&span, 0)) return;
  if (!sic_HasSettableSpan()) {
    CPL_WriteAcknowledge(CPL_ACK_EXEC_ERR);
    return;
  }
  IMC_msSetSpan(span);
  CPL_WriteAcknowledge(CPL_ACK_OK);
}
