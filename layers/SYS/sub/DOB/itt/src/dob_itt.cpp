// dob_itt.cpp - the test menu "DOB": data objects, the calibration object
// and its sections. Handles pass between commands in pointer variables.
#include <cstdio>

#include "dob.h"
#include "itt.h"
#include "sys_subs.h"

namespace {

std::uint8_t sMainOnceFlags = 0;

constexpr const char* kWrongArguments = "Error: wrong number of parameters or wrong types";

int dob_MainCommand() {
  static constexpr ITT_PHASE_ROUTINES kRoutines{
      DOB_Init, DOB_Startup, DOB_Background, [](CONTROL_TYPE control) { DOB_Calibrate(control); },
      DOB_Shutdown};
  return ITT_RunMainCommand(kRoutines, &sMainOnceFlags);
}

constexpr ITT_KEYWORD kObjectTypes[] = {{"INVALLID", 0},
                                        {"TRACE", DOB_TRACE},
                                        {"MARKER", DOB_MARKER},
                                        {"CALIBRATION", DOB_CALIBRATION},
                                        {"", 0}};

void dob_Print(const char* pFormat, auto... args) {
  char line[ITT_LINE_SIZE];
  std::snprintf(line, sizeof line, pFormat, args...);
  ITT_OutputText(line);
}

void dob_StorePointer(int position, const void* pValue) {
  ITT_SetParameter(ITT_PT_POINTER, position, &pValue);
}

// A section address means nothing outside the run, and its place in the
// RAM object moves whenever a sub adds a section of its own: the command
// shows 1 for a section and 0 for none (the address goes into the variable).
int dob_SectionShown(const std::uint8_t* pSection) { return pSection != nullptr ? 1 : 0; }

// "CREATE <type> @>h": "INVALLID" names no type an object can have.
int dob_CreateCommand() {
  std::uint32_t type = 0;
  if (ITT_GetParameter(ITT_PT_ENUMERATION, 1, &type, kObjectTypes) != 0 || type == 0) {
    ITT_OutputText("Wrong function parameter");
    return 0;
  }
  dob_StorePointer(2, DOB_CreateDataObject(static_cast<DOB_OBJECT_TYPE>(type), 0));
  return 0;
}

// Destroys an object. The RAM calibration object is closed instead: its
// close round lets every sub drop the section it points into first.
int dob_DestroyCommand() {
  void* pObject = nullptr;
  if (ITT_GetParameter(ITT_PT_POINTER, 1, &pObject) != 0) {
    ITT_OutputText("Wrong function parameter");
    return 0;
  }
  auto hObject = static_cast<DOB_HANDLE>(pObject);
  if (hObject == nullptr) {
    return 0;
  }
  if (hObject == DOB_hRamCalDataObject) {
    DOB_CloseCalDataObject(hObject);
  } else {
    DOB_DestroyDataObject(hObject);
  }
  return 0;
}

int dob_CreateCalCommand() {
  std::uint32_t size = 0;
  if (ITT_GetParameter(ITT_PT_UINT32, 1, &size) != 0) {
    ITT_OutputText("Error: Incorrect parameters or number of parameters");
    return 0;
  }
  DOB_HANDLE hObject = DOB_CreateCalibrationObject(size);
  if (hObject == nullptr) {
    ITT_OutputText("Calibration Data Object not created");
    return 0;
  }
  dob_StorePointer(2, hObject);
  return 0;
}

// The RAM calibration object; it is opened only when there is none, as a
// second open would replace it under the subs' section pointers.
int dob_OpenCalCommand() {
  if (DOB_hRamCalDataObject == nullptr) {
    DOB_OpenCalDataObject();
  }
  if (DOB_hRamCalDataObject == nullptr) {
    ITT_OutputText("Calibration Data Object not opened");
    return 0;
  }
  dob_StorePointer(1, DOB_hRamCalDataObject);
  return 0;
}

// A calibration object from pointer argument 1; false after the message.
bool dob_GetCalObject(const char* pError, DOB_HANDLE* phObject) {
  void* pObject = nullptr;
  if (ITT_GetParameter(ITT_PT_POINTER, 1, &pObject) != 0 || pObject == nullptr ||
      DOB_QueryDataObjectType(static_cast<DOB_HANDLE>(pObject)) != DOB_CALIBRATION) {
    ITT_OutputText(pError);
    return false;
  }
  *phObject = static_cast<DOB_HANDLE>(pObject);
  return true;
}

int dob_SaveCalCommand() {
  DOB_HANDLE hObject = nullptr;
  if (dob_GetCalObject("Error: Object handle expected", &hObject)) {
    DOB_SaveCalibrationObject(hObject);
  }
  return 0;
}

// "ALLOCATE_CAL <object> <id> <version> <size> @>section": sections are
// appended to the RAM object; another object gets none.
int dob_AllocateCalCommand() {
  DOB_HANDLE hObject = nullptr;
  std::uint16_t sectionId = 0;
  std::uint16_t version = 0;
  std::uint16_t size = 0;
  if (!dob_GetCalObject(kWrongArguments, &hObject)) {
    return 0;
  }
  if (ITT_GetParameter(ITT_PT_UINT16, 2, &sectionId) != 0 ||
      ITT_GetParameter(ITT_PT_UINT16, 3, &version) != 0 ||
      ITT_GetParameter(ITT_PT_UINT16, 4, &size) != 0) {
    ITT_OutputText(kWrongArguments);
    return 0;
  }
  std::uint8_t* pSection = hObject == DOB_hRamCalDataObject
                               ? DOB_AllocateCalSection(sectionId, version, size)
                               : nullptr;
  dob_Print("pSection = %d", dob_SectionShown(pSection));
  if (pSection != nullptr) {
    dob_StorePointer(5, pSection);
  }
  return 0;
}

// "OBTAIN_CAL <object> <id> - @>section"
int dob_ObtainCalCommand() {
  DOB_HANDLE hObject = nullptr;
  std::uint16_t sectionId = 0;
  if (!dob_GetCalObject(kWrongArguments, &hObject)) {
    return 0;
  }
  if (ITT_GetParameter(ITT_PT_UINT16, 2, &sectionId) != 0) {
    ITT_OutputText(kWrongArguments);
    return 0;
  }
  std::uint16_t version = 0;
  std::uint8_t* pSection = DOB_ObtainCalSection(hObject, sectionId, &version);
  dob_Print("VersionNumer = %d", static_cast<int>(version));
  dob_Print("pSection = %d", dob_SectionShown(pSection));
  if (pSection != nullptr) {
    dob_StorePointer(4, pSection);
  }
  return 0;
}

constexpr ITT_MENU_ITEM kDobItems[] = {
    {dob_MainCommand, "MAIN", "Main Functions"},
    {dob_CreateCommand, "CREATE", "Creates data object"},
    {dob_DestroyCommand, "DESTROY", "Destroys data object"},
    {dob_CreateCalCommand, "CREATE_CAL", "Create calibration data object"},
    {dob_DestroyCommand, "DESTROY_CAL", "Destroys calibration data object"},
    {dob_OpenCalCommand, "OPEN_CAL", "Open calibration data object"},
    {dob_SaveCalCommand, "SAVE_CAL", "Save calibration data object"},
    {dob_AllocateCalCommand, "ALLOCATE_CAL", "Allocate calibration section"},
    {dob_ObtainCalCommand, "OBTAIN_CAL", "Obtain calibration section"},
    {nullptr, nullptr, nullptr},
};

constexpr ITT_MENU kDobMenu{kDobItems, "DOB", "Main Functions"};

}  // namespace

int DOB_RegisterTestMenu() { return ITT_AddMenu(&kDobMenu); }
