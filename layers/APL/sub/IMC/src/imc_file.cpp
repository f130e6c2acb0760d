// imc_file.cpp - the host files of the instrument control in the FLASH
// folder: read whole, written through a temporary file, set aside when
// damaged. A file that exists and cannot be read, or that cannot be set
// aside, is kept: no save writes over it. Such a file, and a save that
// fails, is reported in words: the start's problems on standard error at
// once, the saves' through IMC_GetSaveFailure to the program's end.
#include <array>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "host_files.h"
#include "imc_local.h"
#include "ios_fs.h"

namespace {

constexpr std::size_t kPathSize = 4096;

// What the start and the latest save found of one file.
struct imc_FILE_STATE {
  const char* name;
  const char* contents;     // what the file keeps, for the messages
  std::string keptBecause;  // not empty: the file is kept as it is, for this reason
  std::string saveFailure;  // why the latest save did not write it; empty when it did
};

// The cable file first, as the start reads and the exit writes them.
std::array<imc_FILE_STATE, 2> sFiles{
    {{"cable.bin", "cable models", {}, {}}, {"dset.bin", "datasets", {}, {}}}};

imc_FILE_STATE& imc_FileState(const char* pFileName) {
  for (imc_FILE_STATE& file : sFiles) {
    if (std::strcmp(file.name, pFileName) == 0) return file;
  }
  IDB_ASSERT(false);  // every file of this sub is in the table
  return sFiles[0];
}

// The host path of a FLASH file; empty when there is none.
std::string imc_HostPath(const std::string& name) {
  char path[kPathSize];
  if (IOS_GetHostFilePath(path, sizeof(path), name.c_str()) != 0) return {};
  return path;
}

// The file is not written over from now on; the start says so.
void imc_KeepFile(imc_FILE_STATE& file, const std::string& reason) {
  file.keptBecause = reason;
  HOST_ReportFileProblem(reason + "; the " + file.contents +
                         " start empty, and no save writes over the file");
}

}  // namespace

imc_READ_RESULT imc_ReadWholeFile(const char* pFileName, std::uint8_t* pData, std::uint32_t size) {
  IDB_ASSERT(pFileName != NULL);
  IDB_ASSERT(pData != NULL);
  imc_FILE_STATE& file = imc_FileState(pFileName);
  file.keptBecause.clear();
  const std::string path = imc_HostPath(pFileName);
  if (path.empty()) return imc_READ_RESULT::MISSING;
  std::string error;
  switch (HOST_ReadWholeFile(path, pData, size, &error)) {
    case HOST_READ_STATUS::kRead:
      return imc_READ_RESULT::READ;
    case HOST_READ_STATUS::kMissing:
      return imc_READ_RESULT::MISSING;
    case HOST_READ_STATUS::kWrongSize:
      return imc_READ_RESULT::WRONG_SIZE;
    case HOST_READ_STATUS::kUnreadable:
      break;
  }
  imc_KeepFile(file, error);
  return imc_READ_RESULT::UNREADABLE;
}

std::uint8_t imc_WriteFileSafely(const char* pFileName, const std::uint8_t* pData,
                                 std::uint32_t size) {
  IDB_ASSERT(pFileName != NULL);
  IDB_ASSERT(pData != NULL);
  imc_FILE_STATE& file = imc_FileState(pFileName);
  const std::string target = imc_HostPath(pFileName);
  const std::string temporary = imc_HostPath(std::string(pFileName) + ".tmp");
  std::string error;
  if (!file.keptBecause.empty()) {
    error = "the file is kept as it was (at the start: " + file.keptBecause + ")";
  } else if (target.empty() || temporary.empty()) {
    error = std::string("the FLASH folder has no host path for ") + pFileName;
  } else if (HOST_ReplaceFile(target, temporary, pData, size, &error)) {
    file.saveFailure.clear();
    return 0;
  }
  file.saveFailure = std::string("the ") + file.contents + " were not saved: " + error;
  return 1;
}

void imc_SetFileAside(const char* pFileName) {
  IDB_ASSERT(pFileName != NULL);
  imc_FILE_STATE& file = imc_FileState(pFileName);
  const std::string source = imc_HostPath(pFileName);
  if (source.empty()) return;
  for (int n = 1; n < 1000; ++n) {
    const std::string asideName =
        std::string(pFileName) + ".bad" + (n == 1 ? std::string() : std::to_string(n));
    const std::string aside = imc_HostPath(asideName);
    std::error_code error;
    if (aside.empty() || std::filesystem::exists(aside, error) || error) continue;
    std::filesystem::rename(source, aside, error);
    if (error) {
      imc_KeepFile(
          file, "cannot set the damaged " + source + " aside as " + aside + ": " + error.message());
      return;
    }
    IDB_TRACE_LINE(imc_TRACE_CODE, "Damaged %s set aside as %s", pFileName, asideName.c_str());
    return;
  }
  imc_KeepFile(file, "cannot set the damaged " + source + " aside: every name up to " + pFileName +
                         ".bad999 is taken");
}

void imc_ForgetFileStates() {
  for (imc_FILE_STATE& file : sFiles) {
    file.keptBecause.clear();
    file.saveFailure.clear();
  }
}

std::string IMC_DescribeUnsaved(const std::string& reason) {
  std::string lines;
  for (const imc_FILE_STATE& file : sFiles) {
    const std::string path = imc_HostPath(file.name);
    if (!lines.empty()) lines += "\n";
    lines += std::string("the ") + file.contents + " were not saved: " + reason + "; " +
             (path.empty() ? std::string(file.name) : path) + " was not written";
  }
  return lines;
}

std::string IMC_GetSaveFailure() {
  std::string failure;
  for (const imc_FILE_STATE& file : sFiles) {
    if (file.saveFailure.empty()) continue;
    if (!failure.empty()) failure += "\n";
    failure += file.saveFailure;
  }
  return failure;
}
