// itt_output.cpp - the test tool's output.
#include <array>
#include <cstdarg>
#include <cstdio>

#include "host_text.h"
#include "itt_local.h"

// The output device is the host's window (device 0) until an output file
// is selected; the text goes to the host's text output as it stands.
void ITT_OutputText(const char* pText) { HostOutputText(pText); }

void itt_Output(const char* pFormat, ...) {
  std::array<char, ITT_LINE_SIZE> text{};
  va_list args;
  va_start(args, pFormat);
  std::vsnprintf(text.data(), text.size(), pFormat, args);
  va_end(args);
  ITT_OutputText(text.data());
}
