// ibb_params.h - the shared measurement parameters of the processing chain,
// written by the building blocks' handlers and read by the chain.
#pragma once

#include <cstdint>

// IF gain step 0..3 chosen by the conditioner.
void IBB_SetIfGainIndex(std::int32_t ifGainIndex);
std::int32_t IBB_GetIfGainIndex();
// RF attenuation step 0..3 chosen by the conditioner.
void IBB_SetAttenuationIndex(std::int32_t attenuationIndex);
std::int32_t IBB_GetAttenuationIndex();
// Start and stop frequency of the trace, whole Hz.
void IBB_SetStartFreq(std::uint32_t startFreq);
std::uint32_t IBB_GetStartFreq();
void IBB_SetStopFreq(std::uint32_t stopFreq);
std::uint32_t IBB_GetStopFreq();
