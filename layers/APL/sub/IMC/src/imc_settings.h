// imc_settings.h - the setting services: how screens, remote commands and
// the measurement procedures read and change the measurement setup.
//
// IMC_fcGet... reads the setup in focus (the recalled dataset's while one
// is shown), IMC_msGet... the live setup.
#pragma once

#include <cstdint>

#include "imc_setup.h"

std::int32_t IMC_fcGetMeasurementType();
std::int32_t IMC_msGetMeasurementType();
std::int32_t IMC_fcGetPowerUnit();
