// drv_cham_regs.cpp - the controller's global registers: display control,
// clock, adapter, trace control, decay and wait states. Each setter changes
// only its own field; in this system nothing else evaluates these registers.
#include "drv_cham_local.h"
#include "idb.h"

namespace {

// Gives access to the controller's global registers, which are 16-bit words in sDrvCham. Setters
// assert the range of most multi-bit values and then replace just their own bits through
// drv_ChamSetField or drv_ChamSetBit; getters extract the same bits and undo any offset. A few
// functions write a bit twice to form a pulse or an edge, and there the order of the writes
// matters. DRV_ChamInit loads the starting values, and a later DRV_ChamReset clears display
// control but not the other registers handled here.
std::uint8_t drv_ChamBit(std::uint16_t reg, unsigned bit) {
  return static_cast<std::uint8_t>((reg >> bit) & 1u);
}

// Any nonzero argument sets the bit, so callers need not pass exactly 1.
void drv_ChamSetBit(std::uint16_t& reg, unsigned bit, std::uint8_t on) {
  drv_ChamSetBits(reg, static_cast<std::uint16_t>(1u << bit), on != 0);
}

// Display control fields.
constexpr unsigned kDispLinesShift = 2;
// Five bits hold 0 to 31, exactly the span of 233 to 264 lines.
constexpr unsigned kDispLinesWidth = 5;
constexpr unsigned kPrescalerShift = 7;
// Bits 7 to 10, directly above the line count and just below the screen copy bit, so neither field
// can grow without overlapping its neighbour.
constexpr unsigned kPrescalerWidth = 4;
constexpr unsigned kScreenCopyBit = 11;
constexpr unsigned kIntEnableBit = 12;
constexpr unsigned kIntAckBit = 13;
constexpr unsigned kStatusBit = 14;
constexpr std::uint16_t kIntPendingMsk = 0x8000;

// Adapter and trace control fields.
constexpr unsigned kPreDataShift = 6;
constexpr unsigned kPreDataWidth = 5;
constexpr unsigned kTraceDisplayBit = 5;
constexpr unsigned kPrintIntensShift = 7;
// Three bits could hold 7; the setter's assertion limits the value to 6.
constexpr unsigned kPrintIntensWidth = 3;

// Decay fields.
constexpr unsigned kDecayModeShift = 0;
constexpr unsigned kDecayScheduleShift = 2;
// The value takes bits 6 to 9. Bits 4 and 5 between it and the schedule have their own functions.
constexpr unsigned kDecayValueShift = 6;

}  // namespace

// ---------------------------------------------------------------------------
// Display control

void DRV_ChamSetDisplayEnable(std::uint8_t enable) {
  // This is the bit that drv_ChamWriteBase requires to be clear, so enabling the display must come
  // after the base registers are written.
  drv_ChamSetBits(sDrvCham.dispCtrl, drv_CHAM_CTLDSP_DISP_ENABLE_MSK, enable != 0);
}
std::uint8_t DRV_ChamGetDisplayEnable() { return drv_ChamBit(sDrvCham.dispCtrl, 0); }

void DRV_ChamSetDispCtrlBit1(std::uint8_t on) { drv_ChamSetBit(sDrvCham.dispCtrl, 1, on); }
std::uint8_t DRV_ChamGetDispCtrlBit1() { return drv_ChamBit(sDrvCham.dispCtrl, 1); }

void DRV_ChamSetDisplayLines(std::uint16_t dispLines) {
  IDB_ASSERT(dispLines >= drv_CHAM_CTLDSP_LINES_233_MIN);
  IDB_ASSERT(dispLines <= drv_CHAM_CTLDSP_LINES_233_MAX);
  // Stored as the distance from 233, so 240 lines are written as 7, the value the initial 0x021C
  // holds.
  drv_ChamSetField(sDrvCham.dispCtrl, kDispLinesShift, kDispLinesWidth,
                   dispLines - drv_CHAM_CTLDSP_LINES_233_MIN);
}
std::uint16_t DRV_ChamGetDisplayLines() {
  // A cleared register reads as 233 lines, not 0.
  return static_cast<std::uint16_t>(
      drv_ChamGetField(sDrvCham.dispCtrl, kDispLinesShift, kDispLinesWidth) +
      drv_CHAM_CTLDSP_LINES_233_MIN);
}

void DRV_ChamSetPrescaler(std::uint8_t prescaler) {
  IDB_ASSERT(prescaler <= drv_CHAM_CTLDSP_PRESCALER_MAX);
  // The initial 0x021C holds 4 in this field.
  drv_ChamSetField(sDrvCham.dispCtrl, kPrescalerShift, kPrescalerWidth, prescaler);
}
std::uint8_t DRV_ChamGetPrescaler() {
  return static_cast<std::uint8_t>(
      drv_ChamGetField(sDrvCham.dispCtrl, kPrescalerShift, kPrescalerWidth));
}

void DRV_ChamStartScreenCopy() {
  // Cleared first because the bit stays set after the previous call; without this a second start
  // would leave the register unchanged and produce no 0 to 1 step.
  drv_ChamSetBit(sDrvCham.dispCtrl, kScreenCopyBit, 0);
  drv_ChamSetBit(sDrvCham.dispCtrl, kScreenCopyBit, 1);
}

void DRV_ChamSetInterrupt(std::uint8_t enable) {
  if (enable != 0) {
    // Acknowledge anything pending before enabling.
    drv_ChamSetBit(sDrvCham.dispCtrl, kIntAckBit, 1);
    // Enabled while the acknowledge bit is still set; that bit is released last and so is 0 again
    // on return.
    drv_ChamSetBit(sDrvCham.dispCtrl, kIntEnableBit, 1);
    drv_ChamSetBit(sDrvCham.dispCtrl, kIntAckBit, 0);
  } else {
    // Disabling touches neither the acknowledge bit nor the pending bit.
    drv_ChamSetBit(sDrvCham.dispCtrl, kIntEnableBit, 0);
  }
}
std::uint8_t DRV_ChamGetInterruptEnable() { return drv_ChamBit(sDrvCham.dispCtrl, kIntEnableBit); }

void DRV_ChamAckInterrupt() {
  // Acknowledging is a pulse: the bit must return to 0, or the next call would give no new edge.
  drv_ChamSetBit(sDrvCham.dispCtrl, kIntAckBit, 1);
  drv_ChamSetBit(sDrvCham.dispCtrl, kIntAckBit, 0);
}

std::uint8_t DRV_ChamGetDispCtrlBit14() { return drv_ChamBit(sDrvCham.dispCtrl, kStatusBit); }

std::uint16_t DRV_ChamGetInterruptPending() {
  // A pending bit is hidden while the interrupt is disabled.
  if (DRV_ChamGetInterruptEnable() == 0) return 0;
  // The result is 0x8000 or 0, not 1 or 0, which is why the return type has 16 bits; eight would
  // cut the flag off.
  return static_cast<std::uint16_t>(sDrvCham.dispCtrl & kIntPendingMsk);
}

// ---------------------------------------------------------------------------
// Clock

void DRV_ChamSetARate(std::uint8_t aRate) {
  IDB_ASSERT(aRate <= drv_CHAM_CTLCLK_A_RATE_MAX);
  // The clock word holds the A rate in bits 0 to 4, the B rate in 5 to 8, data low in 9 to 11,
  // data high in 12 to 14 and a single flag in 15. The initial 0x122D therefore reads as 13, 1, 1,
  // 1 and 0.
  drv_ChamSetField(sDrvCham.clock, 0, 5, aRate);
}
std::uint8_t DRV_ChamGetARate() {
  return static_cast<std::uint8_t>(drv_ChamGetField(sDrvCham.clock, 0, 5));
}
void DRV_ChamSetBRate(std::uint8_t bRate) {
  IDB_ASSERT(bRate <= drv_CHAM_CTLCLK_B_RATE_MAX);
  drv_ChamSetField(sDrvCham.clock, 5, 4, bRate);
}
std::uint8_t DRV_ChamGetBRate() {
  return static_cast<std::uint8_t>(drv_ChamGetField(sDrvCham.clock, 5, 4));
}
void DRV_ChamSetDataLow(std::uint8_t dataLow) {
  IDB_ASSERT(dataLow <= drv_CHAM_CTLCLK_DATA_LOW_MAX);
  drv_ChamSetField(sDrvCham.clock, 9, 3, dataLow);
}
std::uint8_t DRV_ChamGetDataLow() {
  return static_cast<std::uint8_t>(drv_ChamGetField(sDrvCham.clock, 9, 3));
}
void DRV_ChamSetDataHigh(std::uint8_t dataHigh) {
  IDB_ASSERT(dataHigh <= drv_CHAM_CTLCLK_DATA_HIGH_MAX);
  drv_ChamSetField(sDrvCham.clock, 12, 3, dataHigh);
}
std::uint8_t DRV_ChamGetDataHigh() {
  return static_cast<std::uint8_t>(drv_ChamGetField(sDrvCham.clock, 12, 3));
}
void DRV_ChamSetClockBit15(std::uint8_t on) { drv_ChamSetBit(sDrvCham.clock, 15, on); }
std::uint8_t DRV_ChamGetClockBit15() { return drv_ChamBit(sDrvCham.clock, 15); }

// ---------------------------------------------------------------------------
// Adapter

void DRV_ChamSetAdapterBit0(std::uint8_t on) { drv_ChamSetBit(sDrvCham.adapter, 0, on); }
// The six single bits lie below the pre-data field, which starts at bit 6. The initial 0x0011 sets
// bits 0 and 4.
void DRV_ChamSetAdapterBit1(std::uint8_t on) { drv_ChamSetBit(sDrvCham.adapter, 1, on); }
void DRV_ChamSetAdapterBit2(std::uint8_t on) { drv_ChamSetBit(sDrvCham.adapter, 2, on); }
void DRV_ChamSetAdapterBit3(std::uint8_t on) { drv_ChamSetBit(sDrvCham.adapter, 3, on); }
void DRV_ChamSetAdapterBit4(std::uint8_t on) { drv_ChamSetBit(sDrvCham.adapter, 4, on); }
void DRV_ChamSetAdapterBit5(std::uint8_t on) { drv_ChamSetBit(sDrvCham.adapter, 5, on); }
std::uint8_t DRV_ChamGetAdapterBit0() { return drv_ChamBit(sDrvCham.adapter, 0); }
std::uint8_t DRV_ChamGetAdapterBit1() { return drv_ChamBit(sDrvCham.adapter, 1); }
std::uint8_t DRV_ChamGetAdapterBit2() { return drv_ChamBit(sDrvCham.adapter, 2); }
std::uint8_t DRV_ChamGetAdapterBit4() { return drv_ChamBit(sDrvCham.adapter, 4); }
std::uint8_t DRV_ChamGetAdapterBit5() { return drv_ChamBit(sDrvCham.adapter, 5); }

void DRV_ChamSetPreDataClock(std::uint8_t data) {
  IDB_ASSERT(data <= drv_CHAM_CTLADAP_PREDATA_CLK_MAX);
  // Occupies bits 6 to 10, so a value of 3 is stored as 0x00C0.
  drv_ChamSetField(sDrvCham.adapter, kPreDataShift, kPreDataWidth, data);
}
std::uint8_t DRV_ChamGetPreDataClock() {
  return static_cast<std::uint8_t>(drv_ChamGetField(sDrvCham.adapter, kPreDataShift, kPreDataWidth));
}

// ---------------------------------------------------------------------------
// Trace control

void DRV_ChamSetTraceCtrlBit0(std::uint8_t on) { drv_ChamSetBit(sDrvCham.traceCtrl, 0, on); }
// After initialisation with 0x031D, bits 0, 2, 3 and 4 are set, while bit 1 and the trace display
// bit are clear.
void DRV_ChamSetTraceCtrlBit1(std::uint8_t on) { drv_ChamSetBit(sDrvCham.traceCtrl, 1, on); }
void DRV_ChamSetTraceCtrlBit2(std::uint8_t on) { drv_ChamSetBit(sDrvCham.traceCtrl, 2, on); }
void DRV_ChamSetTraceCtrlBit3(std::uint8_t on) { drv_ChamSetBit(sDrvCham.traceCtrl, 3, on); }
void DRV_ChamSetTraceCtrlBit4(std::uint8_t on) { drv_ChamSetBit(sDrvCham.traceCtrl, 4, on); }
void DRV_ChamSetTraceDisplay(std::uint8_t on) {
  drv_ChamSetBit(sDrvCham.traceCtrl, kTraceDisplayBit, on);
}
std::uint8_t DRV_ChamGetTraceCtrlBit0() { return drv_ChamBit(sDrvCham.traceCtrl, 0); }
std::uint8_t DRV_ChamGetTraceCtrlBit1() { return drv_ChamBit(sDrvCham.traceCtrl, 1); }
std::uint8_t DRV_ChamGetTraceCtrlBit2() { return drv_ChamBit(sDrvCham.traceCtrl, 2); }
std::uint8_t DRV_ChamGetTraceCtrlBit4() { return drv_ChamBit(sDrvCham.traceCtrl, 4); }
std::uint8_t DRV_ChamGetTraceDisplay() { return drv_ChamBit(sDrvCham.traceCtrl, kTraceDisplayBit); }

void DRV_ChamSetPrintIntensity(std::uint8_t data) {
  IDB_ASSERT(data <= drv_CHAM_CTLTRC_PRINT_INTENS_MAX);
  // The initial 0x031D already holds the maximum: bits 8 and 9 are set and bit 7 is clear, which
  // reads as 6.
  drv_ChamSetField(sDrvCham.traceCtrl, kPrintIntensShift, kPrintIntensWidth, data);
}
std::uint8_t DRV_ChamGetPrintIntensity() {
  return static_cast<std::uint8_t>(
      drv_ChamGetField(sDrvCham.traceCtrl, kPrintIntensShift, kPrintIntensWidth));
}

// ---------------------------------------------------------------------------
// Decay and wait states

void DRV_ChamSetDecayMode(std::uint8_t decayMode) {
  IDB_ASSERT(decayMode <= drv_CHAM_CTLDECAY_MODE_MAX);
  // Mode and schedule are adjacent two-bit fields. The initial 0x0086 gives mode 2, schedule 1 and
  // a decay value of 2.
  drv_ChamSetField(sDrvCham.decay, kDecayModeShift, 2, decayMode);
}
std::uint8_t DRV_ChamGetDecayMode() {
  return static_cast<std::uint8_t>(drv_ChamGetField(sDrvCham.decay, kDecayModeShift, 2));
}
void DRV_ChamSetDecaySchedule(std::uint8_t schedule) {
  IDB_ASSERT(schedule <= drv_CHAM_CTLDECAY_SCHEDULE_MAX);
  drv_ChamSetField(sDrvCham.decay, kDecayScheduleShift, 2, schedule);
}
std::uint8_t DRV_ChamGetDecaySchedule() {
  return static_cast<std::uint8_t>(drv_ChamGetField(sDrvCham.decay, kDecayScheduleShift, 2));
}
void DRV_ChamSetDecayBit4(std::uint8_t on) { drv_ChamSetBit(sDrvCham.decay, 4, on); }
std::uint8_t DRV_ChamGetDecayBit4() { return drv_ChamBit(sDrvCham.decay, 4); }
void DRV_ChamPulseDecayBit5() {
  // Another pulse: the bit is 0 again on return, so each call produces a fresh edge.
  drv_ChamSetBit(sDrvCham.decay, 5, 1);
  drv_ChamSetBit(sDrvCham.decay, 5, 0);
}
void DRV_ChamSetDecayValue(std::uint8_t value) {
  // No range is asserted here. The field write keeps the low four bits, so 18 would be stored as 2
  // and the neighbouring bits stay intact.
  drv_ChamSetField(sDrvCham.decay, kDecayValueShift, 4, value);
}
std::uint8_t DRV_ChamGetDecayValue() {
  return static_cast<std::uint8_t>(drv_ChamGetField(sDrvCham.decay, kDecayValueShift, 4));
}
// The initial value leaves bits 14 and 15 clear.
std::uint8_t DRV_ChamGetDecayBit14() { return drv_ChamBit(sDrvCham.decay, 14); }
std::uint8_t DRV_ChamGetDecayBit15() { return drv_ChamBit(sDrvCham.decay, 15); }

void DRV_ChamSetWaitStates(std::uint8_t waitstates) {
  IDB_ASSERT(waitstates <= drv_CHAM_CTRLWAITSTATES_MAX);
  // Assigns the whole register, as the wait states are the one value kept in it.
  sDrvCham.waitStates = waitstates;
}
std::uint8_t DRV_ChamGetWaitStates() {
  return static_cast<std::uint8_t>(sDrvCham.waitStates & 0x3);
}
