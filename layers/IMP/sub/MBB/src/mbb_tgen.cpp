// mbb_tgen.cpp - the tracking-generator block: off when created, programmed
// into the sweep by the build handler.
#include "mbb_tgen.h"

#include "mbb_results_local.h"
#include "mmm_sac.h"
#include "mmm.h"

namespace {

std::uint8_t sTgenEnable = 0;

}  // namespace

void MBB_tgenSetEnable(std::uint8_t enable) {
  sTgenEnable = enable;
  MMM_NotifyChange(MMM_ITEM_TGEN_ENABLE);
}

void mbb_tgenInit() { sTgenEnable = 0; }

void mbb_tgenBuild() { MMM_Sac().SetTrackingGeneratorEnable(MMM_GetSweep(), sTgenEnable); }
