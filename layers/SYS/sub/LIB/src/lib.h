// lib.h - the firmware's library: time and calendar (and the other parts
// of the LIB sub).
#pragma once

#include "lib_time.h"
