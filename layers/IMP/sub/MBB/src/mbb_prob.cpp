// mbb_prob.cpp - the input block (PROB): input selector, reference offset,
// input impedance and level unit.
#include "mbb.h"
#include "mbb_local.h"
#include "mmm_sac.h"
#include "mmm.h"

namespace {

// Keeps the input settings in one static record, which the setters change and the getters read
// back at once. Only the build handler passes anything on to the sweep, and of the four fields
// that is the input selector alone.
struct mbb_PROB {
  std::int32_t Input;
  double RefOffset;  // dB
  std::int32_t RFInput;
  std::int32_t Unit;
};

constexpr mbb_PROB kProbDefault = {MBB_INPUT_RF, 0.0, MBB_RF_INPUT_50_OHM, MBB_UNIT_DB_M};

mbb_PROB sProb = kProbDefault;

}  // namespace

// Unlike the setters, this notifies no change item.
void mbb_probInit() { sProb = kProbDefault; }

// The sweep input from the input selector.
void mbb_probBuild() { MMM_Sac().SetInput(MMM_GetSweep(), sProb.Input); }

void MBB_probSetInput(std::int32_t input) {
  sProb.Input = input;
  MMM_NotifyChange(MMM_ITEM_PROB_INPUT);
}

void MBB_probSetRefOffset(double refOffsetDb) {
  sProb.RefOffset = refOffsetDb;
  MMM_NotifyChange(MMM_ITEM_PROB_REF_OFFSET);
}

void MBB_probSetRfInput(std::int32_t rfInput) {
  sProb.RFInput = rfInput;
  MMM_NotifyChange(MMM_ITEM_PROB_RF_INPUT);
}

void MBB_probSetUnit(std::int32_t unit) {
  sProb.Unit = unit;
  MMM_NotifyChange(MMM_ITEM_PROB_UNIT);
}

std::int32_t MBB_probGetInput() { return sProb.Input; }
double MBB_probGetRefOffset() { return sProb.RefOffset; }
std::int32_t MBB_probGetRfInput() { return sProb.RFInput; }
// The sense-marker level queries convert into this unit, so a new one counts from the next query,
// before any handler has run.
std::int32_t MBB_probGetUnit() { return sProb.Unit; }
