// uir.h - the UI object table's handles.
#pragma once

#include <cstdint>

// Index into the UI object table.
using UIR_HANDLE = std::uint16_t;
inline constexpr UIR_HANDLE UIR_NULL_OBJECT = 0;  // no object
