// imc_settings_level.cpp - the measurement type and the power unit of the
// setup in focus and of the live setup.
#include "imc_local.h"
#include "imc_settings.h"

std::int32_t IMC_fcGetMeasurementType() { return imc_GetMeasurementType(IMC_SETUP_FOCUS); }

std::int32_t IMC_msGetMeasurementType() { return imc_GetMeasurementType(IMC_SETUP_MEASURE); }

std::int32_t IMC_fcGetPowerUnit() { return imc_GetPowerUnit(IMC_SETUP_FOCUS); }
