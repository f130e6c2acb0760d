// mbb_local.h - the handlers of the input, conditioner, trigger and
// sense-trace blocks, for the handler table.
#pragma once

#include <cstddef>

void mbb_probInit();
void mbb_probBuild();

void mbb_condInit();
void mbb_condHold();
void mbb_condBuild();

void mbb_trigInit();
void mbb_trigHold();
void mbb_trigBuild();

void mbb_straInit();
void mbb_straPublish();
void mbb_straBuild();

// Row of the display-range table for the conditioner's range: LINEAR with
// the unit WATT or DB uses the row LINEAR2.
std::size_t mbb_condRangeRow();
