// mmm_tables.cpp - the change table: the class of each change item, one
// column per trace method of the sense trace, in the order CLEARWRITE,
// MAXHOLD, AVERAGE (not the order of the method values).
#include "mmm_local.h"

const std::array<mmm_CHANGE_ROW, MMM_NR_OF_CHANGE_ITEMS> mmm_CHANGE_TABLE = {{
    // CLEARWRITE, MAXHOLD, AVERAGE    item, raised by
    {5, 5, 5},  //  0 nothing
    {5, 5, 5},  //  1 MBB_Destroy
    {1, 3, 3},  //  2 MBB_probSetInput
    {1, 3, 3},  //  3 MBB_probSetRefOffset
    {1, 3, 3},  //  4 MBB_probSetRfInput
    {1, 3, 3},  //  5 MBB_probSetUnit
    {2, 3, 3},  //  6 MBB_condSetRefLevel
    {2, 2, 2},  //  7 MBB_condSetRange, same kind
    {3, 3, 3},  //  8 MBB_condSetRbw
    {3, 3, 3},  //  9 MBB_condSetVbw
    {3, 3, 3},  // 10 MBB_condSetRange, into or out of LINEAR
    {3, 3, 3},  // 11 MBB_trigSetSource
    {3, 3, 3},  // 12 MBB_trigSetLevel
    {3, 3, 3},  // 13 MBB_trigSetDelay
    {3, 3, 3},  // 14 MBB_straSetDetector
    {3, 3, 3},  // 15 MBB_straSetMethod
    {3, 3, 3},  // 16 MBB_straSetAcqMode
    {3, 3, 3},  // 17 MBB_straSetSweepTime
    {3, 3, 3},  // 18 MBB_straSetStartFreq
    {3, 3, 3},  // 19 MBB_straSetStopFreq
    {3, 3, 3},  // 20 nothing
    {1, 1, 1},  // 21 MBB_smrkSetAudioVolume
    {3, 3, 3},  // 22 marker moved, audio on; audio FM or AM
    {3, 3, 3},  // 23 MBB_smrkSetAudioEnable on
    {3, 3, 3},  // 24 audio enable off; audio mode OFF
    {3, 3, 3},  // 25 MBB_smrkSetAudioTime
    {3, 3, 3},  // 26 nothing
    {3, 3, 3},  // 27 counter on; marker moved, counter on
    {3, 3, 3},  // 28 MBB_smrkSetFreqCountEnable off
    {1, 1, 1},  // 29 MBB_smrkSetMarkerEnable
    {1, 1, 1},  // 30 MBB_smrkSetMarkerFreq
    {1, 1, 1},  // 31 marker 1 by trace point
    {1, 1, 1},  // 32 MBB_smrkSetDeltaEnable
    {1, 1, 1},  // 33 MBB_smrkSetDeltaFreq
    {1, 1, 1},  // 34 delta marker by trace point
    {5, 5, 5},  // 35 MMM_SetTraceDob
    {5, 5, 5},  // 36 MMM_SetMarkerDob
    {5, 5, 5},  // 37 MMM_SetPowerDob
    {5, 5, 5},  // 38 MMM_SetPowerSensorDob
    {1, 1, 1},  // 39 MBB_smrkSetPeakNoise
    {3, 3, 3},  // 40 MBB_cpwrSetUnit
    {3, 3, 3},  // 41 MBB_cpwrSetEnable
    {3, 3, 3},  // 42 MBB_cpwrSetBandwidth
    {3, 3, 3},  // 43 MBB_cpwrSetPowerPercent
    {1, 1, 1},  // 44 MBB_smrkSetNoiseEnable
    {1, 1, 1},  // 45 MBB_straSetSweepEndCallback
    {3, 3, 3},  // 46 MBB_tdmaSetEnable
    {3, 3, 3},  // 47 MBB_tdmaSetUnit
    {3, 3, 3},  // 48 MBB_tdmaSetStartTime
    {3, 3, 3},  // 49 MBB_tdmaSetStopTime
    {3, 3, 3},  // 50 MBB_pwrsSetEnable
    {2, 2, 2},  // 51 MBB_pwrsSetFrequency
    {2, 2, 2},  // 52 MBB_pwrsSetTimeMode
    {1, 1, 1},  // 53 MBB_pwrsSetOffset
    {1, 1, 1},  // 54 MBB_pwrsSetUnit
    {3, 3, 3},  // 55 MBB_pwrsRestart
    {1, 1, 1},  // 56 MBB_pwrsSetReference
    {3, 3, 3},  // 57 power-sensor callbacks
    {3, 3, 3},  // 58 MBB_dtfSetCable
    {3, 3, 3},  // 59 MBB_dtfSetLength
    {1, 1, 1},  // 60 DTF threshold
    {3, 3, 3},  // 61 MBB_tgenSetEnable
    {3, 3, 3},  // 62 MBB_straSetInstrumentMode
    {3, 3, 3},  // 63 MMM_SetUncalibrated
    {3, 3, 3},  // 64 trigger-level hold flag
}};
