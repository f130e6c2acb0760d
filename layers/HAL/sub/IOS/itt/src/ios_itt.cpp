// ios_itt.cpp - the test menu "IOS": the sub's phases and the file
// commands, which keep the handles they open in ten handle variables.
#include <array>
#include <cstdio>
#include <cstring>
#include <vector>

#include "hal_subs.h"
#include "ios.h"
#include "ios_fs.h"
#include "ios_itt.h"
#include "ios_kbd.h"
#include "ios_uart.h"
#include "itt.h"
#include "lib_time.h"

namespace {

// Lets a user of the test tool work the file systems, the keyboard and the outside serial port by
// typed commands. The menu table maps each word to a function that reads its arguments by
// position, calls the IOS layer and prints the outcome. File commands name a handle variable, 0 to
// 9, and not the IOS handle itself: Create and Open need a free variable and store the new handle
// there, while Read, Write, Seek and Close need one in use. After a refused operation the status
// is fetched and printed, which also clears it for the next command.
constexpr std::size_t kHandleVars = 10;
constexpr std::size_t kNameBuffer = 16;

std::uint8_t sMainOnceFlags = 0;
// Zero is IOS_H_INVALID, so all variables start out free even if the Init command is not run.
std::array<IOS_HANDLE, kHandleVars> sHandles{};

// Formats into one line buffer, where snprintf cuts a longer text. The format is not a literal at
// the snprintf call, so callers cast their arguments to the types the format names.
void ios_Print(const char* pFormat, auto... args) {
  char line[ITT_LINE_SIZE];
  std::snprintf(line, sizeof line, pFormat, args...);
  ITT_OutputText(line);
}

// Indexed by the status value, so the order must follow IOS_STATUS: 5 gives
// "IOS_S_FILE_NOT_FOUND". A new status needs its name at the same position and a larger array
// size; until then it prints as "Unknown ERROR".
constexpr std::array<const char*, 13> kStatusNames{
    "IOS_S_NO_ERROR",        "IOS_S_FILE_EXIST",          "IOS_S_INVALID_SIZE",
    "IOS_S_FILE_CREATION_ERROR", "IOS_S_FILE_OPEN_ERROR", "IOS_S_FILE_NOT_FOUND",
    "IOS_S_TOO_MANY_FILES_OPEN", "IOS_S_DISK_FULL",       "IOS_S_SEEK_ERROR",
    "IOS_S_READ_ERROR",      "IOS_S_WRITE_ERROR",         "IOS_S_END_OF_FILE",
    "IOS_S_FILE_IS_READ_ONLY"};

// Writes the handle's last status (and so clears it).
void ios_PrintStatus(IOS_HANDLE handle) {
  const IOS_STATUS status = IOS_GetLastStatus(handle);
  ios_Print("Error status = %u, %s", static_cast<unsigned>(status),
            status < kStatusNames.size() ? kStatusNames[status] : "Unknown ERROR");
}

// Reads the handle-variable index at `position`; false after the message.
bool ios_GetHandleVar(int position, std::uint8_t* pIndex) {
  if (ITT_GetParameter(ITT_PT_UINT8, position, pIndex) != 0) {
    return false;
  }
  // Indexes 0 to 9 pass. The two callers below use the index on sHandles without another check, so
  // this one keeps them inside the array.
  if (*pIndex >= kHandleVars) {
    ITT_OutputText("IOS error: handle out of range");
    return false;
  }
  return true;
}

// Takes the variable from position 1, so a command that uses this helper must have it as its first
// argument. On true the caller may pass sHandles[index] to IOS.
bool ios_GetUsedHandleVar(std::uint8_t* pIndex) {
  if (!ios_GetHandleVar(1, pIndex)) {
    return false;
  }
  if (sHandles[*pIndex] == IOS_H_INVALID) {
    ITT_OutputText("IOS error: handle var not in use");
    return false;
  }
  return true;
}

// The counterpart for commands that open a file: refusing a variable in use keeps its handle from
// being overwritten, as Close needs that handle.
bool ios_GetFreeHandleVar(std::uint8_t* pIndex) {
  if (!ios_GetHandleVar(1, pIndex)) {
    return false;
  }
  if (sHandles[*pIndex] != IOS_H_INVALID) {
    ITT_OutputText("IOS error: handle already in use");
    return false;
  }
  return true;
}

// Reads the device keyword at `position`: "RAM" handle 10, "FLASH" 11.
bool ios_GetDevice(int position, IOS_HANDLE* pDevice) {
  // The buffer starts empty and the reader's result is ignored: with nothing read, the name
  // matches neither keyword and ends in the unknown-device message. The comparison is
  // case-sensitive, so "ram" is refused.
  char name[kNameBuffer] = {};
  ITT_GetParameter(ITT_PT_STRING, position, name, sizeof name);
  if (std::strcmp(name, "RAM") == 0) {
    *pDevice = IOS_H_FILE_SYSTEM_BASE;
  } else if (std::strcmp(name, "FLASH") == 0) {
    *pDevice = IOS_H_FLASH;
  } else {
    ITT_OutputText("IOS error: Unknown device name");
    return false;
  }
  return true;
}

// Taking the array by reference keeps its size in the type, so sizeof gives 16 here and not the
// size of a pointer.
bool ios_GetFileName(int position, char (&name)[kNameBuffer]) {
  return IOS_GetFileNameArgument(position, name, sizeof name);
}

}  // namespace

bool IOS_GetFileNameArgument(int position, char* pName, std::size_t size) {
  // Callers pass uninitialised buffers; emptying the name first gives the check below a terminated
  // text even if no argument is read.
  pName[0] = '\0';
  ITT_GetParameter(ITT_PT_STRING, position, pName, size);
  if (!IOS_IsPlainFileName(pName)) {
    ITT_OutputText("Error: name must have the form NAME.EXT");
    return false;
  }
  return true;
}

namespace {

int ios_MainCommand() {
  // The entries stand in phase order: init, startup, background, calibrate, shutdown. The lambda
  // has no capture, so it converts to a plain function pointer, and it drops any result of
  // IOS_Calibrate.
  static constexpr ITT_PHASE_ROUTINES kRoutines{
      IOS_Init, IOS_Startup, IOS_Background,
      [](CONTROL_TYPE control) { IOS_Calibrate(control); }, IOS_Shutdown};
  return ITT_RunMainCommand(kRoutines, &sMainOnceFlags);
}

int ios_InitCommand() {
  sHandles.fill(IOS_H_INVALID);
  return 0;
}

// "Create <handle var> <RAM | FLASH> <filename> <size> <attributes>"
int ios_CreateCommand() {
  std::uint8_t index = 0;
  IOS_HANDLE device = IOS_H_INVALID;
  char name[kNameBuffer];
  std::uint32_t size = 0;
  std::uint8_t attributes = 0;
  // The checks run from left to right and stop at the first failure, which the helpers report
  // themselves, so nothing is printed here. All arguments are read before IOS_Create, so a bad one
  // creates no file.
  if (!ios_GetFreeHandleVar(&index) || !ios_GetDevice(2, &device) || !ios_GetFileName(3, name)) {
    return 0;
  }
  // A number that cannot be read hands the reader's own result to the test tool, unlike the name
  // and device errors above, which return 0.
  if (int result = ITT_GetParameter(ITT_PT_UINT32, 4, &size); result != 0) return result;
  if (int result = ITT_GetParameter(ITT_PT_UINT8, 5, &attributes); result != 0) return result;
  const IOS_HANDLE handle = IOS_Create(device, name, size, attributes);
  if (handle == IOS_H_INVALID) {
    ITT_OutputText("IOS error: IOS_Create returns INVALID_HANDLE.");
    // There is no file handle to ask after a failed create, so the status is read from the file
    // system's handle.
    ios_PrintStatus(device);
    return 0;
  }
  sHandles[index] = handle;
  ios_Print("File created. File handle = %u", static_cast<unsigned>(handle));
  return 0;
}

// "Destroy <RAM | FLASH> <filename>"
int ios_DestroyCommand() {
  IOS_HANDLE device = IOS_H_INVALID;
  char name[kNameBuffer];
  if (!ios_GetDevice(1, &device) || !ios_GetFileName(2, name)) {
    return 0;
  }
  // Works by device and name alone, so no handle variable is needed; 0 means success.
  if (IOS_Destroy(device, name) != 0) {
    ITT_OutputText("IOS error: IOS_Destroy returns STATUS != OK.");
    ios_PrintStatus(device);
  } else {
    ITT_OutputText("File destroyed.");
  }
  return 0;
}

// "Open <handle var> <RAM | FLASH> <filename> <attributes>"
int ios_OpenCommand() {
  std::uint8_t index = 0;
  IOS_HANDLE device = IOS_H_INVALID;
  char name[kNameBuffer];
  std::uint8_t attributes = 0;
  if (!ios_GetFreeHandleVar(&index) || !ios_GetDevice(2, &device) || !ios_GetFileName(3, name)) {
    return 0;
  }
  if (int result = ITT_GetParameter(ITT_PT_UINT8, 4, &attributes); result != 0) return result;
  const IOS_HANDLE handle = IOS_Open(device, name, attributes);
  if (handle == IOS_H_INVALID) {
    ITT_OutputText("IOS error: IOS_Open returns INVALID_HANDLE.");
    ios_PrintStatus(device);
    return 0;
  }
  // Stored only after a successful open, so a failed one leaves the variable free for another try.
  sHandles[index] = handle;
  ios_Print("File opened. File handle = %u", static_cast<unsigned>(handle));
  return 0;
}

int ios_CloseCommand() {
  std::uint8_t index = 0;
  if (ios_GetUsedHandleVar(&index)) {
    IOS_Close(sHandles[index]);
    // Cleared after the close, which still needs the handle; from here on the variable can be used
    // by Create or Open again.
    sHandles[index] = IOS_H_INVALID;
    ITT_OutputText("File closed.");
  }
  return 0;
}

// "read <handle var> <size>": every byte read as two hexadecimal digits.
int ios_ReadCommand() {
  std::uint8_t index = 0;
  std::uint16_t size = 0;
  if (!ios_GetUsedHandleVar(&index)) {
    return 0;
  }
  if (int result = ITT_GetParameter(ITT_PT_UINT16, 2, &size); result != 0) return result;
  // The size has 16 bits, so the buffer holds at most 65535 bytes.
  std::vector<std::uint8_t> buffer(size);
  const std::uint16_t read = IOS_Read(sHandles[index], buffer.data(), size, 0);
  ios_Print("File read. Bytes read %d", static_cast<int>(read));
  // A count of zero can mean a refusal or the end of the file, and the status tells which. A short
  // read prints no status: with 100 bytes asked for and 40 read, the loop below prints 40.
  if (read == 0) {
    ios_PrintStatus(sHandles[index]);
  }
  for (std::uint16_t i = 0; i < read; ++i) {
    ios_Print("%02X ", static_cast<unsigned>(buffer[i]));
  }
  return 0;
}

int ios_WriteCommand() {
  static constexpr char kData[] = "TEST DATA";
  std::uint8_t index = 0;
  if (!ios_GetUsedHandleVar(&index)) {
    return 0;
  }
  // sizeof counts the terminator, so "TEST DATA" is written as 10 bytes: 9 characters and a zero
  // byte.
  const std::uint16_t written = IOS_Write(sHandles[index], kData, sizeof kData, 0);
  ios_Print("File write. [%s]. Bytes written %d", kData, static_cast<int>(written));
  if (written == 0) {
    ios_PrintStatus(sHandles[index]);
  }
  return 0;
}

// "Seek <handle var> <offset> <SEEK_SET | SEEK_CUR | SEEK_END>"
int ios_SeekCommand() {
  std::uint8_t index = 0;
  std::uint32_t offset = 0;
  char mode[kNameBuffer] = {};
  if (!ios_GetUsedHandleVar(&index)) {
    return 0;
  }
  if (int result = ITT_GetParameter(ITT_PT_UINT32, 2, &offset); result != 0) return result;
  ITT_GetParameter(ITT_PT_STRING, 3, mode, sizeof mode);
  // The position in this array is the mode number passed to IOS_Seek: SEEK_SET 0, SEEK_CUR 1,
  // SEEK_END 2. An unknown or missing word runs the search to 3, the array size, which is the
  // error case below.
  static constexpr std::array<const char*, 3> kModes{"SEEK_SET", "SEEK_CUR", "SEEK_END"};
  std::uint8_t seekMode = 0;
  while (seekMode < kModes.size() && std::strcmp(mode, kModes[seekMode]) != 0) ++seekMode;
  if (seekMode == kModes.size()) {
    ITT_OutputText("IOS error: Invalid seek mode");
    return 0;
  }
  const std::uint8_t result = IOS_Seek(sHandles[index], offset, seekMode);
  ios_Print("File seek. Status = %d", static_cast<int>(result));
  if (result != 0) {
    ios_PrintStatus(sHandles[index]);
  }
  return 0;
}

// "Format <RAM | FLASH>": the file system's own checks decide (neither
// device here may be formatted).
int ios_FormatCommand() {
  IOS_HANDLE device = IOS_H_INVALID;
  if (ios_GetDevice(1, &device)) {
    IOS_Format(device);
  }
  return 0;
}

// "Dir <RAM | FLASH>": one line per file, then the sizes of the file system.
int ios_DirCommand() {
  IOS_HANDLE device = IOS_H_INVALID;
  if (!ios_GetDevice(1, &device)) {
    return 0;
  }
  // Each step hands the previous entry back to get the next, and null ends the walk. With no files
  // the command goes straight to the sizes.
  for (const IOS_FILE_ENTRY* pEntry = IOS_GetFirstFileEntry(device); pEntry != nullptr;
       pEntry = IOS_GetNextFileEntry(device, pEntry)) {
    char name[IOS_FILE_NAME_SIZE];
    LIB_DATE_TIME date{};
    LIB_TimeToDate(IOS_GetFileDateTime(pEntry), &date);
    char stamp[32] = {};
    // The file time is first split into calendar fields, since the formatter takes those and not
    // the raw time.
    ITT_FormatTime(stamp, sizeof stamp, "%m-%d-%Y  %H:%M:%S", &date);
    ios_Print("%-12s %8u bytes  %s", IOS_GetFileName(pEntry, name),
              static_cast<unsigned>(IOS_GetFileSize(pEntry)), stamp);
  }
  ios_Print("Total: %lu  Free: %lu  LargestBlock: %lu",
            static_cast<unsigned long>(IOS_GetFileSystemSize(device)),
            static_cast<unsigned long>(IOS_GetFreeSpace(device)),
            static_cast<unsigned long>(IOS_GetLargestFreeBlock(device)));
  return 0;
}

// One line of the key listing: the name and its matrix position, with row and column counted from
// 0.
struct ios_KeyName {
  const char* pName;
  std::uint8_t row;
  std::uint8_t column;
};

// The named keys of the front-panel matrix (the digits, sign, dot and the
// navigation keys have none).
constexpr std::array<ios_KeyName, 22> kKeyNames{{
    {"F1", 0, 0},     {"F2", 0, 1},    {"F3", 0, 2},     {"F4", 0, 3},    {"F5", 0, 4},
    {"SETUP", 0, 5},  {"BW", 1, 0},    {"SWEEP", 1, 1},  {"TRACE", 1, 2}, {"MEAS", 1, 3},
    {"MKR", 1, 4},    {"SAVE", 1, 5},  {"FREQ", 2, 0},   {"UNIT1", 2, 4}, {"STATUS", 2, 5},
    {"SPAN", 3, 0},   {"UNIT2", 3, 4}, {"AMPT", 4, 0},   {"UNIT3", 4, 4}, {"UNIT4", 5, 4},
    {"PRESET", 5, 5}, {"ONOFF", 6, 0},
}};

// "Key <key name> <P | R | T>": keys are not pressed from here; without a
// name the command lists the names.
int ios_KeyCommand() {
  char name[kNameBuffer] = {};
  // A failed read and an empty text both count as "no name" and give the list.
  if (ITT_GetParameter(ITT_PT_STRING, 1, name, sizeof name) != 0 || name[0] == '\0') {
    ITT_OutputText("Valid keys are: ");
    for (const ios_KeyName& key : kKeyNames) {
      ios_Print("  %-10s ; cow %d; col %d", key.pName, key.row, key.column);
    }
    return 0;
  }
  ITT_OutputText("IOS error: invalid key");
  return 0;
}

// "Matrix <row> <col> <P | R>": checks the position, changes nothing.
int ios_MatrixCommand() {
  std::uint8_t row = 0;
  std::uint8_t column = 0;
  if (int result = ITT_GetParameter(ITT_PT_UINT8, 1, &row); result != 0) return result;
  if (int result = ITT_GetParameter(ITT_PT_UINT8, 2, &column); result != 0) return result;
  // Rows and columns count from 0, so the limits themselves are already out of range.
  if (row >= IOS_KBD_NR_OF_ROWS) {
    ITT_OutputText("IOS error: invalid row number");
    return 0;
  }
  if (column >= IOS_KBD_NR_OF_COLUMNS) {
    ITT_OutputText("IOS error: invalid col number");
    return 0;
  }
  char press = 0;
  ITT_GetParameter(ITT_PT_CHAR, 3, &press);
  return 0;
}

// Runs one keyboard scan on demand, in the task that executes the command.
int ios_TransCommand() {
  IOS_ScanKeyboard();
  return 0;
}

// "Send <string>": the characters into the receive ring of the outside
// port, as if they had arrived; a full ring ends the command.
int ios_SendCommand() {
  char text[ITT_LINE_SIZE] = {};
  if (int result = ITT_GetParameter(ITT_PT_STRING, 1, text, sizeof text); result != 0) {
    return result;
  }
  // Stops at the terminator, so a zero byte cannot be sent this way. If the ring fills up, the
  // characters already placed stay in it.
  for (const char* p = text; *p != '\0'; ++p) {
    if (IOS_PutByteInReceiveBuffer(IOS_H_UART_0, static_cast<std::uint8_t>(*p)) != OK) {
      ITT_OutputText("IOS error: serial input buffer full");
      return 0;
    }
  }
  return 0;
}

int ios_StatusCommand() {
  // The flags are copied once, so both results come from the same reading; they are not cleared
  // here.
  const std::uint16_t flags = IOS_GetUartControlBlock(IOS_H_UART_0)->flags;
  ios_Print("UART 0 FramingError: %s, OverrunError: %s",
            (flags & IOS_UF_FRAMING_ERROR) != 0 ? "TRUE" : "FALSE",
            (flags & IOS_UF_OVERRUN_ERROR) != 0 ? "TRUE" : "FALSE");
  return 0;
}

int ios_CommCommand() { return 0; }

int ios_SignalCommand() {
  IOS_SignalKeyboardReaders();
  return 0;
}

// The row of nulls ends the list, so new commands go before it. The first column holds the
// function, the second the typed word, the third the help text.
constexpr ITT_MENU_ITEM kItems[] = {
    {ios_MainCommand, "MAIN", "Main Functions"},
    {ios_InitCommand, "Init", "Initializes the test functions"},
    {ios_FormatCommand, "Format", "Format <RAM | FLASH>"},
    {ios_CreateCommand, "Create", "Create <handle var> <RAM | FLASH> <filename> <size> <attributes>"},
    {ios_DestroyCommand, "Destroy", "Destroy <RAM | FLASH> <filename>"},
    {ios_OpenCommand, "Open", "Open <handle var> <RAM | FLASH> <filename> <attributes>"},
    {ios_CloseCommand, "Close", "Close <handle var>"},
    {ios_ReadCommand, "Read", "read <handle var> <size>"},
    {ios_WriteCommand, "Write", "write <handle var>"},
    {ios_SeekCommand, "Seek", "Seek <handle var> <offset> <SEEK_SET | SEEK_CUR | SEEK_END>"},
    {ios_DirCommand, "Dir", "Display directory <RAM | FLASH>"},
    {ios_KeyCommand, "Key", "Key <key name> <P(press) | R(release) | T(trigger)>"},
    {ios_MatrixCommand, "Matrix", "Matrix <row> <col> <P(press) | R(release)>"},
    {ios_TransCommand, "Trans", "Translate key matrix to keycodes"},
    {ios_SendCommand, "Send", "Send a string to RS232"},
    {ios_StatusCommand, "S", "Display status"},
    {ios_CommCommand, "Comm", "Test baudrate speed"},
    {ios_SignalCommand, "Signal", "Signal all tasks waiting for keyboard"},
    {nullptr, nullptr, nullptr},
};

constexpr ITT_MENU kMenu{kItems, "IOS", "Main Functions"};

}  // namespace

// The menu and its items are static, so the pointer handed over stays valid after this call.
int IOS_RegisterTestMenu() { return ITT_AddMenu(&kMenu); }
