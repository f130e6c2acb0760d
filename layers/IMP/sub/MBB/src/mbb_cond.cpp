// mbb_cond.cpp - the signal conditioner (COND): reference level, display
// range and bandwidths, and the level arithmetic the whole model shares:
// user units to internal levels, the attenuator and IF-gain steps of a
// reference level, and the display scaling of the data objects.
#include <algorithm>
#include <cmath>
#include <cstddef>

#include "ibb_params.h"
#include "idb.h"
#include "mbb.h"
#include "mbb_local.h"
#include "mbb_tables.h"
#include "mmm.h"
#include "mmm_sac.h"

namespace {

struct mbb_COND {
  double ReferenceLevel;  // in the input block's unit
  std::int32_t Range;
  std::int32_t Rbw;
  std::int32_t Vbw;
};

constexpr mbb_COND kCondDefault = {-20.0, MBB_RANGE_10DB_DIV, MBB_RBW_1M, MBB_VBW_1M};

mbb_COND sCond = kCondDefault;

// Highest reference level (internal) the attenuator choice accepts.
constexpr LIB_LEVEL kMaxReferenceLevel = 18518863;

// value x FACTOR_DB, truncated; kept far inside 64 bits so that no value of
// the float range (nor an infinity) makes the conversion undefined.
std::int64_t mbb_TruncatedLevel(double value) {
  const double level = value * FACTOR_DB;
  if (!(level > -1e15)) return static_cast<std::int64_t>(-1e15);
  if (level > 1e15) return static_cast<std::int64_t>(1e15);
  return static_cast<std::int64_t>(level);
}

// The value of a user unit as a level, without the unit offset.
std::int64_t mbb_ValueToLevel(float value, std::int32_t unit) {
  switch (unit) {
    case MBB_UNIT_DB_M:
    case MBB_UNIT_DB_MV:
    case MBB_UNIT_DB_UV:
    case MBB_UNIT_DB:
    case MBB_UNIT_VSWR:
      return mbb_TruncatedLevel(value);
    case MBB_UNIT_VOLT:
      return LIB_FloatToLevel(value, 127);
    case MBB_UNIT_WATT:
      return LIB_FloatToLevel(value, 127) / 2;
    case MBB_UNIT_PERC:
      return mbb_TruncatedLevel(10.0 * std::log10(static_cast<double>(value) / 100.0));
    default:
      IDB_FATAL("FALSE");
  }
}

// The attenuator / IF-gain row of an internal reference level.
std::size_t mbb_AttIfRow(LIB_LEVEL level) {
  std::size_t j = 0;
  while (j < nRefToAttIF.size() - 1 && level >= nRefToAttIF[j].threshold) ++j;
  IDB_ASSERT_MSG(j < nRefToAttIF.size(), "j < nRefToAttIF");
  return j;
}

LIB_LEVEL mbb_RefOffsetLevel(double refOffsetDb) {
  return static_cast<LIB_LEVEL>(mbb_TruncatedLevel(refOffsetDb));
}

}  // namespace

// ---------------------------------------------------------------------------
// Record and setters

void mbb_condInit() { sCond = kCondDefault; }

void MBB_condSetRefLevel(double referenceLevel) {
  sCond.ReferenceLevel = referenceLevel;
  MMM_NotifyChange(MMM_ITEM_COND_REF_LEVEL);
}

// Notifies before it stores: the item depends on the old range.
void MBB_condSetRange(std::int32_t range) {
  const bool wasLinear = sCond.Range == MBB_RANGE_LINEAR;
  const bool isLinear = range == MBB_RANGE_LINEAR;
  MMM_NotifyChange(wasLinear == isLinear ? MMM_ITEM_COND_RANGE : MMM_ITEM_COND_RANGE_LINEAR);
  sCond.Range = range;
}

void MBB_condSetRbw(std::int32_t rbw) {
  sCond.Rbw = rbw;
  MMM_NotifyChange(MMM_ITEM_COND_RBW);
}

void MBB_condSetVbw(std::int32_t vbw) {
  sCond.Vbw = vbw;
  MMM_NotifyChange(MMM_ITEM_COND_VBW);
}

double MBB_condGetRefLevelSetting() { return sCond.ReferenceLevel; }
std::int32_t MBB_condGetRange() { return sCond.Range; }
std::int32_t MBB_condGetRbw() { return sCond.Rbw; }
std::int32_t MBB_condGetVbw() { return sCond.Vbw; }

// ---------------------------------------------------------------------------
// Level arithmetic

LIB_LEVEL MBB_condUnitOffset(std::int32_t unit, std::int32_t rfInput) {
  IDB_ASSERT_MSG(unit >= 0 && static_cast<std::size_t>(unit) < mbb_UNIT_OFFSET.size(),
                 "wrong unit");
  IDB_ASSERT_MSG(rfInput >= 0 && rfInput < 2, "RF_Input < 2");
  return mbb_UNIT_OFFSET[static_cast<std::size_t>(unit)][static_cast<std::size_t>(rfInput)];
}

LIB_LEVEL MBB_condLevelToInternal(float value, std::int32_t unit, std::int32_t rfInput,
                                  LIB_LEVEL refOffset) {
  const std::int64_t level = mbb_ValueToLevel(value, unit);
  const std::int64_t result =
      static_cast<std::int64_t>(MBB_condUnitOffset(unit, rfInput)) + level - refOffset;
  IDB_ASSERT(result >= (-40 * FACTOR_DB));
  IDB_ASSERT(result <= (321 * FACTOR_DB));
  return static_cast<LIB_LEVEL>(result);
}

LIB_LEVEL MBB_condGetRefLevel() {
  return MBB_condLevelToInternal(static_cast<float>(sCond.ReferenceLevel), MBB_probGetUnit(),
                                 MBB_probGetRfInput(), mbb_RefOffsetLevel(MBB_probGetRefOffset()));
}

LIB_LEVEL MBB_condGetUnitOffset() {
  return mbb_RefOffsetLevel(MBB_probGetRefOffset()) -
         MBB_condUnitOffset(MBB_probGetUnit(), MBB_probGetRfInput());
}

bool MBB_condIsAttenuationChange(double referenceLevel1, double referenceLevel2,
                                 double refOffset1, double refOffset2, std::int32_t unit1,
                                 std::int32_t unit2, std::int32_t rfInput1,
                                 std::int32_t rfInput2) {
  const LIB_LEVEL level1 = MBB_condLevelToInternal(static_cast<float>(referenceLevel1), unit1,
                                                   rfInput1, mbb_RefOffsetLevel(refOffset1));
  const LIB_LEVEL level2 = MBB_condLevelToInternal(static_cast<float>(referenceLevel2), unit2,
                                                   rfInput2, mbb_RefOffsetLevel(refOffset2));
  return mbb_AttIfRow(level1) != mbb_AttIfRow(level2);
}

std::size_t mbb_condRangeRow() {
  IDB_ASSERT(sCond.Range >= 0 && static_cast<std::size_t>(sCond.Range) < mbb_RANGE.size());
  const std::int32_t unit = MBB_probGetUnit();
  if (sCond.Range == MBB_RANGE_LINEAR && (unit == MBB_UNIT_WATT || unit == MBB_UNIT_DB)) {
    return MBB_RANGE_LINEAR2;
  }
  return static_cast<std::size_t>(sCond.Range);
}

void MBB_condGetScaling(std::int32_t* PixelFactor, LIB_LEVEL* Offset, LIB_LEVEL* UnitOffset,
                        std::int32_t* LinLog, std::int32_t* Unit) {
  IDB_ASSERT(PixelFactor != NULL);
  IDB_ASSERT(Offset != NULL);
  IDB_ASSERT(UnitOffset != NULL);
  IDB_ASSERT(LinLog != NULL);
  IDB_ASSERT(Unit != NULL);
  const mbb_RANGE_ROW& row = mbb_RANGE[mbb_condRangeRow()];
  *PixelFactor = row.pixelFactor;
  *Offset = MBB_condGetRefLevel() - row.span;
  *UnitOffset = MBB_condGetUnitOffset();
  *Unit = MBB_probGetUnit();
  switch (sCond.Range) {
    case MBB_RANGE_LINEAR:
    case MBB_RANGE_LINEAR2:
      *LinLog = MBB_LINLOG_LINEAR;
      if (*Unit == MBB_UNIT_DB) {
        *Unit = MBB_UNIT_PERC;
        *UnitOffset -= mbb_RefOffsetLevel(sCond.ReferenceLevel);
      }
      break;
    case MBB_RANGE_VSWR_LOW:
    case MBB_RANGE_VSWR_HIGH:
      *LinLog = sCond.Range == MBB_RANGE_VSWR_LOW ? MBB_LINLOG_VSWR_LOW : MBB_LINLOG_VSWR_HIGH;
      *Unit = MBB_UNIT_VSWR;
      *Offset = -(*UnitOffset + row.span);
      break;
    default:
      *LinLog = MBB_LINLOG_LOGARITHMIC;
      break;
  }
}

// ---------------------------------------------------------------------------
// Handlers

// Slot 2: the attenuator and IF-gain steps of the reference level. A span
// that ends at or below 30 MHz limits the IF gain by its start frequency.
void mbb_condHold() {
  const LIB_LEVEL referenceLevel = MBB_condGetRefLevel();
  IDB_ASSERT(referenceLevel > 0);
  IDB_ASSERT(referenceLevel < kMaxReferenceLevel);
  const std::size_t i = mbb_AttIfRow(referenceLevel);
  IDB_ASSERT_MSG(i < nRefToAttIF.size(), "i < nRefToAttIF");
  std::int32_t ifGain = nRefToAttIF[i].ifGain;
  if (IBB_GetStopFreq() <= IBB_IF_GAIN_LIMIT_STOP_FREQ) {
    ifGain = std::min(ifGain, IBB_IfGainLimit(IBB_GetStartFreq()));
  }
  const std::int32_t attenuation = nRefToAttIF[i].attenuation;
  IBB_SetIfGainIndex(ifGain);
  IBB_SetAttenuationIndex(attenuation);
  MMM_Sac().SetRfAttenuation(MMM_GetSweep(), attenuation);
  MMM_Sac().SetIfGain(MMM_GetSweep(), ifGain);
}

// Slot 3: RF input and the bandwidths.
void mbb_condBuild() {
  IDB_ASSERT(sCond.Rbw >= 0 && static_cast<std::size_t>(sCond.Rbw) < mbb_RBW_HZ.size());
  MMM_Sac().SetInput(MMM_GetSweep(), MBB_INPUT_RF);
  MMM_Sac().SetRbw(MMM_GetSweep(), sCond.Rbw);
  IBB_SetRbwHz(mbb_RBW_HZ[static_cast<std::size_t>(sCond.Rbw)]);
  MMM_Sac().SetVbw(MMM_GetSweep(), sCond.Vbw);
}
