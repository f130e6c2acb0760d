// host_text.h - the host's text output.
//
// Every assertion text, trace line and print of the firmware and every line
// of the test tool's console output ends here. The desktop program has no
// console window for it, so by default the text is discarded; a host
// program or a test may install a sink that receives each text.
#pragma once

// Receives one text; called in the firmware thread that produced it, while
// that thread holds the kernel's processor.
using HOST_TEXT_SINK = void (*)(const char* pText);

// Hands one text to the installed sink (nothing when none is installed).
void HostOutputText(const char* pText);

// Installs `sink` (nullptr: discard, the default); returns the previous one.
HOST_TEXT_SINK HostSetTextSink(HOST_TEXT_SINK sink);
