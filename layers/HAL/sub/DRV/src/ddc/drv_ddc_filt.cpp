// drv_ddc_filt.cpp - access to the board's filter tables.
#include "drv_ddc.h"
#include "drv_ddc_local.h"
#include "idb.h"

namespace {

constexpr std::uint32_t kSymmetricMsk = 1u << 8;
constexpr std::uint32_t kVideoDecimationMsk = 0x7FFFFE;
// The shift also drops bits 1..4, which the mask lets through: a control word of 0x140 gives
// factor 10.
constexpr std::uint32_t kVideoDecimationShift = 5;

}  // namespace

// The pointer refers to the table row itself, not to a copy.
const DRV_FILT_RBW_ENTRY* DRV_FiltGetRbwEntry(std::int32_t rbw) {
  IDB_ASSERT_MSG((rbw >= 0) && (rbw < RBW_MAX), "rbw < RBW_MAX");
  return &drv_FiltRbwRow(rbw);
}

const DRV_FILT_VBW_ENTRY* DRV_FiltGetVbwEntry(std::int32_t vbw, std::int32_t rbw) {
  IDB_ASSERT_MSG((vbw >= 0) && (vbw < VBW_MAX), "vbw < VBW_MAX");
  IDB_ASSERT_MSG((rbw >= 0) && (rbw < RBW_MAX), "rbw < RBW_MAX");
  return &drv_FiltVbwRow(vbw, rbw);
}

const DRV_FILT_PFM_ENTRY* DRV_FiltGetPfmEntry(std::int32_t pfm) {
  IDB_ASSERT_MSG((pfm >= 0) && (pfm < DRV_PFM_MODE_MAX), "pfm < DRV_PFM_MODE_MAX");
  return &drv_FiltPfmRow(pfm);
}

const std::uint32_t* DRV_FiltGetCountGate(std::int32_t rbw) {
  IDB_ASSERT_MSG((rbw >= 0) && (rbw < RBW_MAX), "rbw < RBW_MAX");
  return &drv_FiltCountGate(rbw);
}

std::uint32_t DRV_FiltGetVideoDecimation(const DRV_FILT_VBW_ENTRY* pEntry) {
  return (pEntry->ctrl1 & kVideoDecimationMsk) >> kVideoDecimationShift;
}

std::uint32_t DRV_FiltGetTotalDsf(std::int32_t rbw, std::int32_t vbw) {
  const DRV_FILT_RBW_ENTRY* pRbw = DRV_FiltGetRbwEntry(rbw);
  // VBW_OFF is 13, outside the rows that DRV_FiltGetVbwEntry accepts, so it has to be sorted out
  // before the lookup.
  const std::uint32_t video =
      (vbw == VBW_OFF) ? 1u : DRV_FiltGetVideoDecimation(DRV_FiltGetVbwEntry(vbw, rbw));
  const std::uint32_t totalDsf = (pRbw->dec1 + 1) * (pRbw->dec2 + 1) * video;
  // A video factor of 0 in the control word would make the product 0 and is caught here.
  IDB_ASSERT(totalDsf > 0);
  return totalDsf;
}

// A symmetric filter stores only half its taps plus the middle one: 0x140 means 64 taps, halved to
// 32, so 33 coefficients. The assertion keeps the result within the 128 entries of DDC_COEF.
std::uint32_t drv_FiltRbwCoefCount(std::uint32_t tapsWord) {
  std::uint32_t nrTaps = tapsWord & 0xFFu;
  if ((tapsWord & kSymmetricMsk) != 0) nrTaps /= 2;
  IDB_ASSERT(nrTaps < 128);
  return nrTaps + 1;
}

// For a symmetric filter, bits 1..6 are the halved tap count and can't exceed 63. Otherwise seven
// bits are read, and the assertion refuses 64 and above, so the result fits the 64 entries of
// DDC_PFM_COEF.
std::uint32_t drv_FiltPfmCoefCount(std::uint32_t tapsWord) {
  const std::uint32_t nrTaps =
      ((tapsWord & kSymmetricMsk) != 0) ? ((tapsWord >> 1) & 0x3Fu) : (tapsWord & 0x7Fu);
  IDB_ASSERT(nrTaps < 64);
  return nrTaps + 1;
}
