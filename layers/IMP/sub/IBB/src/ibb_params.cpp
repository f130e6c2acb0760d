// ibb_params.cpp - the shared measurement parameters: plain fields, each
// with a setter and a getter.
#include "ibb_params.h"

namespace {

struct IBB_MEAS_PARAMS {
  std::int32_t ifGainIndex;
  std::int32_t attenuationIndex;
  std::uint32_t startFreq;
  std::uint32_t stopFreq;
};

IBB_MEAS_PARAMS sMeasParams{};

}  // namespace

void IBB_SetIfGainIndex(std::int32_t ifGainIndex) { sMeasParams.ifGainIndex = ifGainIndex; }
std::int32_t IBB_GetIfGainIndex() { return sMeasParams.ifGainIndex; }
void IBB_SetAttenuationIndex(std::int32_t attenuationIndex) {
  sMeasParams.attenuationIndex = attenuationIndex;
}
std::int32_t IBB_GetAttenuationIndex() { return sMeasParams.attenuationIndex; }
void IBB_SetStartFreq(std::uint32_t startFreq) { sMeasParams.startFreq = startFreq; }
std::uint32_t IBB_GetStartFreq() { return sMeasParams.startFreq; }
void IBB_SetStopFreq(std::uint32_t stopFreq) { sMeasParams.stopFreq = stopFreq; }
std::uint32_t IBB_GetStopFreq() { return sMeasParams.stopFreq; }
