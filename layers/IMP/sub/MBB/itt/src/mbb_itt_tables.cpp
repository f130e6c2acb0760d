// mbb_itt_tables.cpp - the keyword tables of the test menu "MBB" and the
// block list.
#include <cstdio>

#include "mbb.h"
#include "mbb_itt_local.h"
#include "mbb_power.h"
#include "mbb_smrk.h"

// A const object at namespace scope is local to its file by default; the extern declarations in
// mbb_itt_local.h make these tables visible to the commands, so that include must stay. Rows are
// found by name or by value, so their order is free. BB_TGEN has no row: CREATE has no keyword for
// it, and the list shows it as 9.
const ITT_KEYWORD kMbbBlockTypes[] = {{"PROB", BB_PROB}, {"COND", BB_COND}, {"TRIG", BB_TRIG},
                                      {"STRA", BB_STRA}, {"SMRK", BB_SMRK}, {"CPWR", BB_CPWR},
                                      {"TDMA", BB_TDMA}, {"PWRS", BB_PWRS}, {"DTF", BB_DTF},
                                      {"", 0}};
// Like the other tables, used in both directions: the setup commands turn a keyword into its
// value, and the list turns the value back into the keyword.
const ITT_KEYWORD kMbbSwitches[] = {{"DISABLE", 0}, {"ENABLE", 1}, {"", 0}};
const ITT_KEYWORD kMbbInputs[] = {
    {"RF", MBB_INPUT_RF}, {"POWERSENSOR", MBB_INPUT_POWERSENSOR}, {"", 0}};
const ITT_KEYWORD kMbbRfInputs[] = {
    {"50_OHM", MBB_RF_INPUT_50_OHM}, {"75_OHM", MBB_RF_INPUT_75_OHM}, {"", 0}};
const ITT_KEYWORD kMbbUnits[] = {{"DB_M", MBB_UNIT_DB_M}, {"DB_MV", MBB_UNIT_DB_MV},
                                 {"DB_UV", MBB_UNIT_DB_UV}, {"VOLT", MBB_UNIT_VOLT},
                                 {"WATT", MBB_UNIT_WATT}, {"DB", MBB_UNIT_DB},
                                 {"VSWR", MBB_UNIT_VSWR}, {"PERC", MBB_UNIT_PERC},
                                 {"", 0}};
const ITT_KEYWORD kMbbRanges[] = {{"10DB_DIV", MBB_RANGE_10DB_DIV}, {"5DB_DIV", MBB_RANGE_5DB_DIV},
                                  {"2DB_DIV", MBB_RANGE_2DB_DIV},   {"LINEAR", MBB_RANGE_LINEAR},
                                  {"LINEAR2", MBB_RANGE_LINEAR2},   {"VSWR_LOW", MBB_RANGE_VSWR_LOW},
                                  {"VSWR_HIGH", MBB_RANGE_VSWR_HIGH}, {"", 0}};
const ITT_KEYWORD kMbbRbws[] = {{"1K", MBB_RBW_1K},     {"3K", MBB_RBW_3K},     {"10K", MBB_RBW_10K},
                                {"30K", MBB_RBW_30K},   {"100K", MBB_RBW_100K}, {"300K", MBB_RBW_300K},
                                {"1M", MBB_RBW_1M},     {"", 0}};
// The value comes from the row and not from its position: OFF is the thirteenth row, at index 12,
// but its value is 13.
const ITT_KEYWORD kMbbVbws[] = {{"10", MBB_VBW_10},     {"30", MBB_VBW_30},     {"100", MBB_VBW_100},
                                {"300", MBB_VBW_300},   {"1K", MBB_VBW_1K},     {"3K", MBB_VBW_3K},
                                {"10K", MBB_VBW_10K},   {"30K", MBB_VBW_30K},   {"100K", MBB_VBW_100K},
                                {"300K", MBB_VBW_300K}, {"1M", MBB_VBW_1M},     {"3M", MBB_VBW_3M},
                                {"OFF", MBB_VBW_OFF},   {"", 0}};
// Mode 1, MBB_ACQ_SINGLE_CONTINUE, has no keyword, so a script cannot ask for it by name and the
// list prints it as "1".
const ITT_KEYWORD kMbbAcqModes[] = {
    {"SINGLE", MBB_ACQ_SINGLE}, {"CONTINUOUS", MBB_ACQ_CONTINUOUS}, {"", 0}};
const ITT_KEYWORD kMbbDetectors[] = {{"ALL", MBB_DETECTOR_ALL},
                                     {"RMSCOUNT", MBB_DETECTOR_RMSCOUNT},
                                     {"PEAKMINMAX", MBB_DETECTOR_PEAKMINMAX},
                                     {"SAMPLE", MBB_DETECTOR_SAMPLE},
                                     {"PEAKMAX", MBB_DETECTOR_PEAKMAX},
                                     {"", 0}};
const ITT_KEYWORD kMbbMethods[] = {{"CLEARWRITE", MBB_METHOD_CLEARWRITE},
                                   {"AVERAGE", MBB_METHOD_AVERAGE},
                                   {"MAXHOLD", MBB_METHOD_MAXHOLD},
                                   {"", 0}};
const ITT_KEYWORD kMbbTriggerSources[] = {{"FREERUN", MBB_TRIG_FREERUN},
                                          {"VIDEO", MBB_TRIG_VIDEO},
                                          {"EXT_RISE", MBB_TRIG_EXT_RISE},
                                          {"EXT_FALL", MBB_TRIG_EXT_FALL},
                                          {"", 0}};
const ITT_KEYWORD kMbbAudioModes[] = {
    {"FM", MBB_AUDIO_FM}, {"AM", MBB_AUDIO_AM}, {"OFF", MBB_AUDIO_OFF}, {"", 0}};

// Searches up to the row with the empty name, and the first match wins. The result points either
// into the table or into pBuffer, so the caller must keep the buffer alive for as long as it uses
// the text.
const char* mbbitt_NameOf(const ITT_KEYWORD* pTable, std::int32_t value, char* pBuffer) {
  for (const ITT_KEYWORD* pRow = pTable; pRow->pName[0] != '\0'; ++pRow) {
    if (static_cast<std::int32_t>(pRow->value) == value) return pRow->pName;
  }
  // Twelve bytes fit the longest 32-bit number: "-2147483648" has 11 characters, plus the closing
  // zero.
  std::snprintf(pBuffer, 12, "%d", static_cast<int>(value));
  return pBuffer;
}

namespace {

// The arguments go on to a C variable-argument call, so their types must match the format; callers
// cast where needed.
void mbbitt_Print(const char* pFormat, auto... args) {
  char line[ITT_LINE_SIZE];
  // Text longer than the line is cut off, and the line still ends with a zero.
  std::snprintf(line, sizeof line, pFormat, args...);
  ITT_OutputText(line);
}

// The keyword of a value, in a buffer of the caller's statement.
struct mbbitt_Name {
  // Sized for the limit that mbbitt_NameOf writes to.
  char buffer[12];
  // A number returned from here lies in this object's buffer and is overwritten by the next value
  // without a keyword, so use each result before asking for another.
  const char* operator()(const ITT_KEYWORD* pTable, std::int32_t value) {
    return mbbitt_NameOf(pTable, value, buffer);
  }
};

// Reads the settings without asking whether the block is created, so an unused block shows
// whatever its live record holds. Types without a case print only their heading.
void mbbitt_PrintFields(BB_TYPE type) {
  // One object serves all lines, because each line is printed before the next name is looked up.
  mbbitt_Name name;
  switch (type) {
    case BB_PROB:
      mbbitt_Print("Input     = %s", name(kMbbInputs, MBB_probGetInput()));
      mbbitt_Print("RefOffset = %e", MBB_probGetRefOffset());
      mbbitt_Print("RFInput   = %s", name(kMbbRfInputs, MBB_probGetRfInput()));
      mbbitt_Print("Unit      = %s", name(kMbbUnits, MBB_probGetUnit()));
      break;
    case BB_COND:
      // The level as it was set, in the input block's unit, not the internal level that
      // MBB_condGetRefLevel returns.
      mbbitt_Print("ReferenceLevel = %e", MBB_condGetRefLevelSetting());
      mbbitt_Print("Range = %s", name(kMbbRanges, MBB_condGetRange()));
      mbbitt_Print("RBW = %s", name(kMbbRbws, MBB_condGetRbw()));
      mbbitt_Print("VBW = %s", name(kMbbVbws, MBB_condGetVbw()));
      break;
    case BB_TRIG:
      mbbitt_Print("Source = %s", name(kMbbTriggerSources, MBB_trigGetSource()));
      mbbitt_Print("RFLevel = %d", static_cast<int>(MBB_trigGetLevel()));
      mbbitt_Print("Delay = %e", static_cast<double>(MBB_trigGetDelay()));
      break;
    case BB_STRA:
      mbbitt_Print("acqMode  = %s", name(kMbbAcqModes, MBB_straGetAcqMode()));
      mbbitt_Print("detector = %s", name(kMbbDetectors, MBB_straGetDetector()));
      mbbitt_Print("method   = %s", name(kMbbMethods, MBB_straGetMethod()));
      mbbitt_Print("sweepTime= %e", static_cast<double>(MBB_straGetSweepTime()));
      mbbitt_Print("stopFreq = %e", MBB_straGetStopFreq());
      mbbitt_Print("startFreq= %e", MBB_straGetStartFreq());
      break;
    case BB_SMRK: {
      // Taken once as a copy, so all the lines below come from the same read.
      const MBB_SMRK_SETTINGS s = MBB_smrkGetSettings();
      mbbitt_Print("MarkerEnable = %s", name(kMbbSwitches, s.markerEnable));
      mbbitt_Print("MarkerFreq   = %e", s.markerFreq);
      mbbitt_Print("Markerpos    = %u", static_cast<unsigned>(s.markerPos));
      mbbitt_Print("DeltaEnable  = %s", name(kMbbSwitches, s.deltaEnable));
      mbbitt_Print("DeltarFreq   = %e", s.deltaFreq);
      mbbitt_Print("Deltapos     = %u", static_cast<unsigned>(s.deltaPos));
      mbbitt_Print("SignalCntEn  = %s", name(kMbbSwitches, s.signalCntEn));
      mbbitt_Print("PeakNoise    = %e", static_cast<double>(s.peakNoise));
      mbbitt_Print("AudioEnable  = %s", name(kMbbSwitches, s.audioEnable));
      mbbitt_Print("AudioTime    = %i", static_cast<int>(s.audioTime));
      mbbitt_Print("AudioMode    = %s", name(kMbbAudioModes, s.audioMode));
      mbbitt_Print("AudioVolume  = %u", static_cast<unsigned>(s.audioVolume));
      break;
    }
    default:
      break;
  }
}

}  // namespace

void mbbitt_PrintList() {
  ITT_OutputText("Start of MBB list");
  // Visits every type, created or not. A created input block gives "=== MBB PROB 0 used:1  ===",
  // and an unused type 9, which has no keyword, gives "=== MBB 9 9 used:0  ===".
  for (std::uint32_t type = 0; type < BB_MAX_TYPE; ++type) {
    mbbitt_Name name;
    mbbitt_Print("=== MBB %s %d used:%d  ===",
                 name(kMbbBlockTypes, static_cast<std::int32_t>(type)), static_cast<int>(type),
                 MBB_IsCreated(static_cast<BB_TYPE>(type)) ? 1 : 0);
    mbbitt_PrintFields(static_cast<BB_TYPE>(type));
  }
  ITT_OutputText("End of MBB list\n");
}
