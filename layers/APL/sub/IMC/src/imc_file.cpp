// imc_file.cpp - the host files of the instrument control in the FLASH
// folder: read whole, written through a temporary file, set aside when
// damaged. File errors stay silent to the user; a file set aside is named
// in a trace line.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "host_files.h"
#include "imc_local.h"
#include "ios_fs.h"

namespace {

constexpr std::size_t kPathSize = 4096;

struct imc_FileCloser {
  void operator()(std::FILE* pFile) const { std::fclose(pFile); }
};
using imc_File = std::unique_ptr<std::FILE, imc_FileCloser>;

// The host path of a FLASH file; empty when there is none.
std::string imc_HostPath(const std::string& name) {
  char path[kPathSize];
  if (IOS_GetHostFilePath(path, sizeof(path), name.c_str()) != 0) return {};
  return path;
}

}  // namespace

imc_READ_RESULT imc_ReadWholeFile(const char* pFileName, std::uint8_t* pData, std::uint32_t size) {
  IDB_ASSERT(pFileName != NULL);
  IDB_ASSERT(pData != NULL);
  const std::string path = imc_HostPath(pFileName);
  if (path.empty()) return imc_READ_RESULT::MISSING;
  const imc_File file(std::fopen(path.c_str(), "rb"));
  if (!file) return imc_READ_RESULT::MISSING;
  const std::size_t read = std::fread(pData, 1, size, file.get());
  // One byte more tells a longer file.
  std::uint8_t extra = 0;
  if (read != size || std::fread(&extra, 1, 1, file.get()) != 0) {
    return imc_READ_RESULT::WRONG_SIZE;
  }
  return imc_READ_RESULT::READ;
}

std::uint8_t imc_WriteFileSafely(const char* pFileName, const std::uint8_t* pData,
                                 std::uint32_t size) {
  IDB_ASSERT(pFileName != NULL);
  IDB_ASSERT(pData != NULL);
  const std::string target = imc_HostPath(pFileName);
  const std::string temporary = imc_HostPath(std::string(pFileName) + ".tmp");
  if (target.empty() || temporary.empty()) return 1;
  return HOST_ReplaceFile(target, temporary, pData, size) ? 0 : 1;
}

void imc_SetFileAside(const char* pFileName) {
  IDB_ASSERT(pFileName != NULL);
  const std::string source = imc_HostPath(pFileName);
  if (source.empty()) return;
  for (int n = 1; n < 1000; ++n) {
    const std::string asideName =
        std::string(pFileName) + ".bad" + (n == 1 ? std::string() : std::to_string(n));
    const std::string aside = imc_HostPath(asideName);
    std::error_code error;
    if (aside.empty() || std::filesystem::exists(aside, error) || error) continue;
    std::filesystem::rename(source, aside, error);
    if (!error) {
      IDB_TRACE_LINE(imc_TRACE_CODE, "Damaged %s set aside as %s", pFileName, asideName.c_str());
    }
    return;
  }
}
