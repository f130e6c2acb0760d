// imc_mode_none.cpp - the procedures of measurement type 0: the instrument
// is switched off, the measurement front end is off and the battery
// charges at the normal rate; a running measurement reduces the charging.
#include "bam.h"
#include "drv_misc.h"
#include "imc_modes_local.h"

namespace {

void imc_NoneEnter() {
  DRV_SetMeasMode(DRV_MEAS_MODE_OFF);
  BAM_SetNormalCharging();
}

void imc_NoneLeave() { BAM_SetReducedCharging(); }

}  // namespace

const imc_MODE_PROCEDURES imc_NoMeasurementProcedures = {
    .Enter = imc_NoneEnter,
    .Leave = imc_NoneLeave,
};
