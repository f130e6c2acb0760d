// mmm_sac.cpp - the table of sweep-engine calls in use.
#include "mmm_sac.h"

namespace {

// Until the sweep engine is linked in, the model's calls reach a table that
// does nothing: the firmware starts, and nothing sweeps.
const MMM_SAC_CALLS kNoEngine = {
    []() -> std::uint8_t { return 0; },
    [](std::uint8_t) {},
    [](std::uint8_t) {},
    []() {},
    [](std::uint8_t) {},
    [](std::uint8_t) {},
    [](void (*)()) {},
    []() {},
    []() {},
    []() {},
    []() {},
    [](std::int32_t) {},
    [](std::uint8_t, std::int32_t (*)(const SAC_TRACE_RESULT*, std::uint8_t)) {},
    [](std::uint8_t, void (*)(double, std::uint8_t)) {},
    [](std::uint8_t, void (*)(std::uint8_t)) {},
    [](std::uint8_t, std::int32_t) {},
    [](std::uint8_t, std::int32_t) {},
    [](std::uint8_t, std::int32_t) {},
    [](std::uint8_t, std::int32_t) {},
    [](std::uint8_t, std::uint8_t) {},
    [](std::uint8_t, std::int32_t) {},
    [](std::uint8_t, std::int32_t) {},
    [](std::uint8_t, float) {},
    [](std::uint8_t, double) {},
    [](std::uint8_t, double) {},
    [](std::uint8_t, std::uint16_t) {},
    [](std::uint8_t, std::uint16_t) {},
    [](std::uint8_t, std::int32_t) {},
    [](std::uint8_t, std::int32_t) {},
    [](std::uint8_t, std::int32_t) {},
    [](std::uint8_t, std::int32_t) {},
    [](std::uint8_t, std::int32_t) {},
    [](std::uint8_t, std::int32_t) {},
    [](std::uint8_t, std::int32_t) {},
    [](std::uint8_t, std::int32_t) {},
    [](std::uint8_t, std::int32_t) {},
    [](std::uint8_t, std::int32_t) {},
    [](std::uint8_t, float) {},
};

const MMM_SAC_CALLS* sCalls = &kNoEngine;

}  // namespace

const MMM_SAC_CALLS& MMM_Sac() { return *sCalls; }

void MMM_SetSacCalls(const MMM_SAC_CALLS* pCalls) { sCalls = pCalls != nullptr ? pCalls : &kNoEngine; }
