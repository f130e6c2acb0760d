// sac_subsweep_program.cpp - the driver setups of a subsweep: synthesizer
// values from the piece's frequencies and segment, the down-converter's
// NCO, the data controller's frequency list or sample time; and the checks
// of the subsweeps and of the shared general setups.
//
// With P the prescaler, R the reference divider and o the IF offset of the
// segment, the synthesizer value of a frequency f is
// n(f) = 2 R (o + first IF + f) / (P x 100 MHz); the synthesizer ramps from
// n(start) by `step` per microsecond.
#include <array>
#include <cmath>

#include "drv_dcon.h"
#include "drv_ddc.h"
#include "drv_synth.h"
#include "idb.h"
#include "sac_local.h"

namespace {

constexpr double kRefFrequency = 100000000.0;
constexpr double kTgDivisor = 320000000.0;
constexpr double kNcoBase = 25000000.0;
constexpr double kIfBase = 6250000.0;
const double kTwoPowMin36 = std::ldexp(1.0, -36);  // TWO_POW_MIN36
const double kTwoPow40 = std::ldexp(1.0, 40);
constexpr std::uint32_t kMinDdcDsf = 2;

// Upper edge frequency of every trace point of the build.
std::array<double, MAX_TRACE_LENGTH> sPointFreq{};
// Synthesizer value of every point, handed out piece by piece in list order.
std::array<double, MAX_TRACE_LENGTH> sDivRatio{};
std::uint32_t sNextFreeDivRatio = 0;

double sac_TgValue(std::int32_t ifOffset) { return (ifOffset + sac_FIRST_IF) / kTgDivisor; }

double sac_NcoArgument(std::int32_t ifOffset) { return kNcoBase / (ifOffset + kIfBase); }

void sac_ProgramFreqTrace(sac_FreqTraceSettings* pSettings, SYNC_HANDLE sync, DDC_HANDLE ddc,
                          DCON_HANDLE dcon) {
  IDB_ASSERT_MSG(pSettings != nullptr, "pSettings != NULL");
  IDB_ASSERT_MSG(pSettings->startFreq < pSettings->stopFreq,
                 "pSettings->startFreq < pSettings->stopFreq");
  const sac_FreqTraceSettings& s = *pSettings;
  const double nStart = sac_DivRatio(s.prescaler, s.refDivider, s.ifOffset, s.startFreq);
  const double nStop = sac_DivRatio(s.prescaler, s.refDivider, s.ifOffset, s.stopFreq);
  double step = 0.0;
  std::uint32_t divider = 1;
  sac_GetStepDivider(pSettings, &step, &divider);
  for (std::uint32_t i = 0; i < s.nrOfPoints; ++i) {
    s.pDivRatio[i] = sac_DivRatio(s.prescaler, s.refDivider, s.ifOffset, s.pFreq[i]);
  }

  DRV_SyncSetPrescaler(sync, static_cast<std::uint32_t>(s.prescaler));
  DRV_SyncSetRefDivider(sync, s.refDivider);
  DRV_SyncSetVco(sync, static_cast<std::uint32_t>(s.vco));
  DRV_SyncSetStart(sync, nStart);
  DRV_SyncSetStep(sync, step);
  DRV_SyncSetTgValue(sync, sac_TgValue(s.ifOffset));

  DRV_DdcSetNco(ddc, sac_NcoArgument(s.ifOffset));

  DRV_DconSetStartFreq(dcon, nStart);
  DRV_DconSetStopFreq(dcon, nStop);
  DRV_DconSetSlowDivRat(dcon, divider);
  DRV_DconSetStepFreq(dcon, step);
  DRV_DconSetFreqList(dcon, s.nrOfPoints, s.pDivRatio);

  DRV_SyncCheckFSetup(sync);
  DRV_DdcCheckFSetup(ddc);
  DRV_DconCheckFSetup(dcon);
}

void sac_ProgramTimeTrace(const sac_TimeTraceSettings* pSettings, SYNC_HANDLE sync, DDC_HANDLE ddc,
                          DCON_HANDLE dcon) {
  IDB_ASSERT_MSG(pSettings != nullptr, "pSettings != NULL");
  const sac_TimeTraceSettings& s = *pSettings;
  const double n = sac_DivRatio(s.prescaler, s.refDivider, s.ifOffset, s.frequency);

  DRV_SyncSetPrescaler(sync, static_cast<std::uint32_t>(s.prescaler));
  DRV_SyncSetRefDivider(sync, s.refDivider);
  DRV_SyncSetVco(sync, static_cast<std::uint32_t>(s.vco));
  DRV_SyncSetStart(sync, n);
  DRV_SyncSetTgValue(sync, sac_TgValue(s.ifOffset));

  DRV_DdcSetNco(ddc, sac_NcoArgument(s.ifOffset));

  DRV_DconSetStartFreq(dcon, n);
  DRV_DconSetNrData(dcon, s.nrData);
  DRV_DconSetSampleTime(dcon, s.sweepTime / static_cast<float>(s.nrData));

  DRV_SyncCheckFSetup(sync);
  DRV_DdcCheckFSetup(ddc);
  DRV_DconCheckFSetup(dcon);
}

}  // namespace

// ---------------------------------------------------------------------------
// Point and ratio store

double* sac_PointFreqList() { return sPointFreq.data(); }

void sac_ResetDivRatios() { sNextFreeDivRatio = 0; }

std::uint32_t sac_NextFreeDivRatio() { return sNextFreeDivRatio; }

double* sac_TakeDivRatios(std::uint32_t n) {
  double* pFirst = sDivRatio.data() + sNextFreeDivRatio;
  sNextFreeDivRatio += n;
  IDB_ASSERT_MSG(sNextFreeDivRatio <= MAX_TRACE_LENGTH, "sNextFreeDivRatio <= MAX_TRACE_LENGTH");
  return pFirst;
}

// ---------------------------------------------------------------------------
// Synthesizer values

double sac_DivRatio(std::int32_t prescaler, std::uint8_t refDivider, std::int32_t ifOffset,
                    double f) {
  return 2.0 * refDivider * (ifOffset + sac_FIRST_IF + f) / (prescaler * kRefFrequency);
}

void sac_GetStepDivider(const sac_FreqTraceSettings* pSettings, double* pStepDiv,
                        std::uint32_t* pSlowSwpClkDiv) {
  IDB_ASSERT_MSG((pSettings != nullptr) && (pStepDiv != nullptr) && (pSlowSwpClkDiv != nullptr),
                 "(pSettings != NULL) && (pStepDiv != NULL) && (pSlowSwpClkDiv != NULL)");
  double step = 2.0 * pSettings->refDivider * (pSettings->sweepRate * 0.000001) /
                (pSettings->prescaler * kRefFrequency);
  std::uint32_t divider = 1;
  if (step < kTwoPowMin36) {
    divider = static_cast<std::uint32_t>(std::ceil(kTwoPowMin36 / step));
    step = divider * step;
  }
  *pStepDiv = step;
  *pSlowSwpClkDiv = divider;
  IDB_ASSERT_MSG(*pStepDiv >= kTwoPowMin36, "*pStepDiv >= TWO_POW_MIN36");
}

bool sac_IsRepresentable(SAC_SUBSWEEP hSub) {
  IDB_ASSERT_MSG(hSub < sac_MAX_NR_SUBSWEEPS, "hSub < sac_MAX_NR_SUBSWEEPS");
  const sac_Subsweep& sub = sac_SubsweepRecord(hSub);
  IDB_ASSERT_MSG((sub.state != SSWP_STATE_IDLE) && (sub.type == SSWP_TYPE_FREQ_TRACE),
                 "(sSubsweep[hSub].state != SSWP_STATE_IDLE) && (sSubsweep[hSub].type == "
                 "SSWP_TYPE_FREQ_TRACE)");
  const sac_FreqTraceSettings& s = sub.settings.freqTrace;
  const double nStart = sac_DivRatio(s.prescaler, s.refDivider, s.ifOffset, s.startFreq);
  const double nStop = sac_DivRatio(s.prescaler, s.refDivider, s.ifOffset, s.stopFreq);
  double step = 0.0;
  std::uint32_t divider = 1;
  sac_GetStepDivider(&s, &step, &divider);
  // A span below one unit of the 40-bit fraction has no highest bit: such a
  // sliver cannot be swept and goes to a neighbour.
  if ((nStop - nStart) * kTwoPow40 < 1.0) return false;
  return DRV_DconStepFits(nStart, nStop, step);
}

// ---------------------------------------------------------------------------
// Checks

void sac_CheckSubsweep(SAC_SUBSWEEP hSub) {
  sac_Subsweep& sub = sac_SubsweepRecordForWrite(hSub);
  if (sub.state != SSWP_STATE_UNCHECKED) return;
  switch (sub.type) {
    case SSWP_TYPE_FREQ_TRACE:
      sac_ProgramFreqTrace(&sub.settings.freqTrace, sub.fSetupSyncon, sub.fSetupDdc,
                           sub.fSetupDcon);
      break;
    case SSWP_TYPE_TIME_TRACE:
      sac_ProgramTimeTrace(&sub.settings.timeTrace, sub.fSetupSyncon, sub.fSetupDdc,
                           sub.fSetupDcon);
      break;
    case SSWP_TYPE_AUDIO:
    case SSWP_TYPE_FREQ:
    case SSWP_TYPE_POW:
      break;
    default:
      IDB_FATAL("FALSE");
  }
  sub.state = SSWP_STATE_CHECKED;
}

void sac_CheckSharedSetups() {
  SYNC_HANDLE sync = SYNC_INVALID_HANDLE;
  DDC_HANDLE ddc = DDC_INVALID_HANDLE;
  DCON_HANDLE dcon = DCON_INVALID_HANDLE;
  sac_QueryGSetups(&sync, &ddc, &dcon);
  DRV_SyncCheckGSetup(sync);
  DRV_DdcCheckGSetup(ddc);
  std::uint32_t ddcDsf = DRV_DdcGetDecimation(ddc);
  if (ddcDsf < kMinDdcDsf) ddcDsf = kMinDdcDsf;
  DRV_DconSetDdcDsf(dcon, ddcDsf);
  DRV_DconSetGain(dcon, DRV_DdcGetRbwGain(ddc));
  DRV_DconSetGainEnable(dcon, 1);
  DRV_DconCheckGSetup(dcon);
}
