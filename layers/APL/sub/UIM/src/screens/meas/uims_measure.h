// uims_measure.h - the callbacks of the measurement screens, for the rows
// of the UI object table.
#pragma once

#include "uims_amp.h"
#include "uims_bw.h"
#include "uims_frq.h"
#include "uims_spn.h"
#include "uims_swp.h"
#include "uims_trc.h"
