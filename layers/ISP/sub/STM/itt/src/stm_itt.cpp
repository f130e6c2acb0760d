// stm_itt.cpp - the test menu "STM": stores created, read, written and
// searched from scripts on the storage device found last.
//
// The test keeps a list of five device handles whose last entry is always
// 0 (the list the store searches walk), the index of the current device in
// it, the current device and the current store.
#include <array>
#include <cstdio>
#include <cstring>

#include "idb.h"
#include "ios_itt.h"
#include "isp_subs.h"
#include "itt.h"
#include "stm.h"

namespace {

// Puts the STM store and device calls behind menu commands that scripts can type, printing what
// comes back. The commands share their selection through statics: a device query sets the current
// device, creating or opening sets the current store, and later commands work on these. A script
// therefore has to find a device before it names stores, and create or open a store before it
// reads, writes or seeks. The store and device commands return 0 even when they refuse, so a
// script sees the outcome only in the printed text.
std::uint8_t sMainOnceFlags = 0;

constexpr std::size_t kNameBuffer = 16;
// Room for four devices and the 0 that ends the list.
constexpr std::size_t kListSize = 5;

// Filled from the front by qfd and qnd. All zero at the start, so a store search made before any
// device query walks an empty list.
std::array<IOS_HANDLE, kListSize> sDevices{};
std::size_t sDeviceIndex = 0;
// Follows the device queries but also the hit of qfs, so it need not equal sDevices[sDeviceIndex].
IOS_HANDLE sDevice = INVALID_HANDLE;
// Set by cs and os and reset by cls; the commands that need an open store refuse while it is
// INVALID_HANDLE.
STM_HANDLE sStore = INVALID_HANDLE;

int stm_MainCommand() {
  static constexpr ITT_PHASE_ROUTINES kRoutines{
      STM_Init,
      STM_Startup,
      STM_Background,
      [](CONTROL_TYPE control) { STM_Calibrate(control); },
      STM_Shutdown};
  // The flags live outside the function, so ITT_RunMainCommand finds them as it left them on the
  // previous MAIN command.
  return ITT_RunMainCommand(kRoutines, &sMainOnceFlags);
}

// The arguments reach snprintf without conversion, so callers cast handles and counts to int to
// match %d. Text beyond ITT_LINE_SIZE - 1 characters is cut off.
void stm_Print(const char* pFormat, auto... args) {
  char line[ITT_LINE_SIZE];
  std::snprintf(line, sizeof line, pFormat, args...);
  ITT_OutputText(line);
}

void stm_PrintDevice() { stm_Print("handle to the device : %d", static_cast<int>(sDevice)); }
void stm_PrintName(const char* pName) { stm_Print("name of store        : %s", pName); }
void stm_PrintStore() { stm_Print("handle to the store  : %d", static_cast<int>(sStore)); }

// A store name at `position` in the NAME.EXT form; false after the message.
bool stm_GetName(int position, char (&name)[kNameBuffer]) {
  // `name` is a reference to the array, so sizeof gives its 16 bytes; with a pointer parameter it
  // would give the pointer's size.
  return IOS_GetFileNameArgument(position, name, sizeof name);
}

// A search expression: wildcards are allowed, separators are not.
bool stm_GetExpression(char (&expression)[kNameBuffer]) {
  // Leaves a terminated string for strpbrk even if no parameter gets stored.
  expression[0] = '\0';
  ITT_GetParameter(ITT_PT_STRING, 1, expression, sizeof expression);
  // "*.DAT" passes, while "A:*.DAT" is refused for its colon.
  if (std::strpbrk(expression, "/\\:") != nullptr) {
    ITT_OutputText("Error: name must have the form NAME.EXT");
    return false;
  }
  return true;
}

// The mild check: it prints a message and lets the command return. Creating, destroying and
// opening use stm_AssertDevice instead, where a missing device is an assertion.
bool stm_HaveDevice() {
  if (sDevice == INVALID_HANDLE) {
    ITT_OutputText("invalid handle");
    return false;
  }
  return true;
}

bool stm_HaveStore() {
  if (sStore == INVALID_HANDLE) {
    ITT_OutputText("invalid handle");
    return false;
  }
  return true;
}

void stm_AssertDevice() {
  IDB_ASSERT_MSG(sDevice != INVALID_HANDLE, "%s", "*pDevice != INVALID_HANDLE");
}

int stm_CreateStoreCommand() {
  char name[kNameBuffer];
  // The name is checked first, so a malformed one ends the command before the device assertion is
  // reached.
  if (!stm_GetName(1, name)) return 0;
  stm_AssertDevice();
  // The returned handle becomes the current store unchecked; if it is INVALID_HANDLE, the
  // following store commands refuse.
  sStore = STM_CreateStore(sDevice, name, 1, 0, 10);
  ITT_OutputText("CreateStore...");
  stm_PrintDevice();
  stm_PrintName(name);
  stm_PrintStore();
  return 0;
}

int stm_DestroyStoreCommand() {
  char name[kNameBuffer];
  if (!stm_GetName(1, name)) return 0;
  stm_AssertDevice();
  // Works by name and leaves sStore alone. The lines printed afterwards repeat the request and do
  // not tell whether a store was removed.
  IOS_Destroy(sDevice, name);
  stm_PrintDevice();
  stm_PrintName(name);
  return 0;
}

int stm_OpenStoreCommand() {
  char name[kNameBuffer];
  if (!stm_GetName(1, name)) return 0;
  stm_AssertDevice();
  // Opened for both directions, so rd and wd can share the one current store.
  sStore = STM_OpenStore(sDevice, name, IOS_READ_WRITE);
  ITT_OutputText("OpenStore...");
  stm_PrintDevice();
  stm_PrintName(name);
  stm_PrintStore();
  return 0;
}

int stm_CloseStoreCommand() {
  if (!stm_HaveStore()) return 0;
  IOS_Close(sStore);
  ITT_OutputText("CloseStore...");
  stm_PrintStore();
  // Cleared only after printing, so the output still shows the handle that was closed.
  sStore = INVALID_HANDLE;
  return 0;
}

int stm_ReadDataCommand() {
  if (!stm_HaveStore()) return 0;
  // Starts at 0, so the byte count is what tells a stored 0 from a read that delivered nothing.
  std::uint8_t data = 0;
  const std::uint16_t read = STM_ReadData(sStore, &data, 1);
  ITT_OutputText("ReadData...");
  stm_PrintDevice();
  stm_PrintStore();
  stm_Print("number of bytes read : %d", static_cast<int>(read));
  stm_Print("data read            : %d", static_cast<int>(data));
  return 0;
}

// Shared by rdo and wdo, which the menu accepts without any effect or output.
int stm_NothingCommand() { return 0; }

int stm_WriteDataCommand() {
  if (!stm_HaveStore()) return 0;
  constexpr std::uint8_t kData = 5;
  const std::uint16_t written = STM_WriteData(sStore, &kData, 1);
  ITT_OutputText("WriteData...");
  stm_PrintStore();
  stm_Print("num. bytes written   : %d", static_cast<int>(written));
  // Prints the constant that was passed in, not a value read back; the count above shows whether
  // it was taken.
  stm_Print("data written         : %d", static_cast<int>(kData));
  return 0;
}

// The properties lines of "qsp" (and of both stores of "cps").
void stm_PrintProperties(IOS_HANDLE hDevice, const char* pName) {
  STM_STORE_PROPERTIES properties{};
  ITT_OutputText("QueryStoreProperties...");
  // A result of 0 means the properties were filled in; any other value is reported as a missing
  // store.
  if (STM_QueryStoreProperties(hDevice, pName, INVALID_HANDLE, &properties) != 0) {
    ITT_OutputText("no store found");
    return;
  }
  stm_Print("version of store     : %d", static_cast<int>(properties.version));
  stm_PrintName(properties.name);
  stm_Print("time and date        : %d", static_cast<int>(properties.dateTime.seconds));
  stm_Print("size of store        : %d", static_cast<int>(properties.size));
  stm_Print("access mode          : %d", static_cast<int>(properties.accessMode));
  stm_Print("compression method   : %d", static_cast<int>(properties.compressMethod));
}

int stm_QueryStorePropertiesCommand() {
  char name[kNameBuffer];
  // The name is tested before the device, so with both wrong only the name's message appears.
  if (!stm_GetName(1, name) || !stm_HaveDevice()) return 0;
  stm_PrintProperties(sDevice, name);
  return 0;
}

int stm_SetupStoreAccessModeCommand() {
  char name[kNameBuffer];
  if (!stm_GetName(1, name) || !stm_HaveDevice()) return 0;
  STM_SetupStoreAccessMode(sDevice, name, 0);
  ITT_OutputText("SetupStoreAccessMode...");
  stm_PrintDevice();
  stm_PrintName(name);
  return 0;
}

int stm_SetupSeekCommand() {
  if (!stm_HaveStore()) return 0;
  // Moves back to the first byte, so an rd after a wd reads from the start of the store.
  STM_SetupSeek(sStore, IOS_SEEK_SET, 0);
  ITT_OutputText("SetupSeek...");
  stm_PrintStore();
  return 0;
}

int stm_QuerySeekCommand() {
  if (!stm_HaveStore()) return 0;
  const std::uint32_t offset = STM_QuerySeek(sStore);
  ITT_OutputText("QuerySeek...");
  stm_PrintStore();
  stm_Print("offset               : %d", static_cast<int>(offset));
  return 0;
}

void stm_PrintStoreName(const char* pName) { stm_Print("name of store : %s", pName); }

int stm_QueryAllStoresCommand() {
  char expression[kNameBuffer];
  if (!stm_GetExpression(expression)) return 0;
  // The search runs on a local handle, so listing all stores leaves the current device as it was,
  // unlike qfs.
  IOS_HANDLE hDevice = INVALID_HANDLE;
  char name[IOS_FILE_NAME_SIZE] = {};
  std::uint8_t result = STM_QueryFirstStore(sDevices.data(), expression, &hDevice, name);
  if (result != STM_STORE_FOUND) {
    ITT_OutputText("no store found");
  }
  while (result == STM_STORE_FOUND) {
    stm_PrintStoreName(name);
    // No expression is passed here: the call carries on the search begun by STM_QueryFirstStore,
    // using the same handle and name buffer.
    result = STM_QueryNextStore(&hDevice, name);
  }
  return 0;
}

int stm_QueryFirstStoreCommand() {
  char expression[kNameBuffer];
  if (!stm_GetExpression(expression)) return 0;
  IOS_HANDLE hDevice = INVALID_HANDLE;
  char name[IOS_FILE_NAME_SIZE] = {};
  ITT_OutputText("QueryFirstStore...");
  if (STM_QueryFirstStore(sDevices.data(), expression, &hDevice, name) == STM_STORE_FOUND) {
    stm_PrintStoreName(name);
    // The device holding the hit becomes the current one, so later commands act there and qns
    // continues from it. Without a hit the old device stays.
    sDevice = hDevice;
  } else {
    ITT_OutputText("no store found");
  }
  return 0;
}

int stm_QueryNextStoreCommand() {
  if (!stm_HaveDevice()) return 0;
  char name[IOS_FILE_NAME_SIZE] = {};
  // A copy, so a hit on another device does not change the current one, and the next qns starts
  // from sDevice again.
  IOS_HANDLE hDevice = sDevice;
  ITT_OutputText("QueryNextStore...");
  if (STM_QueryNextStore(&hDevice, name) == STM_STORE_FOUND) {
    stm_PrintStoreName(name);
  } else {
    ITT_OutputText("no store found");
  }
  return 0;
}

int stm_QueryFirstDeviceCommand() {
  // Wipes the handles of an earlier walk; otherwise a shorter new walk could leave old devices for
  // the store searches to visit.
  sDevices.fill(INVALID_HANDLE);
  sDeviceIndex = 0;
  STM_QueryFirstDevice(&sDevices[0]);
  sDevice = sDevices[0];
  ITT_OutputText("QueryFirstStorageDevice...");
  stm_PrintDevice();
  return 0;
}

// The next device goes into the next entry of the list; the walk stops at
// the end of the devices (0) and at the list's last entry that may hold
// one (the one behind stays 0).
int stm_QueryNextDeviceCommand() {
  // The index can grow to 3 at most, since 2 + 2 < 5 holds and 3 + 2 < 5 does not, which keeps
  // entry 4 for the ending 0. Once refused, the command just prints the current device again.
  if (sDevice != INVALID_HANDLE && sDeviceIndex + 2 < kListSize) {
    ++sDeviceIndex;
    // STM_QueryNextDevice takes the device to continue from and returns its successor in the same
    // variable, so the new entry is first loaded with the current handle.
    sDevices[sDeviceIndex] = sDevice;
    STM_QueryNextDevice(&sDevices[sDeviceIndex]);
    sDevice = sDevices[sDeviceIndex];
    sDevices[sDeviceIndex + 1] = INVALID_HANDLE;
  }
  ITT_OutputText("QueryNextStorageDevice...");
  stm_PrintDevice();
  return 0;
}

int stm_QueryDevicePropertiesCommand() {
  if (!stm_HaveDevice()) return 0;
  STM_DEVICE_PROPERTIES properties{};
  STM_QueryDeviceProperties(sDevice, &properties);
  ITT_OutputText("QueryStorageDeviceProperties...");
  stm_PrintDevice();
  stm_Print("totalStorageCapacity : %d", static_cast<int>(properties.totalStorageCapacity));
  stm_Print("freeSpace            : %d", static_cast<int>(properties.freeSpace));
  stm_Print("largestBlock         : %d", static_cast<int>(properties.largestBlock));
  stm_Print("accessMode           : %d", static_cast<int>(properties.accessMode));
  return 0;
}

int stm_CopyStoreCommand() {
  char source[kNameBuffer];
  char destination[kNameBuffer];
  if (!stm_GetName(1, source) || !stm_GetName(2, destination) || !stm_HaveDevice()) return 0;
  // Source and destination lie on the same current device, so only the two names tell them apart.
  STM_CopyStore(sDevice, source, sDevice, destination);
  ITT_OutputText("CopyStore...");
  stm_Print("handle to the device1 : %d", static_cast<int>(sDevice));
  stm_Print("handle to the device2 : %d", static_cast<int>(sDevice));
  stm_Print("name of source        : %s", source);
  stm_Print("name of destination   : %s", destination);
  // Both stores are queried after the copy, so their sizes and attributes can be compared in the
  // output.
  stm_PrintProperties(sDevice, source);
  stm_PrintProperties(sDevice, destination);
  return 0;
}

// The entry of null pointers ends the table, so new commands must go above it.
constexpr ITT_MENU_ITEM kItems[] = {
    {stm_MainCommand, "MAIN", "Main Functions"},
    {stm_CreateStoreCommand, "cs", "cs <name>               : Create store            "},
    {stm_DestroyStoreCommand, "ds", "ds <name>               : Destroy store           "},
    {stm_OpenStoreCommand, "os", "os <name>               : Open store              "},
    {stm_CloseStoreCommand, "cls", "cls                     : Close store             "},
    {stm_ReadDataCommand, "rd", "rd                      : Read data               "},
    {stm_NothingCommand, "rdo", "rdo                     : Read data object        "},
    {stm_WriteDataCommand, "wd", "wd                      : Write data              "},
    {stm_NothingCommand, "wdo", "wdo                     : Write data object       "},
    {stm_QueryStorePropertiesCommand, "qsp", "qsp <name>              : Query store properties  "},
    {stm_SetupStoreAccessModeCommand, "sta", "sta <name>              : Setup store access mode "},
    {stm_SetupSeekCommand, "ss", "ss                      : Setup seek              "},
    {stm_QuerySeekCommand, "qs", "qs                      : Query seek              "},
    {stm_QueryAllStoresCommand, "qas", "qas <expression>        : Query all stores        "},
    {stm_QueryFirstStoreCommand, "qfs", "qfs <expression>        : Query first store       "},
    {stm_QueryNextStoreCommand, "qns", "qns                     : Query next store        "},
    {stm_QueryFirstDeviceCommand, "qfd", "qfd                     : Query first device      "},
    {stm_QueryNextDeviceCommand, "qnd", "qnd                     : Query next device       "},
    {stm_QueryDevicePropertiesCommand, "qdp", "qdp                     : Query device propertis  "},
    {stm_CopyStoreCommand, "cps", "cps <nameSrc> <nameDst> : Copy store\t\t\t\t\t\t\t "},
    {nullptr, nullptr, nullptr},
};

constexpr ITT_MENU kMenu{kItems, "STM", "Main Functions"};

}  // namespace

// Hands over the address of kMenu, which has static storage like kItems, so both outlive this
// call.
int STM_RegisterTestMenu() { return ITT_AddMenu(&kMenu); }
