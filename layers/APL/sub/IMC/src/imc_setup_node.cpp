// imc_setup_node.cpp - packing and unpacking the setup nodes, field by
// field in the order of the link.
#include "imc_setup_node.h"

#include <cmath>
#include <cstring>

#include "apl_util.h"
#include "imc_local.h"
#include "lib_unit.h"
#include "sic_def.h"

namespace {

// Node 21's reference level, in the record's unit, until the sequence ends.
bool sRefLevelPending = false;
// Meaningful only while sRefLevelPending is set. The pair is shared by all setup indexes, so one
// sequence has to be finished before the next one starts.
double sPendingRefLevel = 0.0;

// The table turns the internal value into its one-byte wire code. Unpacking has to use the same
// table for the same field, or the code is read as something else.
void imc_PushCode(SIC_SETUP_NODE* pNode, std::int32_t value, const SIC_DEFINITION& table) {
  SIC_PushByte(pNode, SIC_DefToWire(static_cast<std::uint32_t>(value), &table));
}

// An 8-bit field as a 16-bit value, sign-extended.
void imc_PushSmall(SIC_SETUP_NODE* pNode, std::uint8_t value) {
  // The step through int8_t makes bit 7 the sign: 100 goes out as 0x0064, but 200 (0xC8) becomes
  // -56 and goes out as 0xFFC8. imc_NodeReader::Small turns both back into the original byte.
  SIC_PushWord(pNode, static_cast<std::uint16_t>(static_cast<std::int16_t>(static_cast<std::int8_t>(value))));
}

// Reads fields in order and stops storing at the first value the record
// cannot hold.
class imc_NodeReader {
 public:
  // The node is borrowed, not owned, and has to outlive the reader.
  explicit imc_NodeReader(SIC_SETUP_NODE* pNode) : mNode(pNode) {}
  // Sticky: nothing sets mOk back to true, so one test after the last read covers the whole group.
  bool Ok() const { return mOk; }

  // A wire code of `table`, or -1 (and the reader fails) for an unknown one.
  std::int32_t Code(const SIC_DEFINITION& table) {
    // The byte is taken before it is looked up, so an unknown code still uses up its place and the
    // fields after it are read from the right position.
    const std::uint8_t wire = SIC_PopByte(mNode);
    std::uint8_t internal = 0;
    if (!SIC_TryDefFromWire(wire, &table, &internal)) {
      mOk = false;
      // Never reaches the record, because each group that reads a code tests Ok() before its first
      // setter.
      return -1;
    }
    return internal;
  }
  // An unknown code arrives here as -1 and becomes 255, which the caller discards after testing
  // Ok().
  std::uint8_t Flag() { return static_cast<std::uint8_t>(Code(SIC_DEF_BOOLEAN)); }
  // A double cannot make the reader fail. Whether it is finite and in range has to be settled
  // elsewhere, as IMC_FinishSetupNodes does for the reference level.
  double Double() { return SIC_PopDouble(mNode); }
  // A 16-bit value that must fit 8 bits (signed or unsigned); its low byte.
  std::uint8_t Small() {
    const auto value = static_cast<std::int16_t>(SIC_PopWord(mNode));
    // The limits join the signed and the unsigned 8-bit range, so -56 and 200 are both accepted
    // and both give 0xC8, while -129 and 256 fail the group.
    if (value < -128 || value > 255) mOk = false;
    return static_cast<std::uint8_t>(value & 0xFF);
  }
  // A raw byte without a table, so each of its 256 values is accepted.
  std::uint8_t Byte() { return SIC_PopByte(mNode); }
  void Bytes(void* pBytes, std::uint16_t count) { SIC_PopBytes(mNode, pBytes, count); }

 private:
  SIC_SETUP_NODE* mNode;
  bool mOk = true;
};

// The id picks the group, and the pushes of a case are its wire layout: imc_UnpackNode pops the
// same fields in the same order with the same widths, so a change to one needs the same change in
// the other. An id outside 10 to 31 pushes nothing.
void imc_PackNode(IMC_SETUP_INDEX st, SIC_SETUP_NODE* n) {
  switch (n->id) {
    case 10: SIC_PushDouble(n, imc_GetStartFreq(st)); break;
    case 11: SIC_PushDouble(n, imc_GetStopFreq(st)); break;
    case 12:
      imc_PushCode(n, imc_GetFreqStepSizeMode(st), SIC_DEF_STEP_MODE);
      SIC_PushDouble(n, imc_GetFreqStepSize(st));
      break;
    case 13:
      imc_PushCode(n, imc_GetInstrumentMode(st), SIC_DEF_INSTRUMENT_MODE);
      imc_PushCode(n, imc_GetSweepMode(st), SIC_DEF_SWEEP_MODE);
      imc_PushCode(n, imc_GetAutoSweepTimeIsActive(st), SIC_DEF_BOOLEAN);
      SIC_PushDouble(n, imc_GetSweepTime(st));
      break;
    case 14:
      imc_PushCode(n, imc_GetTriggerMode(st), SIC_DEF_TRIGGER_MODE);
      imc_PushSmall(n, imc_GetTriggerLevel(st));
      SIC_PushDouble(n, imc_GetTriggerDelay(st));
      break;
    case 15:
      imc_PushCode(n, imc_GetAutoRbwIsActive(st), SIC_DEF_BOOLEAN);
      imc_PushCode(n, imc_GetRbwIndex(st), SIC_DEF_RBW);
      break;
    case 16:
      imc_PushCode(n, imc_GetAutoVbwIsActive(st), SIC_DEF_BOOLEAN);
      imc_PushCode(n, imc_GetVbwIndex(st), SIC_DEF_VBW);
      break;
    case 17:
      imc_PushCode(n, imc_GetMarker1IsActive(st), SIC_DEF_BOOLEAN);
      SIC_PushDouble(n, imc_GetMarker1Freq(st));
      SIC_PushDouble(n, imc_GetMarker1Time(st));
      SIC_PushDouble(n, imc_GetMarker1Distance(st));
      break;
    case 18:
      imc_PushCode(n, imc_GetMarker2IsActive(st), SIC_DEF_BOOLEAN);
      SIC_PushDouble(n, imc_GetMarker2Freq(st));
      SIC_PushDouble(n, imc_GetMarker2Time(st));
      SIC_PushDouble(n, imc_GetMarker2Distance(st));
      break;
    case 19:
      imc_PushCode(n, imc_GetNoiseIsActive(st), SIC_DEF_BOOLEAN);
      imc_PushCode(n, imc_GetFreqCountIsActive(st), SIC_DEF_BOOLEAN);
      break;
    case 20:
      imc_PushCode(n, imc_GetDemodIsActive(st), SIC_DEF_BOOLEAN);
      imc_PushCode(n, imc_GetDemodType(st), SIC_DEF_DEMOD_TYPE);
      SIC_PushDouble(n, imc_GetDemodTime(st));
      imc_PushSmall(n, imc_GetVolume(st));
      break;
    case 21:
      imc_PushCode(n, imc_GetUnit(st), SIC_DEF_LEVEL_UNIT);
      imc_PushCode(n, imc_GetRange(st), SIC_DEF_RANGE);
      // The level goes out in the unit pushed before it and belongs with the offset pushed after
      // it. The receiver needs both, and the RF input of node 22, to convert it to dBm.
      SIC_PushDouble(n, imc_GetRefLevel(st));
      SIC_PushDouble(n, imc_GetRefOffset(st));
      break;
    case 22: imc_PushCode(n, imc_GetRfInput(st), SIC_DEF_RF_INPUT); break;
    case 23:
      imc_PushCode(n, imc_GetTraceMode(st), SIC_DEF_TRACE_MODE);
      imc_PushCode(n, imc_GetShowMemoryIsActive(st), SIC_DEF_BOOLEAN);
      break;
    case 24: imc_PushCode(n, imc_GetDetector(st), SIC_DEF_DETECTOR); break;
    case 25: imc_PushCode(n, imc_GetMeasurementType(st), SIC_DEF_MEASUREMENT_TYPE); break;
    case 26:
      imc_PushCode(n, imc_GetTransmissionCalState(st), SIC_DEF_CAL_STATE);
      imc_PushCode(n, imc_GetReflectionCalState(st), SIC_DEF_CAL_STATE);
      break;
    case 27:
      SIC_PushDouble(n, imc_GetChannelBandwidth(st));
      imc_PushCode(n, imc_GetChpDisplayIsActive(st), SIC_DEF_BOOLEAN);
      imc_PushCode(n, imc_GetChpStandard(st), SIC_DEF_CHP_STANDARD);
      break;
    case 28:
      SIC_PushDouble(n, imc_GetTdmaMeasTime(st));
      imc_PushCode(n, imc_GetTdmaDisplayIsActive(st), SIC_DEF_BOOLEAN);
      imc_PushCode(n, imc_GetTdmaStandard(st), SIC_DEF_TDMA_STANDARD);
      break;
    case 29:
      SIC_PushDouble(n, imc_GetPowerSensorFreq(st));
      imc_PushCode(n, imc_GetPowerUnit(st), SIC_DEF_LEVEL_UNIT);
      SIC_PushDouble(n, imc_GetPowerReference(st));
      imc_PushCode(n, imc_GetPowerMeasTime(st), SIC_DEF_POWER_MEAS_TIME);
      SIC_PushDouble(n, imc_GetPowerOffset(st));
      break;
    case 30:
      // The whole array is sent, not just the text up to its terminator, so the fields behind it
      // keep a fixed position whatever the length of the name.
      SIC_PushBytes(n, imc_GetCableModel(st), IMC_CABLE_MODEL_SIZE);
      imc_PushCode(n, imc_GetDtfMeasMode(st), SIC_DEF_DTF_MEAS_MODE);
      imc_PushCode(n, imc_GetDtfCalState(st), SIC_DEF_CAL_STATE);
      imc_PushCode(n, imc_GetDtfThresholdIsVisible(st), SIC_DEF_BOOLEAN);
      SIC_PushDouble(n, imc_GetDtfThreshold(st));
      SIC_PushDouble(n, imc_GetCableLength(st));
      break;
    case 31: SIC_PushByte(n, imc_GetIndicatorFlags(st)); break;
    default: break;
  }
}

// Each group is read whole, then stored when every value was good.
bool imc_UnpackNode(IMC_SETUP_INDEX st, SIC_SETUP_NODE* n) {
  imc_NodeReader r(n);
  switch (n->id) {
    // No code or small value is read here, so nothing can fail: true means that the value was read
    // and handed to the setter, not that it is in range.
    case 10: imc_SetStartFreq(st, r.Double()); return true;
    case 11: imc_SetStopFreq(st, r.Double()); return true;
    case 12: {
      // Each read has a statement of its own because every pop moves on through the node, while
      // C++ leaves the order in which the arguments of one call are evaluated open.
      const std::int32_t mode = r.Code(SIC_DEF_STEP_MODE);
      const double size = r.Double();
      // Tested before the first setter, so an unknown step mode leaves the stored mode and the
      // stored size both as they were.
      if (!r.Ok()) return false;
      imc_SetFreqStepSizeMode(st, mode);
      imc_SetFreqStepSize(st, size);
      return true;
    }
    case 13: {
      const std::int32_t instrument = r.Code(SIC_DEF_INSTRUMENT_MODE);
      const std::int32_t sweep = r.Code(SIC_DEF_SWEEP_MODE);
      const std::uint8_t autoTime = r.Flag();
      const double time = r.Double();
      if (!r.Ok()) return false;
      imc_SetInstrumentMode(st, instrument);
      imc_SetSweepMode(st, sweep);
      imc_SetAutoSweepTimeIsActive(st, autoTime);
      imc_SetSweepTime(st, time);
      return true;
    }
    case 14: {
      const std::int32_t mode = r.Code(SIC_DEF_TRIGGER_MODE);
      // Small only ensures that the value fits a byte. A level of 150 passes here, and the limit
      // of 100 is applied by imc_AreNumbersValid.
      const std::uint8_t level = r.Small();
      const double delay = r.Double();
      if (!r.Ok()) return false;
      imc_SetTriggerMode(st, mode);
      imc_SetTriggerLevel(st, level);
      imc_SetTriggerDelay(st, delay);
      return true;
    }
    case 15: {
      const std::uint8_t autoRbw = r.Flag();
      const std::int32_t rbw = r.Code(SIC_DEF_RBW);
      if (!r.Ok()) return false;
      imc_SetAutoRbwIsActive(st, autoRbw);
      imc_SetRbwIndex(st, rbw);
      return true;
    }
    case 16: {
      const std::uint8_t autoVbw = r.Flag();
      const std::int32_t vbw = r.Code(SIC_DEF_VBW);
      if (!r.Ok()) return false;
      imc_SetAutoVbwIsActive(st, autoVbw);
      imc_SetVbwIndex(st, vbw);
      return true;
    }
    case 17: {
      const std::uint8_t active = r.Flag();
      const double freq = r.Double();
      const double time = r.Double();
      const double distance = r.Double();
      if (!r.Ok()) return false;
      imc_SetMarker1IsActive(st, active);
      imc_SetMarker1Freq(st, freq);
      imc_SetMarker1Time(st, time);
      imc_SetMarker1Distance(st, distance);
      return true;
    }
    case 18: {
      const std::uint8_t active = r.Flag();
      const double freq = r.Double();
      const double time = r.Double();
      const double distance = r.Double();
      if (!r.Ok()) return false;
      imc_SetMarker2IsActive(st, active);
      imc_SetMarker2Freq(st, freq);
      imc_SetMarker2Time(st, time);
      imc_SetMarker2Distance(st, distance);
      return true;
    }
    case 19: {
      const std::uint8_t noise = r.Flag();
      const std::uint8_t count = r.Flag();
      if (!r.Ok()) return false;
      imc_SetNoiseIsActive(st, noise);
      imc_SetFreqCountIsActive(st, count);
      return true;
    }
    case 20: {
      const std::uint8_t active = r.Flag();
      const std::int32_t type = r.Code(SIC_DEF_DEMOD_TYPE);
      const double time = r.Double();
      const std::uint8_t volume = r.Small();
      if (!r.Ok()) return false;
      imc_SetDemodIsActive(st, active);
      imc_SetDemodType(st, type);
      imc_SetDemodTime(st, time);
      imc_SetVolume(st, volume);
      return true;
    }
    case 21: {
      const std::int32_t unit = r.Code(SIC_DEF_LEVEL_UNIT);
      const std::int32_t range = r.Code(SIC_DEF_RANGE);
      const double level = r.Double();
      const double offset = r.Double();
      if (!r.Ok()) return false;
      // Unit, range and offset are stored at once, but the level has to wait: its conversion also
      // depends on the RF input, which arrives in node 22. Checked here, it would be converted
      // with the input the record held before.
      imc_SetUnit(st, unit);
      imc_SetRange(st, range);
      imc_SetRefOffset(st, offset);
      // A repeated node 21 replaces the waiting level, so the last one counts.
      sRefLevelPending = true;
      sPendingRefLevel = level;
      // True does not yet mean that the level is accepted; IMC_FinishSetupNodes decides that.
      return true;
    }
    case 22: {
      const std::int32_t input = r.Code(SIC_DEF_RF_INPUT);
      if (!r.Ok()) return false;
      imc_SetRfInput(st, input);
      return true;
    }
    case 23: {
      const std::int32_t mode = r.Code(SIC_DEF_TRACE_MODE);
      const std::uint8_t memory = r.Flag();
      if (!r.Ok()) return false;
      imc_SetTraceMode(st, mode);
      imc_SetShowMemoryIsActive(st, memory);
      return true;
    }
    case 24: {
      const std::int32_t detector = r.Code(SIC_DEF_DETECTOR);
      if (!r.Ok()) return false;
      imc_SetDetector(st, detector);
      return true;
    }
    case 25: {
      const std::int32_t type = r.Code(SIC_DEF_MEASUREMENT_TYPE);
      if (!r.Ok()) return false;
      imc_SetMeasurementType(st, type);
      return true;
    }
    case 26: {
      const std::int32_t transmission = r.Code(SIC_DEF_CAL_STATE);
      const std::int32_t reflection = r.Code(SIC_DEF_CAL_STATE);
      if (!r.Ok()) return false;
      imc_SetTransmissionCalState(st, transmission);
      imc_SetReflectionCalState(st, reflection);
      return true;
    }
    case 27: {
      const double bandwidth = r.Double();
      const std::uint8_t display = r.Flag();
      const std::int32_t standard = r.Code(SIC_DEF_CHP_STANDARD);
      if (!r.Ok()) return false;
      imc_SetChannelBandwidth(st, bandwidth);
      imc_SetChpDisplayIsActive(st, display);
      imc_SetChpStandard(st, standard);
      return true;
    }
    case 28: {
      const double time = r.Double();
      const std::uint8_t display = r.Flag();
      const std::int32_t standard = r.Code(SIC_DEF_TDMA_STANDARD);
      if (!r.Ok()) return false;
      imc_SetTdmaMeasTime(st, time);
      imc_SetTdmaDisplayIsActive(st, display);
      imc_SetTdmaStandard(st, standard);
      return true;
    }
    case 29: {
      const double freq = r.Double();
      // The table is the one for level units in general, whereas imc_AreEnumerationsInRange
      // accepts only 0, 4 and 5 for this field.
      const std::int32_t unit = r.Code(SIC_DEF_LEVEL_UNIT);
      const double reference = r.Double();
      const std::int32_t time = r.Code(SIC_DEF_POWER_MEAS_TIME);
      const double offset = r.Double();
      if (!r.Ok()) return false;
      imc_SetPowerSensorFreq(st, freq);
      imc_SetPowerUnit(st, unit);
      imc_SetPowerReference(st, reference);
      imc_SetPowerMeasTime(st, time);
      imc_SetPowerOffset(st, offset);
      return true;
    }
    case 30: {
      char name[IMC_CABLE_MODEL_SIZE];
      // Reads as many bytes as imc_PackNode pushes, so the codes that follow line up.
      r.Bytes(name, sizeof(name));
      const std::int32_t mode = r.Code(SIC_DEF_DTF_MEAS_MODE);
      const std::int32_t cal = r.Code(SIC_DEF_CAL_STATE);
      const std::uint8_t visible = r.Flag();
      const double threshold = r.Double();
      const double length = r.Double();
      // The terminator has to lie inside the array, because the setter is given only a pointer and
      // no size. A name that fills all IMC_CABLE_MODEL_SIZE bytes rejects the whole group.
      if (!r.Ok() || std::memchr(name, '\0', sizeof(name)) == nullptr) return false;
      imc_SetCableModel(st, name);
      imc_SetDtfMeasMode(st, mode);
      imc_SetDtfCalState(st, cal);
      imc_SetDtfThresholdIsVisible(st, visible);
      imc_SetDtfThreshold(st, threshold);
      imc_SetCableLength(st, length);
      return true;
    }
    // The flags are taken as they come; bits outside IMC_FLAGS_USED are refused by
    // imc_AreEnumerationsInRange, not here.
    case 31: imc_SetIndicatorFlags(st, r.Byte()); return true;
    // An id without a case counts as success: nothing is read and nothing is stored.
    default: return true;
  }
}

}  // namespace

// The caller sets the id beforehand, since it selects what is packed; it is read here and not
// changed.
void IMC_GetSetupNode(IMC_SETUP_INDEX st, SIC_SETUP_NODE* pNode) {
  IDB_ASSERT_MSG(pNode != nullptr, "pNode != NULL");
  pNode->length = 0;
  imc_PackNode(st, pNode);
}

// Call this before the first IMC_PutSetupNode of a sequence. It drops a level left over from a
// sequence that was never finished, which IMC_FinishSetupNodes would otherwise store into the new
// setup.
void IMC_StartSetupNodes() {
  sRefLevelPending = false;
  sPendingRefLevel = 0.0;
}

// Stores one received node. False means that this group was rejected and none of its fields
// stored; groups from earlier nodes stay in the record, as nothing is rolled back.
bool IMC_PutSetupNode(IMC_SETUP_INDEX st, SIC_SETUP_NODE* pNode) {
  IDB_ASSERT_MSG(pNode != nullptr, "pNode != NULL");
  pNode->length = 0;
  // The reader keeps no count of the bytes left, so the node has to be large enough for its id
  // before the first pop.
  IDB_ASSERT_MSG(pNode->size >= SIC_GetSetupNodeLength(pNode->id), "setup node too short");
  return imc_UnpackNode(st, pNode);
}

// Ends the sequence by checking and storing the reference level held back by node 21. It has to
// follow the last node, so that unit, offset and RF input are those of the new setup.
bool IMC_FinishSetupNodes(IMC_SETUP_INDEX st) {
  // Without a node 21 there is nothing to settle, and the stored reference level stays as it is.
  if (!sRefLevelPending) return true;
  // Cleared before the checks, so a rejected level is dropped too and a second call returns true
  // without storing anything.
  sRefLevelPending = false;
  const double level = sPendingRefLevel;
  if (!std::isfinite(level)) return false;
  // Converted to plain dBm with offset 0.0, because the limits below are in dBm while the level
  // may be in another unit and include an offset.
  const double dbm = LIB_ConvertLevelUnit(
      level, static_cast<LIB_LEVEL_UNIT>(imc_GetUnit(st)), static_cast<std::uint8_t>(imc_GetRfInput(st)),
      imc_GetRefOffset(st), UNIT_DBM, 0, 0.0);
  // Finiteness is tested again because a finite level need not have a finite dBm value: the
  // logarithm of 0 W, for example, has none.
  if (!std::isfinite(dbm) || APL_F64_IsGreater(dbm, IMC_REF_LEVEL_DEFAULT_MAX) ||
      APL_F64_IsSmaller(dbm, IMC_REF_LEVEL_DEFAULT_MIN)) {
    return false;
  }
  // The setter gets the level as received, in the record's unit, which is the form imc_GetRefLevel
  // supplies for node 21. The dBm value serves only the range check.
  imc_SetRefLevel(st, level);
  return true;
}
