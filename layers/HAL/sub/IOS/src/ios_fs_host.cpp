// ios_fs_host.cpp - the host mirror of the file systems.
//
// Every file system has a folder under the data root named like it (blanks
// dropped): one host file per firmware file and the list "files.dir", one
// name per line with CR LF. Host names are matched without regard to case,
// as the firmware's own names are. Only names that are a single plain file
// name ever reach the host: the firmware's entry names (8.3, checked when
// they were made) and the lines of "files.dir" that pass
// ios_IsHostFileName. Host-side failures are silent: what cannot be read is
// skipped, what cannot be written is not written. A listed file that cannot
// be created (its name listed twice, or no room left) is skipped with a
// trace line.
//
// The loading runs in the start-up, before any task; the write-backs run in
// the task that changes a file system that allows changes ("FLASH" does
// not, so its folder is only read).
#include <sys/stat.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "host_paths.h"
#include "idb.h"
#include "ios_fs_local.h"
#include "ios_local.h"

namespace {

using namespace ios_layout;

constexpr char kListName[] = "files.dir";
constexpr std::size_t kMaxListLine = 127;
constexpr std::uint8_t kLoadAttributes = 128;

std::filesystem::path sDataRoot;

bool ios_SameNameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           auto lower = [](char c) {
             return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
           };
           return lower(x) == lower(y);
         });
}

// The host file of `name` in `folder`: the exact name when it exists, else
// an entry whose name differs only in case, else the exact name.
std::filesystem::path ios_FindHostFile(const std::filesystem::path& folder,
                                       const std::string& name) {
  const std::filesystem::path exact = folder / name;
  std::error_code error;
  if (std::filesystem::exists(exact, error)) return exact;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
       it.increment(error)) {
    if (ios_SameNameIgnoringCase(it->path().filename().string(), name)) return it->path();
  }
  return exact;
}

std::string ios_EntryHostName(const std::uint8_t* pEntry) {
  char name[IOS_FILE_NAME_SIZE];
  ios_FormatFileName(ios_EntryName(pEntry), name);
  return name;
}

// The host file's modification time in local time, as a firmware time.
LIB_TIME ios_HostFileTime(const std::filesystem::path& path) {
  struct stat info {};
  std::tm local{};
  LIB_TIME time{};
  if (::stat(path.c_str(), &info) != 0 || ::localtime_r(&info.st_mtime, &local) == nullptr) {
    return time;
  }
  const LIB_DATE_TIME date = LIB_HostDateTime(local);
  if (LIB_DateToTime(__FILE__, __LINE__, &date, &time) != 0) return LIB_TIME{};
  return time;
}

// Reads a whole host file of at most IOS_MAX_HOST_FILE_SIZE bytes; false
// when it cannot be read. *pTooLarge tells a file that is larger.
bool ios_ReadHostFile(const std::filesystem::path& path, std::vector<std::uint8_t>* pData,
                      bool* pTooLarge) {
  *pTooLarge = false;
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return false;
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  pData->resize(IOS_MAX_HOST_FILE_SIZE + 1);
  file.read(reinterpret_cast<char*>(pData->data()), static_cast<std::streamsize>(pData->size()));
  if (file.bad()) return false;
  const auto length = static_cast<std::size_t>(file.gcount());
  if (length > IOS_MAX_HOST_FILE_SIZE) {
    *pTooLarge = true;
    return false;
  }
  pData->resize(length);
  return true;
}

void ios_LoadHostFile(IOS_HANDLE hDevice, std::uint8_t* pBlock, const std::filesystem::path& folder,
                      const std::string& name) {
  const std::filesystem::path path = ios_FindHostFile(folder, name);
  std::vector<std::uint8_t> data;
  bool tooLarge = false;
  if (!ios_ReadHostFile(path, &data, &tooLarge)) {
    // A larger file cannot be held whole; a cut copy would be a corrupt file.
    if (tooLarge) IDB_Print("File %s skipped: larger than 65535 bytes\n", name.c_str());
    return;
  }
  const IOS_HANDLE hFile =
      IOS_Create(hDevice, name.c_str(), static_cast<std::uint32_t>(data.size()), kLoadAttributes);
  if (hFile == IOS_H_INVALID) {
    // A name listed twice or a file that no longer fits: the list is outside
    // input, so the start goes on with the files loaded so far.
    IDB_TRACE_LINE(ios_TRACE_CODE, "File %s skipped: cannot create it, Status=%d", name.c_str(),
                   static_cast<int>(IOS_GetLastStatus(hDevice)));
    return;
  }
  auto* pEntry = reinterpret_cast<std::uint8_t*>(IOS_GetFileEntry(hFile));
  if (!data.empty()) std::memcpy(ios_EntryData(pBlock, pEntry), data.data(), data.size());
  ios_SetEntryTime(pEntry, ios_HostFileTime(path));
  IOS_Close(hFile);
}

}  // namespace

void ios_HostInit() { sDataRoot = HOST_DataRoot(); }

std::filesystem::path ios_HostFolder(const std::uint8_t* pBlock) {
  std::string name;
  for (std::size_t i = 0; i < ios_NAME_CHARS; ++i) {
    const char c = static_cast<char>(pBlock[kFsName + i]);
    if (c != ' ') name += c;
  }
  return sDataRoot / name;
}

void ios_HostWriteFile(std::uint8_t* pBlock, const std::uint8_t* pEntry) {
  const std::filesystem::path folder = ios_HostFolder(pBlock);
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  std::ofstream file(ios_FindHostFile(folder, ios_EntryHostName(pEntry)),
                     std::ios::binary | std::ios::trunc);
  if (!file) return;
  file.write(reinterpret_cast<const char*>(ios_EntryData(pBlock, pEntry)),
             static_cast<std::streamsize>(ios_Get32(pEntry + kEntrySize)));
}

void ios_HostDeleteFile(const std::uint8_t* pBlock, const std::uint8_t* pEntry) {
  const std::filesystem::path folder = ios_HostFolder(pBlock);
  std::error_code error;
  std::filesystem::remove(ios_FindHostFile(folder, ios_EntryHostName(pEntry)), error);
}

void ios_HostWriteList(std::uint8_t* pBlock) {
  const std::filesystem::path folder = ios_HostFolder(pBlock);
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  std::ofstream list(ios_FindHostFile(folder, kListName), std::ios::binary | std::ios::trunc);
  if (!list) return;
  for (std::uint8_t* p = ios_FirstEntry(pBlock); p != nullptr; p = ios_NextEntry(pBlock, p)) {
    if (!ios_IsDeleted(p)) list << ios_EntryHostName(p) << "\r\n";
  }
}

void ios_HostLoad(IOS_HANDLE hDevice) {
  std::uint8_t* pBlock = ios_FileSystemBlock(hDevice, true);
  const std::filesystem::path folder = ios_HostFolder(pBlock);
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  std::ifstream list(ios_FindHostFile(folder, kListName), std::ios::binary);
  if (!list) return;
  ios_SetLoading(true);
  std::string line;
  while (std::getline(list, line)) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    // Lines longer than the list's limit, or that hold anything but a plain
    // file name, name no file of this folder.
    if (line.size() > kMaxListLine || line.find('\0') != std::string::npos ||
        !ios_IsHostFileName(line.c_str())) {
      continue;
    }
    ios_LoadHostFile(hDevice, pBlock, folder, line);
  }
  ios_SetLoading(false);
}

std::uint8_t IOS_GetHostFilePath(char* pBuffer, std::size_t bufferSize, const char* pFileName) {
  IDB_ASSERT(pBuffer != NULL);
  IDB_ASSERT(pFileName != NULL);
  IDB_ASSERT(bufferSize > 0);
  pBuffer[0] = '\0';
  const std::string_view name(pFileName);
  const bool plain = !name.empty() && name != "." && name != ".." &&
                     std::none_of(name.begin(), name.end(), [](char c) {
                       return c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20;
                     });
  if (!plain) return 1;
  // The front end asks before the firmware's start has taken the root.
  const std::filesystem::path folder = (sDataRoot.empty() ? HOST_DataRoot() : sDataRoot) / "FLASH";
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  const std::string path = ios_FindHostFile(folder, std::string(name)).string();
  if (path.size() >= bufferSize) return 1;
  std::memcpy(pBuffer, path.c_str(), path.size() + 1);
  return 0;
}
