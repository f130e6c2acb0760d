// itt_files.cpp - the options, the include stack and the reading of lines.
#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "itt_local.h"

namespace {

constexpr int kMaxIncludeFiles = 5;
// A response file may name another one; the depth is bounded so that a file
// that names itself ends with an error instead of recursing for ever.
constexpr int kMaxResponseDepth = kMaxIncludeFiles;

struct itt_FileCloser {
  void operator()(std::FILE* pFile) const { std::fclose(pFile); }
};
using itt_File = std::unique_ptr<std::FILE, itt_FileCloser>;

std::array<itt_File, kMaxIncludeFiles> sIncludeFiles{};
int sIncludeDepth = 0;
int sResponseDepth = 0;

// Reads a line of at most ITT_LINE_SIZE - 1 characters and removes its line
// end; the rest of a longer line is dropped. False at the end of the file.
bool itt_ReadFileLine(std::FILE* pFile, char* pBuffer) {
  std::size_t length = 0;
  int ch = std::fgetc(pFile);
  if (ch == EOF) {
    return false;
  }
  for (; ch != EOF && ch != '\n'; ch = std::fgetc(pFile)) {
    if (length < ITT_LINE_SIZE - 1) {
      pBuffer[length++] = static_cast<char>(ch);
    }
  }
  if (length > 0 && pBuffer[length - 1] == '\r') {
    --length;
  }
  pBuffer[length] = '\0';
  return true;
}

int itt_ParseOption(const char* pOption);

int itt_ReadResponseFile(const char* pName) {
  if (sResponseDepth >= kMaxResponseDepth) {
    itt_Output("!Error : Response file %s nested too deep (at most %d levels).", pName,
               kMaxResponseDepth);
    return 1;
  }
  const std::string path = ITT_MapFilePath(pName);
  itt_File file(path.empty() ? nullptr : std::fopen(path.c_str(), "r"));
  if (file == nullptr) {
    itt_Output("!Error : Could not open response file %s.", pName);
    return 1;
  }
  ++sResponseDepth;
  std::array<char, ITT_LINE_SIZE> line{};
  int result = 0;
  while (result == 0 && itt_ReadFileLine(file.get(), line.data())) {
    result = itt_ParseOption(line.data());
  }
  --sResponseDepth;
  return result;
}

int itt_ParseOption(const char* pOption) {
  if (pOption[0] == '\0') {
    return 0;
  }
  if (std::strncmp(pOption, "-if", 3) == 0) {
    return ITT_OpenIncludeFile(pOption + 3);
  }
  if (std::strncmp(pOption, "-of", 3) == 0) {
    return itt_SelectOutputFile(pOption + 3);
  }
  if (std::strncmp(pOption, "-rf", 3) == 0) {
    return itt_ReadResponseFile(pOption + 3);
  }
  itt_Output("!Error: wrong device option %s.", pOption);
  return 1;
}

}  // namespace

int ITT_ParseOptions(int count, char** pOptions) {
  for (int i = 0; i < count; ++i) {
    if (itt_ParseOption(pOptions[i]) != 0) {
      ITT_CloseFiles();
      return 1;
    }
  }
  return 0;
}

int ITT_OpenIncludeFile(const char* pPath) {
  if (sIncludeDepth >= kMaxIncludeFiles) {
    ITT_OutputText("nError: Maximum number of input files readched.");
    return 1;
  }
  const std::string path = ITT_MapFilePath(pPath);
  itt_File file(path.empty() ? nullptr : std::fopen(path.c_str(), "r"));
  if (file == nullptr) {
    itt_Output("!Error : Could not open input file %s.", pPath);
    return 1;
  }
  sIncludeFiles[sIncludeDepth++] = std::move(file);
  return 0;
}

int ITT_CloseIncludeFile() {
  if (sIncludeDepth == 0) {
    return 1;
  }
  sIncludeFiles[--sIncludeDepth].reset();
  return 0;
}

void ITT_CloseFiles() {
  while (ITT_CloseIncludeFile() == 0) {
  }
  itt_CloseOutputFile();
}

int ITT_IncludeDepth() { return sIncludeDepth; }

int ITT_ReadLine(char* pBuffer) {
  pBuffer[0] = '\0';
  if (sIncludeDepth > 0) {
    if (!itt_ReadFileLine(sIncludeFiles[sIncludeDepth - 1].get(), pBuffer)) {
      ITT_CloseIncludeFile();
      pBuffer[0] = '\0';
    }
    return 0;
  }
  return itt_ReadConsoleLine(pBuffer);
}
