// imc_presets.h - the full default of the live measurement setup and the
// preset of the PRESET key.
#pragma once

// Writes every field of the live setup with its default through the raw
// setters, each notifying its report (the standards, the marker distances
// and the indicator flags are left alone), sets the previous frequency
// window to 0..3 GHz and loads the defaults of the remembered settings of
// the channel-power, TDMA and distance-to-fault measurements.
void IMC_SetDefaultSetup();
// The same writes, except that the cable model and the remembered settings
// keep their values.
void IMC_SetPresetSetup();
