// imc_measurement_time.cpp - the time of the current measurement. No
// measurement mode runs yet, so there is no main data object: the zero
// time.
#include "imc_measurement_time.h"

LIB_TIME IMC_GetMeasurementTime() { return LIB_TimeMake(0, 0); }
