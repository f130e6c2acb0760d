// itt_response_fuzz.cpp - a response file of the test tool's command line
// ("-rf<file>": each line an option) through the option parser.
#include <string>

#include "fuzz_data_root.h"
#include "fuzz_target.h"
#include "itt.h"

std::vector<kvx_fuzz::Seed> kvx_fuzz::Seeds() {
  return {
      {"include", Bytes("-ifc:\\tmp\\script.txt\r\n")},
      {"output", Bytes("-ofc:\\tmp\\out.txt\n\n-ifc:\\tmp\\script.txt\n")},
      {"nested", Bytes("-rfc:\\tmp\\response.txt\n")},
  };
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t size) {
  static const bool prepared = [] {
    const std::string script = "SYS\r\nEXIT\r\n";
    kvx_fuzz::WriteRootFile("c/tmp/script.txt", reinterpret_cast<const std::uint8_t*>(script.data()),
                            script.size());
    ITT_Init();
    return true;
  }();
  (void)prepared;
  kvx_fuzz::WriteRootFile("c/tmp/response.txt", pData, size);
  std::string option = "-rfc:\\tmp\\response.txt";
  char* options[] = {option.data()};
  ITT_ParseOptions(1, options);
  ITT_CloseFiles();
  return 0;
}
