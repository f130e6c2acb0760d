// drv_synth.cpp - the synthesizer driver's enable flag.
#include "drv_synth.h"

namespace {

std::uint8_t sSyncEnabled = 0;

}  // namespace

void DRV_SyncEnable(std::uint8_t on) { sSyncEnabled = on ? 1 : 0; }
