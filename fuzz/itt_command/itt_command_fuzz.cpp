// itt_command_fuzz.cpp - a command file of the test tool ("-if<file>")
// through the include stack's line reader and the tokenizer the
// interpreter cuts each line with.
#include <array>
#include <string>

#include "fuzz_data_root.h"
#include "fuzz_target.h"
#include "itt.h"

std::vector<kvx_fuzz::Seed> kvx_fuzz::Seeds() {
  return {
      {"menu", Bytes("SYS\r\nIDB 1 \"text with \\x41 escape\"\r\nEXIT\r\n")},
      {"long", Bytes(std::string(400, 'A') + "\nB C\n")},
  };
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t size) {
  static const bool initialised = [] {
    ITT_Init();
    return true;
  }();
  (void)initialised;
  kvx_fuzz::WriteRootFile("c/tmp/commands.txt", pData, size);
  // The script's name as a command line gives it, under the data root.
  if (ITT_OpenIncludeFile("c:\\tmp\\commands.txt") != 0) return 0;
  std::array<char, ITT_LINE_SIZE> line{};
  while (ITT_IncludeDepth() > 0 && ITT_ReadLine(line.data()) == 0) {
    for (char* pToken = ITT_GetToken(line.data(), " ,\t"); pToken != nullptr;
         pToken = ITT_GetToken(nullptr, " ,\t")) {
    }
  }
  ITT_CloseFiles();
  return 0;
}
