// uims_mrk_local.h - what the two halves of the marker screen share.
#pragma once

// The measurement type in focus is distance to fault in its distance mode.
bool uims_MrkIsDtfDistance();
// Power sensor, channel power or TDMA power: these types have no markers.
bool uims_MrkIsPowerType();
