// mbb_itt.cpp - the test menu "MBB": building blocks created, set up and
// listed from scripts. A setup command takes the field keyword as argument
// 2 and its value as argument 3.
#include "idb.h"
#include "imp_subs.h"
#include "lib_unit.h"
#include "mbb.h"
#include "mbb_itt_local.h"
#include "mbb_power.h"
#include "mbb_smrk.h"

namespace {

// Kept at file scope because its address goes to ITT_RunMainCommand on each MAIN command; what is
// stored there lasts until the next one.
std::uint8_t sMainOnceFlags = 0;

// Only INIT runs the sub's routine.
int mbb_MainCommand() {
  // Static, so the table outlives the call. The null entries are phases for which this sub has no
  // routine.
  static constexpr ITT_PHASE_ROUTINES kRoutines{MBB_Init, nullptr, nullptr, nullptr, nullptr};
  return ITT_RunMainCommand(kRoutines, &sMainOnceFlags);
}

int mbb_NothingCommand() { return 0; }

// The cast to BB_TYPE holds because kMbbBlockTypes has only BB_ values below BB_MAX_TYPE. A failed
// read stops at the assertion, unlike the setup commands, which return the failure to their
// caller.
int mbb_CreateCommand() {
  std::uint32_t type = 0;
  const int s = ITT_GetParameter(ITT_PT_ENUMERATION, 1, &type, kMbbBlockTypes);
  IDB_ASSERT_MSG(s == OK, "%s", "s == OK");
  MBB_Create(static_cast<BB_TYPE>(type));
  return 0;
}

// How the value of a field is read.
enum mbb_ValueKind : std::uint8_t { kKeyword, kDouble, kUnsigned8, kNone };

// A field of a setup command: its keyword, how its value is read and what
// is done with it.
struct mbb_Field {
  // Null ends a field table; the loop in mbb_SetupCommand relies on it.
  const char* pName;
  mbb_ValueKind kind;
  const ITT_KEYWORD* pKeywords;  // kKeyword
  // Takes a double whatever the kind, so that one signature serves keywords, bytes and real
  // numbers. Null means that the field is accepted and changes nothing.
  void (*pApply)(double value);
};

// The reference level kept at the same physical level while the input
// block's offset, impedance or unit changes.
void mbb_KeepReferenceLevel(double newOffset, std::int32_t newRfInput, std::int32_t newUnit) {
  // The getters supply the old unit, impedance and offset, and the parameters the new ones. It
  // must therefore run before the PROB setter: with the new unit already stored, source and target
  // would be equal and the level would keep its number instead of being converted.
  const double level = LIB_ConvertLevelUnit(
      MBB_condGetRefLevelSetting(), static_cast<LIB_LEVEL_UNIT>(MBB_probGetUnit()),
      MBB_probGetRfInput() == MBB_RF_INPUT_75_OHM ? 1 : 0, MBB_probGetRefOffset(),
      static_cast<LIB_LEVEL_UNIT>(newUnit), newRfInput == MBB_RF_INPUT_75_OHM ? 1 : 0, newOffset);
  MBB_condSetRefLevel(level);
}

// Keyword values pass through the double without loss, since a double holds every 32-bit integer
// exactly.
std::int32_t mbb_Int(double value) { return static_cast<std::int32_t>(value); }
std::uint8_t mbb_Byte(double value) { return static_cast<std::uint8_t>(value); }
float mbb_Float(double value) { return static_cast<float>(value); }

// REF_OFFSET, RF_INPUT and UNIT each change one of the three quantities that give the reference
// level its meaning. Each passes its new value with the other two as they stand, and stores it
// only after the level has been converted.
constexpr mbb_Field kProbFields[] = {
    {"INPUT", kKeyword, kMbbInputs, [](double v) { MBB_probSetInput(mbb_Int(v)); }},
    {"REF_OFFSET", kDouble, nullptr,
     [](double v) {
       mbb_KeepReferenceLevel(v, MBB_probGetRfInput(), MBB_probGetUnit());
       MBB_probSetRefOffset(v);
     }},
    {"RF_INPUT", kKeyword, kMbbRfInputs,
     [](double v) {
       mbb_KeepReferenceLevel(MBB_probGetRefOffset(), mbb_Int(v), MBB_probGetUnit());
       MBB_probSetRfInput(mbb_Int(v));
     }},
    {"UNIT", kKeyword, kMbbUnits,
     [](double v) {
       mbb_KeepReferenceLevel(MBB_probGetRefOffset(), MBB_probGetRfInput(), mbb_Int(v));
       MBB_probSetUnit(mbb_Int(v));
     }},
    {nullptr, kNone, nullptr, nullptr},
};

// REF_LEVEL is taken in the input block's current unit, so a script that wants a level in another
// unit sets PROB UNIT first. A later UNIT change converts the stored number.
constexpr mbb_Field kCondFields[] = {
    {"REF_LEVEL", kDouble, nullptr, [](double v) { MBB_condSetRefLevel(v); }},
    {"RANGE", kKeyword, kMbbRanges, [](double v) { MBB_condSetRange(mbb_Int(v)); }},
    {"RBW", kKeyword, kMbbRbws, [](double v) { MBB_condSetRbw(mbb_Int(v)); }},
    {"VBW", kKeyword, kMbbVbws, [](double v) { MBB_condSetVbw(mbb_Int(v)); }},
    {"LINLOG", kNone, nullptr, nullptr},
    {nullptr, kNone, nullptr, nullptr},
};

constexpr mbb_Field kStraFields[] = {
    {"ACQ_MODE", kKeyword, kMbbAcqModes, [](double v) { MBB_straSetAcqMode(mbb_Int(v)); }},
    {"DETECTOR", kKeyword, kMbbDetectors, [](double v) { MBB_straSetDetector(mbb_Int(v)); }},
    {"METHOD", kKeyword, kMbbMethods, [](double v) { MBB_straSetMethod(mbb_Int(v)); }},
    {"SWEEPTIME", kDouble, nullptr, [](double v) { MBB_straSetSweepTime(mbb_Float(v)); }},
    {"START_FREQ", kDouble, nullptr, [](double v) { MBB_straSetStartFreq(v); }},
    {"STOP_FREQ", kDouble, nullptr, [](double v) { MBB_straSetStopFreq(v); }},
    {nullptr, kNone, nullptr, nullptr},
};

// GET_PEAK and NEXT_PEAK are actions: they read no argument 3, ignore the value passed to them and
// move the marker to the frequency that the peak getter returns.
constexpr mbb_Field kSmrkFields[] = {
    {"DOB", kNone, nullptr, nullptr},
    {"MARKER_ENABLE", kKeyword, kMbbSwitches, [](double v) { MBB_smrkSetMarkerEnable(mbb_Byte(v)); }},
    {"DELTA_ENABLE", kKeyword, kMbbSwitches, [](double v) { MBB_smrkSetDeltaEnable(mbb_Byte(v)); }},
    {"FREQ_ENABLE", kKeyword, kMbbSwitches,
     [](double v) { MBB_smrkSetFreqCountEnable(mbb_Byte(v)); }},
    {"AUDIO_ENABLE", kKeyword, kMbbSwitches, [](double v) { MBB_smrkSetAudioEnable(mbb_Byte(v)); }},
    {"NOISE_ENABLE", kKeyword, kMbbSwitches, [](double v) { MBB_smrkSetNoiseEnable(mbb_Byte(v)); }},
    {"MARKER_FREQ", kDouble, nullptr, [](double v) { MBB_smrkSetMarkerFreq(v); }},
    {"DELTA_FREQ", kDouble, nullptr, [](double v) { MBB_smrkSetDeltaFreq(v); }},
    {"AUDIO_TIME", kDouble, nullptr, [](double v) { MBB_smrkSetAudioTime(mbb_Float(v)); }},
    {"PEAK_NOISE", kDouble, nullptr, [](double v) { MBB_smrkSetPeakNoise(mbb_Float(v)); }},
    {"AUDIO_MODE", kKeyword, kMbbAudioModes, [](double v) { MBB_smrkSetAudioMode(mbb_Int(v)); }},
    {"AUDIO_VOLUME", kUnsigned8, nullptr, [](double v) { MBB_smrkSetAudioVolume(mbb_Byte(v)); }},
    {"GET_PEAK", kNone, nullptr, [](double) { MBB_smrkSetMarkerFreq(MBB_smrkGetPeakFreq()); }},
    {"NEXT_PEAK", kNone, nullptr,
     [](double) { MBB_smrkSetMarkerFreq(MBB_smrkGetNextPeakFreq()); }},
    {nullptr, kNone, nullptr, nullptr},
};

// LEVEL is read as an unsigned byte and then cast to the signed type of the setter; a percentage
// from 0 to 100 passes unchanged.
constexpr mbb_Field kTrigFields[] = {
    {"MODE", kKeyword, kMbbTriggerSources, [](double v) { MBB_trigSetSource(mbb_Int(v)); }},
    {"LEVEL", kUnsigned8, nullptr,
     [](double v) { MBB_trigSetLevel(static_cast<std::int8_t>(mbb_Byte(v))); }},
    {"DELAY", kDouble, nullptr, [](double v) { MBB_trigSetDelay(mbb_Float(v)); }},
    {nullptr, kNone, nullptr, nullptr},
};

constexpr mbb_Field kCpwrFields[] = {
    {"ENABLE", kKeyword, kMbbSwitches, [](double v) { MBB_cpwrSetEnable(mbb_Byte(v)); }},
    {"BW", kDouble, nullptr, [](double v) { MBB_cpwrSetBandwidth(v); }},
    {"POWER", kDouble, nullptr, [](double v) { MBB_cpwrSetPowerPercent(mbb_Float(v)); }},
    {"UNIT", kNone, nullptr, nullptr},
    {nullptr, kNone, nullptr, nullptr},
};

// Reads the field keyword (argument 2) and its value (argument 3) and
// applies them; an unknown field prints the keyword error.
int mbb_SetupCommand(const mbb_Field* pFields) {
  // Holds the keywords of one field table and the closing row, so a table may have at most 15
  // fields. The longest, kSmrkFields, has 14.
  ITT_KEYWORD names[16] = {};
  std::uint32_t count = 0;
  for (const mbb_Field* pField = pFields; pField->pName != nullptr; ++pField) {
    // The keyword's value is the row's position, so the parsed result indexes pFields directly:
    // RBW in kCondFields gives 2.
    names[count] = ITT_KEYWORD{pField->pName, count};
    ++count;
  }
  // Keyword tables end with an empty name, not with the null pointer that ends a field table, so
  // the closing row has to be written explicitly.
  names[count] = ITT_KEYWORD{"", 0};
  std::uint32_t index = 0;
  if (int result = ITT_GetParameter(ITT_PT_ENUMERATION, 2, &index, names); result != 0) {
    return result;
  }
  const mbb_Field& field = pFields[index];
  // Stays 0 for fields of kind kNone, whose functions ignore it.
  double value = 0.0;
  switch (field.kind) {
    case kKeyword: {
      std::uint32_t keyword = 0;
      // The result is the value from the keyword table, not a row position. "COND RBW 10K" gives
      // MBB_RBW_10K, so 2.0 goes to pApply, which calls MBB_condSetRbw(2).
      if (int result = ITT_GetParameter(ITT_PT_ENUMERATION, 3, &keyword, field.pKeywords);
          result != 0) {
        return result;
      }
      value = keyword;
      break;
    }
    case kDouble:
      if (int result = ITT_GetParameter(ITT_PT_FLOAT64, 3, &value); result != 0) return result;
      break;
    case kUnsigned8: {
      std::uint8_t byte = 0;
      if (int result = ITT_GetParameter(ITT_PT_UINT8, 3, &byte); result != 0) return result;
      value = byte;
      break;
    }
    case kNone:
      break;
  }
  // Reached only when every argument the field needs was read, so a failed read leaves the block
  // unchanged.
  if (field.pApply != nullptr) {
    field.pApply(value);
  }
  return 0;
}

int mbb_ProbCommand() { return mbb_SetupCommand(kProbFields); }
int mbb_CondCommand() { return mbb_SetupCommand(kCondFields); }
int mbb_StraCommand() { return mbb_SetupCommand(kStraFields); }
int mbb_SmrkCommand() { return mbb_SetupCommand(kSmrkFields); }
int mbb_TrigCommand() { return mbb_SetupCommand(kTrigFields); }
int mbb_CpwrCommand() { return mbb_SetupCommand(kCpwrFields); }

int mbb_ListCommand() {
  mbbitt_PrintList();
  return 0;
}

// The row of null pointers ends the menu.
constexpr ITT_MENU_ITEM kItems[] = {
    {mbb_MainCommand, "MAIN", "Main Functions"},
    {mbb_CreateCommand, "CREATE", "Creates Program Model"},
    {mbb_NothingCommand, "DESTROY", "Destroy an MBB       "},
    {mbb_ProbCommand, "PROB", "Setup of PROBE MBB"},
    {mbb_CondCommand, "COND", "Setup of Cond. MBB"},
    {mbb_StraCommand, "STRA", "Setup of Sense Trace MBB"},
    {mbb_SmrkCommand, "SMRK", "Setup of Sense Marker MBB"},
    {mbb_TrigCommand, "TRIG", "Setup of Trigger MBB"},
    {mbb_CpwrCommand, "CPWR", "Setup of Channelpower MBB"},
    {mbb_CpwrCommand, "DTF", "Setup of Distance to fault MBB"},
    {mbb_NothingCommand, "ACCEPT", "Accepts Program Model"},
    {mbb_NothingCommand, "VIEW", "View Program Model result(s)"},
    {mbb_NothingCommand, "NRVIEW", "View numeric result"},
    {mbb_ListCommand, "LIST", "List created MBB's"},
    {nullptr, nullptr, nullptr},
};

constexpr ITT_MENU kMenu{kItems, "MBB", "Main Functions"};

}  // namespace

// Passes the address of kMenu, which has static storage and so stays valid after the call. The
// result of ITT_AddMenu goes to the caller unchanged.
int MBB_RegisterTestMenu() { return ITT_AddMenu(&kMenu); }
