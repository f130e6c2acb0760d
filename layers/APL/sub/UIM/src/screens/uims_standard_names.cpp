// uims_standard_names.cpp - the names of the channel-power and TDMA
// standards, as the title and the status page show them.
#include "idb.h"
#include "imc.h"
#include "uims_common.h"

const char* UIMS_ChannelPowerStandardName() {
  switch (IMC_fcGetChannelPowerStandard()) {
    case CHP_STANDARD_USER: return "CHAN PWR USER";
    case CHP_STANDARD_WCDMA: return "3GPP WCDMA";
    case CHP_STANDARD_CDMAONE: return "cdmaOne";
    case CHP_STANDARD_CDMA2000: return "cdma2000 1x";
    default: IDB_FATAL("illegal standard");
  }
  return "";
}

const char* UIMS_TdmaStandardName() {
  switch (IMC_fcGetTdmaStandard()) {
    case TDMA_STANDARD_USER: return "TDMA PWR USER";
    case TDMA_STANDARD_GSM: return "GSM / EDGE";
    default: IDB_FATAL("illegal standard");
  }
  return "";
}
