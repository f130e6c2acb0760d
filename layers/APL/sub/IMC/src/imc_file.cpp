// imc_file.cpp - the host files of the instrument control in the FLASH
// folder, each a stored file of the host (host_stored_file.h): read whole,
// written through a temporary file, set aside when damaged, kept (never
// written over) when it cannot be read or set aside. The start says each
// problem on standard error at once; IMC_GetSaveFailure names the files
// not safely saved to the program's end.
#include <array>
#include <cstring>
#include <string>

#include "host_stored_file.h"
#include "imc_local.h"
#include "ios_fs.h"

namespace {

constexpr std::size_t kPathSize = 4096;

struct imc_FILE {
  const char* name;
  HOST_StoredFile file;
};

// The cable file first, as the start reads and the exit writes them.
std::array<imc_FILE, 2> sFiles{
    {{"cable.bin", {"cable models", true, "empty"}}, {"dset.bin", {"datasets", true, "empty"}}}};

HOST_StoredFile& imc_File(const char* pFileName) {
  for (imc_FILE& file : sFiles) {
    if (std::strcmp(file.name, pFileName) == 0) return file.file;
  }
  IDB_ASSERT(false);  // every file of this sub is in the table
  return sFiles[0].file;
}

// The host path of a FLASH file; empty when there is none.
std::string imc_HostPath(const char* pFileName) {
  char path[kPathSize];
  if (IOS_GetHostFilePath(path, sizeof(path), pFileName) != 0) return {};
  return path;
}

}  // namespace

imc_READ_RESULT imc_ReadWholeFile(const char* pFileName, std::uint8_t* pData, std::uint32_t size) {
  IDB_ASSERT(pFileName != NULL);
  IDB_ASSERT(pData != NULL);
  switch (imc_File(pFileName).Read(imc_HostPath(pFileName), pData, size)) {
    case HOST_READ_STATUS::kRead:
      return imc_READ_RESULT::READ;
    case HOST_READ_STATUS::kMissing:
    case HOST_READ_STATUS::kFolder:  // set aside: as if there were none
      return imc_READ_RESULT::MISSING;
    case HOST_READ_STATUS::kWrongSize:
      return imc_READ_RESULT::WRONG_SIZE;
    case HOST_READ_STATUS::kUnreadable:
      break;
  }
  return imc_READ_RESULT::UNREADABLE;
}

std::uint8_t imc_WriteFileSafely(const char* pFileName, const std::uint8_t* pData,
                                 std::uint32_t size) {
  IDB_ASSERT(pFileName != NULL);
  IDB_ASSERT(pData != NULL);
  return imc_File(pFileName).Write(imc_HostPath(pFileName), pData, size) ? 0 : 1;
}

void imc_SetFileAside(const char* pFileName, const std::string& damage) {
  IDB_ASSERT(pFileName != NULL);
  const std::string path = imc_HostPath(pFileName);
  if (path.empty()) return;
  imc_File(pFileName).SetAside(path, path + " " + damage);
  IDB_TRACE_LINE(imc_TRACE_CODE, "Damaged %s", pFileName);
}

void imc_ForgetFileStates() {
  for (imc_FILE& file : sFiles) file.file.Forget();
}

std::string IMC_DescribeUnsaved(const std::string& reason) {
  std::string lines;
  for (const imc_FILE& file : sFiles) {
    const std::string path = imc_HostPath(file.name);
    if (!lines.empty()) lines += "\n";
    lines += file.file.Unwritten(path.empty() ? std::string(file.name) : path, reason);
  }
  return lines;
}

std::string IMC_GetSaveFailure() {
  std::string failure;
  for (const imc_FILE& file : sFiles) {
    if (file.file.Failure().empty()) continue;
    if (!failure.empty()) failure += "\n";
    failure += file.file.Failure();
  }
  return failure;
}
