// sic_cmd_power.cpp - the commands that change the power and remote state
// and the line: EM, EO, SO, GD, RI, GR, GL and PC.
//
// Power events go to the state task only once the "0" has left the port:
// the state task acts under "ISM_Sema", which the command holds, so the
// client has its answer before the instrument changes state.
#include <algorithm>
#include <array>
#include <cstring>

#include "apl.h"
#include "isc.h"
#include "isc_factory.h"
#include "mis.h"
#include "mss.h"
#include "sic_local.h"

namespace {

// One word of at most 11 characters and its terminator: a longer word fills
// the capacity and is refused.
constexpr std::uint16_t kAccessWordCapacity = 12;

constexpr std::array<std::uint32_t, 8> kBaudRates = {1200,  2400,  4800,  9600,
                                                     19200, 38400, 57600, 115200};

void sic_PostAfterAnswer(std::uint32_t event) {
  MSS_WaitTransmitComplete(CPL_PORT);
  APL_PostEvent(event);
}

// Compares without stopping at the first difference, so the time taken
// tells nothing of the word.
bool sic_IsSameWord(const char* pGiven, const char* pWord) {
  const std::size_t givenLength = std::strlen(pGiven);
  const std::size_t wordLength = std::strlen(pWord);
  unsigned difference = givenLength == wordLength ? 0u : 1u;
  for (std::size_t i = 0; i < givenLength; ++i) {
    const char expected = i < wordLength ? pWord[i] : '\0';
    difference |= static_cast<unsigned>(pGiven[i] ^ expected);
  }
  return difference == 0;
}

// The word a client sent is wiped once compared.
void sic_Wipe(std::array<char, kAccessWordCapacity>& word) {
  volatile char* p = word.data();
  for (std::size_t i = 0; i < word.size(); ++i) p[i] = '\0';
}

}  // namespace

void SIC_CplEM() {
  if (!sic_BeginCommand(SIC_CMD_EM)) return;
  std::array<char, kAccessWordCapacity> word{};
  std::uint16_t length = kAccessWordCapacity;
  const CPL_STATUS status = CPL_ReadUnquotedString(word.data(), &length);
  if (status == CPL_MORE_AVAILABLE) {
    // Longer than every access word.
    sic_Wipe(word);
    CPL_SkipToMessageTerminator();
    CPL_WriteAcknowledge(CPL_ACK_EXEC_ERR);
    return;
  }
  if (status != CPL_DONE) {
    sic_Wipe(word);
    sic_RefuseLine();
    return;
  }
  if (!sic_ReadSeparatorIs(CPL_PMT)) {
    sic_Wipe(word);
    sic_RefuseLine(CPL_ERR_INVALID_NUM_OF_PARAMETERS);
    return;
  }
  const bool remoteService =
      sic_IsSameWord(word.data(), ISC_GetFactorySetting(ISC_FACTORY_SETTING::REMOTE_SERVICE_WORD));
  const bool service =
      sic_IsSameWord(word.data(), ISC_GetFactorySetting(ISC_FACTORY_SETTING::SERVICE_WORD));
  sic_Wipe(word);
  if (remoteService) {
    CPL_WriteAcknowledge(CPL_ACK_OK);
    MSS_WaitTransmitComplete(CPL_PORT);
    MIS_RemoteServiceHook();
  } else if (service) {
    APL_PostEvent(APL_EV_SERVICE);
    CPL_WriteAcknowledge(CPL_ACK_OK);
  } else {
    CPL_WriteAcknowledge(CPL_ACK_EXEC_ERR);
  }
}

// Does what the power-on event does in service: the instrument powers
// down.
void SIC_CplEO() {
  if (!sic_BeginCommand(SIC_CMD_EO)) return;
  sic_PostAfterAnswer(APL_EV_POWER_ON);
}

void SIC_CplSO() {
  if (!sic_BeginCommand(SIC_CMD_SO)) return;
  sic_PostAfterAnswer(APL_EV_POWER_ON);
}

void SIC_CplGD() {
  if (!sic_BeginCommand(SIC_CMD_GD)) return;
  sic_PostAfterAnswer(APL_EV_POWER_OFF);
}

void SIC_CplRI() {
  if (!sic_BeginCommand(SIC_CMD_RI)) return;
  sic_PostAfterAnswer(APL_EV_SHUTDOWN);
}

// Without a remote/local task (the simulator) the request changes nothing
// of the remote state.
void SIC_CplGR() {
  if (!sic_BeginCommand(SIC_CMD_GR)) return;
  std::uint16_t seconds = 0;
  if (CPL_ReadUInt16(&seconds) != CPL_DONE || !sic_ReadSeparatorIs(CPL_PMT)) {
    sic_RefuseLine();
    return;
  }
  ISC_GoRemote(seconds);
  CPL_WriteAcknowledge(CPL_ACK_OK);
}

void SIC_CplGL() {
  if (!sic_BeginCommand(SIC_CMD_GL)) return;
  ISC_GoLocal();
}

// The new rate holds only once the client confirms it at that rate.
void SIC_CplPC() {
  if (!sic_BeginCommand(SIC_CMD_PC)) return;
  const std::uint32_t oldRate = ISC_GetBaudrate();
  std::uint32_t rate = 0;
  if (CPL_ReadUInt32(&rate) != CPL_DONE) {
    sic_RefuseLine();
    return;
  }
  if (!sic_ReadSeparatorIs(CPL_PMT)) {
    sic_RefuseLine(CPL_ERR_INVALID_NUM_OF_PARAMETERS);
    return;
  }
  if (std::find(kBaudRates.begin(), kBaudRates.end(), rate) == kBaudRates.end()) {
    CPL_SetStatusBits(CPL_ERR_DATA_OUT_OF_RANGE);
    CPL_WriteAcknowledge(CPL_ACK_SYNTAX_ERR);
    return;
  }
  CPL_WriteAcknowledge(CPL_ACK_OK);
  MSS_WaitTransmitComplete(CPL_PORT);
  ISC_SetBaudrate(rate);
  MSS_SetupBaudrate(CPL_PORT, rate);
  std::uint32_t confirmation = 0;
  CPL_STATUS status = CPL_ReadUInt32(&confirmation);
  CPL_SEPARATOR separator = CPL_NOSEP;
  if (status == CPL_DONE) status = CPL_ReadSeparator(&separator);
  const bool lineEnded = status == CPL_DONE && separator == CPL_PMT;
  if (lineEnded && confirmation == rate) {
    CPL_WriteAcknowledge(CPL_ACK_OK);
    return;
  }
  // The rest of a line that was not the confirmation is not taken for the
  // next command; after a time-out there is no line.
  if (!lineEnded && status != CPL_READ_ABORTED) CPL_SkipToMessageTerminator();
  // The report of the setting sets the port back.
  ISC_SetBaudrate(oldRate);
}
