// imc_coupling_local.h - inside the instrument control: the coupling of
// dependent settings, run from the Apply routines of the active type, and
// the indicator flags, recomputed by the manager after every pass.
#pragma once

// Zero-span transition, RBW, VBW and sweep time.
void imc_CoupleGeneral();
// The marker mode and the detector that follow the display range and the
// noise marker.
void imc_CoupleMarkers();
// The TDMA measurement time held within a new sweep time.
void imc_CoupleTdma();
// The five indicator bits, each only when one of its reports is pending.
void imc_UpdateIndicatorFlags();
// A type change forgets the zero-span transition.
void imc_ResetCoupling();
