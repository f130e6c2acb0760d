// cti_local.h - helpers shared by the interrupt and clock parts of CTI.
#pragma once

void cti_InitInterrupts();
void cti_StartInterrupts();
void cti_InitClock();
void cti_StartClock();
