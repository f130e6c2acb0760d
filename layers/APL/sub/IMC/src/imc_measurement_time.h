// imc_measurement_time.h - the time of the current measurement.
#pragma once

#include "lib_time.h"

// The time stamp of the current measurement's main data object; the zero
// time while there is none.
LIB_TIME IMC_GetMeasurementTime();
