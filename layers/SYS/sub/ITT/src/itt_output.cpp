// itt_output.cpp - the test tool's output: the host's console (device 0)
// or the output file (device 1), and the files' paths on the host.
#include <array>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <string_view>

#include "host_paths.h"
#include "host_text.h"
#include "itt_local.h"

namespace {

std::uint8_t sOutputDevice = 0;
std::string sOutputPath;

}  // namespace

std::string ITT_MapFilePath(const char* pName) {
  if (pName == nullptr || pName[0] == '/' || pName[0] == '\0') {
    return {};  // a host-absolute name would leave the data root
  }
  return HOST_MapDosPath(pName).string();
}

bool ITT_IsOutputToFile() { return sOutputDevice == 1; }

int itt_SelectOutputFile(const char* pName) {
  const std::string path = ITT_MapFilePath(pName);
  std::FILE* pFile = path.empty() ? nullptr : std::fopen(path.c_str(), "w");
  if (pFile == nullptr) {
    itt_Output("!Error : Could not open output file %s.", pName);
    return 1;
  }
  std::fclose(pFile);
  sOutputPath = path;
  sOutputDevice = 1;
  return 0;
}

void itt_CloseOutputFile() {
  sOutputDevice = 0;
  sOutputPath.clear();
}

// The file is opened for each line so that every line is on disk even when
// the run ends in an assertion that stops the process.
void ITT_OutputText(const char* pText) {
  if (sOutputDevice == 0) {
    HostOutputText(pText);
    return;
  }
  if (std::FILE* pFile = std::fopen(sOutputPath.c_str(), "a"); pFile != nullptr) {
    std::fprintf(pFile, "= %s\n", pText);
    std::fclose(pFile);
  } else {
    std::array<char, ITT_LINE_SIZE + 64> message{};
    std::snprintf(message.data(), message.size(), "!Error: Could not open output file %s.",
                  sOutputPath.c_str());
    HostOutputText(message.data());
  }
  if (ITT_IncludeDepth() == 0) {
    std::string line = "= ";
    line += pText;
    HostOutputText(line.c_str());
  }
}

void itt_Output(const char* pFormat, ...) {
  // Long enough for a message around a full line of arguments.
  std::array<char, 2 * ITT_LINE_SIZE + 64> text{};
  va_list args;
  va_start(args, pFormat);
  std::vsnprintf(text.data(), text.size(), pFormat, args);
  va_end(args);
  ITT_OutputText(text.data());
}
