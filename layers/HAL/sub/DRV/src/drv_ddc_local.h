// drv_ddc_local.h - the filter table rows, shared inside DRV only.
#pragma once

#include <cstdint>

#include "drv_ddc.h"

const DRV_FILT_RBW_ENTRY& drv_FiltRbwRow(std::int32_t rbw);
const DRV_FILT_VBW_ENTRY& drv_FiltVbwRow(std::int32_t vbw, std::int32_t rbw);
const DRV_FILT_PFM_ENTRY& drv_FiltPfmRow(std::int32_t pfm);
const std::uint32_t& drv_FiltCountGate(std::int32_t rbw);

// Number of stored coefficients of an RBW taps word (low byte, halved for a
// symmetric filter, plus one) and of the PFM taps word.
std::uint32_t drv_FiltRbwCoefCount(std::uint32_t tapsWord);
std::uint32_t drv_FiltPfmCoefCount(std::uint32_t tapsWord);
