// firmware_calls.h - the two plain firmware calls of the window's panes and
// dialogs, made here beside the firmware adapter so that the rest of the
// front end sees only its port.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace fe {

// The simulated instrument's info text of a signal scenario.
std::string SimulatedSignalInfoText(std::int32_t simType);

// The host path of the file `name` in the simulated flash folder, or empty
// when the file system cannot name it.
std::filesystem::path FlashFilePath(const char* pName);

}  // namespace fe
