// imc_frequency.cpp - the frequency and span services: the setup stores
// start and stop; centre and span are derived from them and set through
// the common writer, which also keeps the previous window for the
// last-span function.
#include "imc_local.h"
#include "imc_settings_local.h"
#include "imc_util.h"
#include "mbb_dtf.h"
#include "mmm.h"

namespace {

// Turns a wanted centre, span, start or stop into one start and stop pair of the measured setup. A
// setter takes the limits of the live measurement type, clamps the value, moves or shrinks the
// window where it does not fit and passes both ends to imc_SetStartStop, which rounds and stores
// them and renews the previous window. Only the swap of the two windows goes round that writer.
// The returned status tells what had to give way. The pause and resume at the end share one flag,
// which has to be initialised from the sweep mode first.
constexpr double kFreqGrid = 10.0;
constexpr double kMaxCenter = IMC_FREQ_MAX - IMC_SPAN_MIN / 2.0;  // 2.999995 GHz
constexpr double kDtfMaxSpan = IMC_FREQ_MAX - IMC_DTF_FREQ_MIN;  // 2.99 GHz

// Whether a continuous sweep runs (cleared while a list view pauses it).
std::uint8_t sSweepRunning = 0;

bool imc_IsDtf() { return imc_GetMeasurementType(IMC_SETUP_MEASURE) == MEASUREMENT_DTF; }
double imc_LowerFreq() { return imc_IsDtf() ? IMC_DTF_FREQ_MIN : 0.0; }

double imc_Center(IMC_SETUP_INDEX st) {
  return (imc_GetStartFreq(st) + imc_GetStopFreq(st)) / 2.0;
}
double imc_Span(IMC_SETUP_INDEX st) { return imc_GetStopFreq(st) - imc_GetStartFreq(st); }

// The lower limit comes from the measured setup's type even when st is the setup in focus.
bool imc_IsFullSpan(IMC_SETUP_INDEX st) {
  return APL_F64_IsEqual(imc_GetStartFreq(st), imc_LowerFreq()) &&
         APL_F64_IsEqual(imc_GetStopFreq(st), IMC_FREQ_MAX);
}

// Keeps the current span where it fits and otherwise shrinks it evenly about c, so the centre
// stays as asked. With a span of 100 MHz and c at 2.98 GHz the stop would be 3.03 GHz; the window
// becomes 2.96 to 3 GHz and the result is IMC_SET_SPAN_CHANGED.
IMC_SET_STATUS imc_SetCenterNormal(double c) {
  IMC_SET_STATUS status = IMC_SET_OK;
  // Zero span needs no room beside the centre, so c may reach 0 and 3 GHz themselves.
  if (IMC_msIsZeroSpan()) {
    if (APL_F64_IsGreater(c, IMC_FREQ_MAX)) {
      c = IMC_FREQ_MAX;
      status = IMC_SET_MAX_REACHED;
    } else if (APL_F64_IsSmaller(c, 0.0)) {
      c = 0.0;
      status = IMC_SET_MIN_REACHED;
    }
    imc_SetStartStop(c, c);
    return status;
  }
  const double span = IMC_msGetSpan();
  const double f0 = imc_LowerFreq();
  // Half the smallest span must fit on either side of c, or the shrinking below could leave less
  // than IMC_SPAN_MIN and trip the assertion in imc_SetStartStop.
  const double minCenter = f0 + IMC_SPAN_MIN / 2.0;
  if (APL_F64_IsGreater(c, kMaxCenter)) {
    c = kMaxCenter;
    status = IMC_SET_MAX_REACHED;
  } else if (APL_F64_IsSmaller(c, minCenter)) {
    c = minCenter;
    status = IMC_SET_MIN_REACHED;
  }
  double start = c - span / 2.0;
  double stop;
  if (APL_F64_IsSmaller(start, f0)) {
    start = f0;
    stop = f0 + 2.0 * (c - f0);
    status = IMC_SET_MIN_REACHED;
  } else {
    stop = c + span / 2.0;
  }
  if (APL_F64_IsGreater(stop, IMC_FREQ_MAX)) {
    start = IMC_FREQ_MAX - 2.0 * (IMC_FREQ_MAX - c);
    stop = IMC_FREQ_MAX;
    status = IMC_SET_MAX_REACHED;
  }
  imc_SetStartStop(start, stop);
  // Reads the span back after the store; a changed span replaces the limit status set above.
  if (!APL_F64_IsEqual(IMC_msGetSpan(), span)) status = IMC_SET_SPAN_CHANGED;
  return status;
}

// A window of a fixed span around c, within lowest..3 GHz.
IMC_SET_STATUS imc_SetCenterWithSpan(double c, double span, double lowest) {
  // The centre gives way here, not the span: 2.99 GHz with a span of 100 MHz becomes 2.95 GHz, a
  // window of 2.9 to 3 GHz. The two later end checks shrink the window only when the span is wider
  // than the whole range from lowest to 3 GHz.
  const double half = span / 2.0;
  IMC_SET_STATUS status = IMC_SET_OK;
  if (APL_F64_IsGreater(c, IMC_FREQ_MAX - half)) {
    c = IMC_FREQ_MAX - half;
    status = IMC_SET_MAX_REACHED;
  } else if (APL_F64_IsSmaller(c, lowest + half)) {
    c = lowest + half;
    status = IMC_SET_MIN_REACHED;
  }
  double start = c - half;
  double stop = c + half;
  if (APL_F64_IsSmaller(start, lowest)) {
    start = lowest;
    stop = lowest + 2.0 * (c - lowest);
    status = IMC_SET_MIN_REACHED;
  }
  if (APL_F64_IsGreater(stop, IMC_FREQ_MAX)) {
    start = IMC_FREQ_MAX - 2.0 * (IMC_FREQ_MAX - c);
    stop = IMC_FREQ_MAX;
    status = IMC_SET_MAX_REACHED;
  }
  imc_SetStartStop(start, stop);
  return status;
}

// Derives the span anew from the channel bandwidth, whatever the span was before: 3.84 MHz gives
// 4.608 MHz.
IMC_SET_STATUS imc_SetCenterChannelPower(double c) {
  IDB_ASSERT_MSG(!IMC_msIsZeroSpan(), "%s", "!IMC_msIsZeroSpan()");
  const double span =
      IMC_Round(imc_GetChannelBandwidth(IMC_SETUP_MEASURE) * 1.2, kFreqGrid, 0);
  IMC_SET_STATUS status = imc_SetCenterWithSpan(c, span, 0.0);
  if (!APL_F64_IsEqual(IMC_msGetSpan(), span)) status = IMC_SET_SPAN_CHANGED;
  return status;
}

IMC_SET_STATUS imc_SetCenterDistance(double c) {
  IDB_ASSERT_MSG(!IMC_msIsZeroSpan(), "%s", "!IMC_msIsZeroSpan()");
  // Rounding to 20 Hz keeps half the span on the 10 Hz grid, so a centre on the grid gives both
  // ends on it and the later rounding does not alter the span.
  const double span = IMC_Round(
      MBB_dtfQuerySpan(imc_GetCableLength(IMC_SETUP_MEASURE), imc_GetLiveCableSpec()), 20.0, 0);
  return imc_SetCenterWithSpan(c, span, IMC_DTF_FREQ_MIN);
}

// A window moved inside 0..3 GHz, its ends on the grid.
void imc_StorePrevWindow(double start, double stop) {
  // The window is shifted, not cut, so its span survives: -20 to 80 MHz becomes 0 to 100 MHz. The
  // far end must be corrected first, while the near one still holds the overshoot.
  if (APL_F64_IsSmaller(start, 0.0)) {
    stop -= start;
    start = 0.0;
  }
  if (APL_F64_IsGreater(stop, IMC_FREQ_MAX)) {
    start -= stop - IMC_FREQ_MAX;
    stop = IMC_FREQ_MAX;
  }
  imc_SetPrevStartFreq(IMC_Round(start, kFreqGrid, 0));
  imc_SetPrevStopFreq(IMC_Round(stop, kFreqGrid, 0));
}

}  // namespace

double IMC_fcGetCenterFreq() { return imc_Center(IMC_SETUP_FOCUS); }
double IMC_msGetCenterFreq() { return imc_Center(IMC_SETUP_MEASURE); }
double IMC_fcGetStartFreq() { return imc_GetStartFreq(IMC_SETUP_FOCUS); }
double IMC_fcGetStopFreq() { return imc_GetStopFreq(IMC_SETUP_FOCUS); }
double IMC_fcGetSpan() { return imc_Span(IMC_SETUP_FOCUS); }
double IMC_msGetSpan() { return imc_Span(IMC_SETUP_MEASURE); }
std::uint8_t IMC_fcIsZeroSpan() {
  return APL_F64_IsEqual(imc_GetStartFreq(IMC_SETUP_FOCUS), imc_GetStopFreq(IMC_SETUP_FOCUS));
}
std::uint8_t IMC_msIsZeroSpan() {
  return APL_F64_IsEqual(imc_GetStartFreq(IMC_SETUP_MEASURE),
                         imc_GetStopFreq(IMC_SETUP_MEASURE));
}
std::uint8_t IMC_fcIsFullSpan() { return imc_IsFullSpan(IMC_SETUP_FOCUS); }
std::uint8_t IMC_msIsFullSpan() { return imc_IsFullSpan(IMC_SETUP_MEASURE); }

double IMC_fcGetFreqStepSize() { return imc_GetFreqStepSize(IMC_SETUP_FOCUS); }
IMC_SET_STATUS IMC_msSetFreqStepSize(double hz) {
  // Rounding comes before the clamp, so 3 Hz, which rounds to 0, is stored as 10 Hz. The status
  // judges the value as entered.
  imc_SetFreqStepSize(IMC_SETUP_MEASURE,
                      imc_Clamp(IMC_Round(hz, kFreqGrid, 0), kFreqGrid, IMC_FREQ_MAX));
  return imc_LimitStatus(hz, kFreqGrid, IMC_FREQ_MAX);
}
std::int32_t IMC_fcGetFreqStepSizeMode() { return imc_GetFreqStepSizeMode(IMC_SETUP_FOCUS); }
IMC_SET_STATUS IMC_msSetFreqStepSizeMode(std::int32_t mode) {
  imc_SetFreqStepSizeMode(IMC_SETUP_MEASURE, mode);
  return IMC_SET_OK;
}

// Callers must pass ends in order, with a span of zero or at least IMC_SPAN_MIN; both conditions
// are checked after rounding.
void imc_SetStartStop(double start, double stop) {
  start = IMC_Round(start, kFreqGrid, 0);
  stop = IMC_Round(stop, kFreqGrid, 0);
  const double newSpan = stop - start;
  IDB_ASSERT_MSG(APL_F64_IsSmallerOrEqual(start, stop), "%s",
                 "APL_F64_IsSmallerOrEqual(StartFreq, StopFreq)");
  IDB_ASSERT_MSG(APL_F64_IsEqual(newSpan, 0.0) || APL_F64_IsGreaterOrEqual(newSpan, IMC_SPAN_MIN),
                 "%s",
                 "( APL_F64_IsEqual ( ( NewSpan), 0.0 ) ) || ( APL_F64_IsGreaterOrEqual( "
                 "(NewSpan), IMC_SPAN_MIN ) )");
  // The old window must be read before the setters overwrite it, since the previous window is
  // built from it.
  const double oldStart = imc_GetStartFreq(IMC_SETUP_MEASURE);
  const double oldStop = imc_GetStopFreq(IMC_SETUP_MEASURE);
  const double oldSpan = oldStop - oldStart;
  const double oldCenter = (oldStart + oldStop) / 2.0;
  imc_SetStartFreq(IMC_SETUP_MEASURE, start);
  imc_SetStopFreq(IMC_SETUP_MEASURE, stop);
  const double newCenter = (start + stop) / 2.0;
  // A new span leaves the old span as the previous one, but about the new centre. Moving the start
  // of 100 to 200 MHz up to 140 MHz gives centre 170 MHz and a previous window of 120 to 220 MHz.
  // A pure move keeps the old window as it was; an unchanged window only recentres the previous
  // one.
  if (!APL_F64_IsEqual(oldSpan, newSpan)) {
    imc_StorePrevWindow(newCenter - oldSpan / 2.0, newCenter + oldSpan / 2.0);
  } else if (!APL_F64_IsEqual(oldCenter, newCenter)) {
    imc_StorePrevWindow(oldStart, oldStop);
  } else {
    const double prevSpan = imc_GetPrevStopFreq() - imc_GetPrevStartFreq();
    imc_StorePrevWindow(newCenter - prevSpan / 2.0, newCenter + prevSpan / 2.0);
  }
}

IMC_SET_STATUS IMC_msSetCenterFreq(double hz) {
  switch (imc_GetMeasurementType(IMC_SETUP_MEASURE)) {
    case MEASUREMENT_SPA:
    case MEASUREMENT_TRG:
    case MEASUREMENT_TDA:
      return imc_SetCenterNormal(hz);
    case MEASUREMENT_CHP:
      return imc_SetCenterChannelPower(hz);
    case MEASUREMENT_DTF:
      // Only the distance mode ties the span to the cable length; the other two keep the span in
      // use.
      switch (imc_GetDtfMeasMode(IMC_SETUP_MEASURE)) {
        case MEAS_MODE_DTF:
          return imc_SetCenterDistance(hz);
        case MEAS_MODE_REFLECTION:
        case MEAS_MODE_SPECTRUM:
          return imc_SetCenterNormal(hz);
        default:
          IDB_ASSERT_MSG(false, "invalid measurement mode");
          return IMC_SET_OK;
      }
    default:
      IDB_ASSERT_MSG(false, "invalid measurement");
      return IMC_SET_OK;
  }
}

IMC_SET_STATUS IMC_msSetStartFreq(double hz, std::uint8_t zeroSpanAllowed) {
  const double stop = imc_GetStopFreq(IMC_SETUP_MEASURE);
  // Must come before the minimum span check, which would push the stop 10 kHz up instead of giving
  // zero span.
  if (!imc_IsDtf() && zeroSpanAllowed != 0 && APL_F64_IsEqual(hz, stop)) {
    imc_SetStartStop(hz, stop);
    return IMC_SET_OK;
  }
  IMC_SET_STATUS status = imc_LimitStatus(hz, imc_LowerFreq(), IMC_FREQ_MAX);
  double start = imc_Clamp(hz, imc_LowerFreq(), IMC_FREQ_MAX);
  double newStop = stop;
  // A start too near or above the stop pushes the stop ahead: 1.5 GHz against a stop of 1 GHz
  // gives 1.5 to 1.50001 GHz. At 3 GHz there is no room above, so the start falls back to 2.99999
  // GHz.
  if (APL_F64_IsSmaller(stop - start, IMC_SPAN_MIN)) {
    newStop = start + IMC_SPAN_MIN;
    if (APL_F64_IsGreater(newStop, IMC_FREQ_MAX)) {
      newStop = IMC_FREQ_MAX;
      start = IMC_FREQ_MAX - IMC_SPAN_MIN;
      status = IMC_SET_MAX_REACHED;
    }
  }
  imc_SetStartStop(start, newStop);
  // A limit that was hit outranks the news that the other end moved.
  if (status != IMC_SET_OK) return status;
  return APL_F64_IsEqual(newStop, stop) ? IMC_SET_OK : IMC_SET_STOP_CHANGED;
}

IMC_SET_STATUS IMC_msSetStopFreq(double hz, std::uint8_t zeroSpanAllowed) {
  const double start = imc_GetStartFreq(IMC_SETUP_MEASURE);
  if (!imc_IsDtf() && zeroSpanAllowed != 0 && APL_F64_IsEqual(hz, start)) {
    imc_SetStartStop(start, hz);
    return IMC_SET_OK;
  }
  const double f0 = imc_LowerFreq();
  IMC_SET_STATUS status = imc_LimitStatus(hz, f0, IMC_FREQ_MAX);
  double stop = imc_Clamp(hz, f0, IMC_FREQ_MAX);
  double newStart = start;
  // The start is pushed down in front of the stop. In distance to fault a stop of 10 MHz leaves no
  // room below, so the window becomes 10 to 10.01 MHz.
  if (APL_F64_IsSmaller(stop - start, IMC_SPAN_MIN)) {
    newStart = stop - IMC_SPAN_MIN;
    if (APL_F64_IsSmaller(newStart, f0)) {
      newStart = f0;
      stop = f0 + IMC_SPAN_MIN;
      status = IMC_SET_MIN_REACHED;
    }
  }
  imc_SetStartStop(newStart, stop);
  if (status != IMC_SET_OK) return status;
  return APL_F64_IsEqual(newStart, start) ? IMC_SET_OK : IMC_SET_START_CHANGED;
}

IMC_SET_STATUS IMC_msSetSpan(double hz) {
  const bool dtf = imc_IsDtf();
  const double lowest = dtf ? IMC_DTF_FREQ_MIN : 0.0;
  const double maxSpan = dtf ? kDtfMaxSpan : IMC_SPAN_MAX;
  IMC_SET_STATUS status = IMC_SET_OK;
  double span = hz;
  // Zero is tested before the minimum, which would otherwise raise it to 10 kHz; distance to fault
  // has no zero span and takes those 10 kHz.
  if (APL_F64_IsEqual(span, 0.0)) {
    if (dtf) {
      span = IMC_SPAN_MIN;
      status = IMC_SET_MIN_REACHED;
    } else {
      span = 0.0;
    }
  } else if (APL_F64_IsSmaller(span, IMC_SPAN_MIN)) {
    span = IMC_SPAN_MIN;
    status = IMC_SET_MIN_REACHED;
  } else if (APL_F64_IsGreater(span, maxSpan)) {
    span = maxSpan;
    status = IMC_SET_MAX_REACHED;
  }
  const bool centerMoved = imc_SetSpanAroundCenter(span, lowest);
  if (status != IMC_SET_OK) return status;
  return centerMoved ? IMC_SET_CENTER_CHANGED : IMC_SET_OK;
}

// Shifts the window inward at an end and keeps the span: centre 20 MHz with span 100 MHz becomes 0
// to 100 MHz, and the result is true. The span must not exceed the range from lowest to 3 GHz, or
// the second shift would push the start below lowest.
bool imc_SetSpanAroundCenter(double span, double lowest) {
  const double center = IMC_msGetCenterFreq();
  double start = center - span / 2.0;
  double stop = center + span / 2.0;
  if (APL_F64_IsSmaller(start, lowest)) {
    start = lowest;
    stop = lowest + span;
  }
  if (APL_F64_IsGreater(stop, IMC_FREQ_MAX)) {
    stop = IMC_FREQ_MAX;
    start = IMC_FREQ_MAX - span;
  }
  imc_SetStartStop(start, stop);
  return !APL_F64_IsEqual(IMC_msGetCenterFreq(), center);
}

// Writes the fields directly because imc_SetStartStop would replace the previous window during the
// exchange. A second call restores both windows.
void IMC_msSwapFreqWindow() {
  const double start = imc_GetStartFreq(IMC_SETUP_MEASURE);
  const double stop = imc_GetStopFreq(IMC_SETUP_MEASURE);
  imc_SetStartFreq(IMC_SETUP_MEASURE, imc_GetPrevStartFreq());
  imc_SetStopFreq(IMC_SETUP_MEASURE, imc_GetPrevStopFreq());
  imc_SetPrevStartFreq(start);
  imc_SetPrevStopFreq(stop);
}

void imc_InitSweepRunning() {
  sSweepRunning = imc_GetSweepMode(IMC_SETUP_MEASURE) == SWEEP_MODE_CONT ? 1 : 0;
}

void IMC_PauseContinuousSweep() {
  // The flag makes a repeated pause do nothing.
  if (imc_GetSweepMode(IMC_SETUP_MEASURE) == SWEEP_MODE_CONT && sSweepRunning != 0) {
    MMM_PauseSweep();
    sSweepRunning = 0;
  }
}

// An accept that restarts the sweep list (a span change, a preset) may
// have started it again while it was paused: then it runs already.
void IMC_ResumeContinuousSweep() {
  if (imc_GetSweepMode(IMC_SETUP_MEASURE) == SWEEP_MODE_CONT && sSweepRunning == 0 &&
      !MMM_IsSweepListStarted()) {
    MMM_StartSweep();
  }
  // Set in every sweep mode, so a later pause still acts once the mode has become continuous.
  sSweepRunning = 1;
}
