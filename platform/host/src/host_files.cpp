// host_files.cpp - whole files written through a temporary and a rename.
#include "host_files.h"

#include <cstdio>
#include <memory>
#include <system_error>

namespace {

struct host_FileCloser {
  void operator()(std::FILE* pFile) const { std::fclose(pFile); }
};
using host_File = std::unique_ptr<std::FILE, host_FileCloser>;

}  // namespace

bool HOST_ReplaceFile(const std::filesystem::path& target, const std::filesystem::path& temporary,
                      const std::uint8_t* pData, std::size_t size) {
  bool written = false;
  {
    const host_File file(std::fopen(temporary.c_str(), "wb"));
    // Whatever stands in the temporary's place and cannot be opened is
    // not ours to remove.
    if (!file) return false;
    written = std::fwrite(pData, 1, size, file.get()) == size && std::fflush(file.get()) == 0;
  }
  std::error_code error;
  if (written) std::filesystem::rename(temporary, target, error);
  if (!written || error) {
    std::filesystem::remove(temporary, error);
    return false;
  }
  return true;
}
