// imc_presets_local.h - inside the instrument control: the settings of the
// spectrum analyser that the channel-power, TDMA and distance-to-fault
// measurements replace for a while, remembered so that they come back.
#pragma once

// Spectrum before channel power: start, stop, RBW, VBW and sweep time with
// their automatic flags, detector.
void imc_SaveSpaSettings();
void imc_RestoreSpaSettings();
// The user's channel-power settings: RBW, VBW, channel bandwidth, sweep
// time, detector.
void imc_SaveChpSettings();
void imc_RestoreChpSettings();
// Spectrum before TDMA power: as before channel power, and the trigger mode.
void imc_SaveTdmaEntrySettings();
void imc_RestoreTdmaEntrySettings();
// The user's TDMA settings: RBW, VBW, TDMA measurement time, sweep time,
// detector.
void imc_SaveTdmaSettings();
void imc_RestoreTdmaSettings();
// The centre frequency of the distance measurement of distance to fault;
// the restore sets it with IMC_msSetCenterFreq.
void imc_SaveDtfCenter();
void imc_RestoreDtfCenter();
