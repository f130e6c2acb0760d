// mbb_results_local.h - the handlers of the sense-marker, channel-power,
// time-slot, power-sensor, distance-to-fault and tracking-generator blocks,
// for the handler table.
#pragma once

void mbb_smrkInit();
void mbb_smrkPublish();
void mbb_smrkBuild();

void mbb_cpwrInit();
void mbb_cpwrPublish();

void mbb_tdmaInit();
void mbb_tdmaBuild();

void mbb_pwrsInit();
void mbb_pwrsPublish();
void mbb_pwrsHold();
void mbb_pwrsBuild();

void mbb_dtfInit();
void mbb_dtfPublish();
void mbb_dtfBuild();

void mbb_tgenInit();
void mbb_tgenBuild();
