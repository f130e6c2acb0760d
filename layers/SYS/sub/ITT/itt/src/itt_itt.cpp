// itt_itt.cpp - the test tool's own test menu "ITT": its phases, the test
// time-out, curve files and a self-test of keywords and assertions.
#include <array>
#include <cstring>
#include <string>

#include "idb.h"
#include "itt_local.h"

namespace {

// The test tool is running whenever this menu can be used, and its start
// ran INIT and STARTUP: both once-flags start set, so that a script cannot
// switch back to application mode or clear the blocks of the running tasks.
std::uint8_t sMainOnceFlags = 0x03;

// SHUTDOWN from a script ends the run as "!Q" does: suspending the
// controller, as the routine does, would leave the run hanging.
void itt_ShutdownFromScript() { itt_RequestQuit(); }

int itt_MainCommand() {
  static constexpr ITT_PHASE_ROUTINES kRoutines{
      ITT_Init, ITT_StartTestTool, ITT_Background,
      [](CONTROL_TYPE control) { ITT_Calibrate(control); }, itt_ShutdownFromScript};
  return ITT_RunMainCommand(kRoutines, &sMainOnceFlags);
}

int itt_ReadCurveFileCommand() {
  std::array<char, 80> name{};
  int result = ITT_GetParameter(ITT_PT_STRING, 2, name.data(), name.size());
  if (result != 0) {
    return result;
  }
  const std::string path = ITT_MapFilePath(name.data());
  ITT_CURVE_HANDLE handle{nullptr, nullptr};
  if (path.empty() || !ITT_ReadCurveFile(path.c_str(), &handle)) {
    itt_Output("Error: Unable to open curve file: %s", name.data());
    return 0;
  }
  std::array<std::uint8_t, ITT_CURVE_HANDLE_SIZE> variable{};
  std::memcpy(variable.data(), &handle, sizeof(handle));
  return ITT_SetParameter(ITT_PT_VARIABLE, 1, variable.data(), ITT_CURVE_HANDLE_SIZE);
}
static_assert(sizeof(ITT_CURVE_HANDLE) <= ITT_CURVE_HANDLE_SIZE);

int itt_SetTimeoutCommand() {
  std::uint32_t milliseconds = 0;
  const int result = ITT_GetParameter(ITT_PT_UINT32, 1, &milliseconds);
  if (result != 0) {
    return result;
  }
  itt_Output("ITT Message: Time Out set to %ld mseconds\n", static_cast<long>(milliseconds));
  ITT_SetTestTimeout(milliseconds);
  return 0;
}

// The display rows have no trace display to draw on.
int itt_NoDisplayCommand() { return 0; }

int itt_DumpCurveDataCommand() {
  ITT_DumpCurveData();
  return 0;
}

int itt_EnumTestCommand() {
  static constexpr ITT_KEYWORD kKeywords[] = {{"ENUM", 1}, {"ENUMERATE", 2}, {"", 0}};
  std::uint32_t value = 0;
  const int result = ITT_GetParameter(ITT_PT_ENUMERATION, 1, &value, kKeywords);
  if (result != 0) {
    return result;
  }
  for (const ITT_KEYWORD& keyword : kKeywords) {
    if (keyword.pName[0] != '\0' && keyword.value == value) {
      itt_Output("Enum = %s\n", keyword.pName);
    }
  }
  return 0;
}

int itt_AssertTestCommand() { IDB_FATAL("ITT Assert Test"); }

constexpr ITT_MENU_ITEM kIttItems[] = {
    {itt_MainCommand, "MAIN", "Main Functions"},
    {itt_ReadCurveFileCommand, "RDCURVEFILE", "Read Curve (*.cur) File: < @>hCurve > <curve file>."},
    {itt_SetTimeoutCommand, "SETTIMEOUT", "Set test timeout."},
    {itt_NoDisplayCommand, "DPNORMALTRC", "Display Normal Trace: < @hCurve >."},
    {itt_NoDisplayCommand, "DPMINMAXTRC", "Display Min/Max Trace: < @hCurve >."},
    {itt_NoDisplayCommand, "DPCURVETRC", "Display Curve Trace: < @hCurve >."},
    {itt_DumpCurveDataCommand, "DUMPCURVEDATA", "Dump Curve Data: < @hCurve >."},
    {itt_EnumTestCommand, "T_ENUM", "Test enumeration."},
    {itt_AssertTestCommand, "T_ASSERT", "Test Assert."},
    {nullptr, nullptr, nullptr},
};

constexpr ITT_MENU kIttMenu{kIttItems, "ITT", "Main Functions"};

}  // namespace

int ITT_RegisterTestMenu() { return ITT_AddMenu(&kIttMenu); }
