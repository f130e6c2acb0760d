// sic_cmd_identity.cpp - the identity and status commands: ID, IS, ST,
// CV, VE, CM, DS and RE.
#include <array>
#include <cstdio>
#include <cstring>

#include "apl.h"
#include "drv_eeprom.h"
#include "drv_power.h"
#include "ics.h"
#include "idc.h"
#include "imc.h"
#include "imc_manager.h"
#include "imc_memory.h"
#include "isc.h"
#include "itt.h"
#include "mis.h"
#include "mss.h"
#include "sic_local.h"
#include "uim_setup.h"

namespace {

constexpr const char* kFirmwareVersion = "X0.051";
constexpr const char* kProtocolVersion = "1993.0";
// The firmware's build date: 2002-06-03 10:28:43.
constexpr LIB_DATE_TIME kFirmwareDate = {.milliseconds = 0, .second = 43, .minute = 28,
                                         .hour = 10, .day = 3, .month = 5, .weekday = 1,
                                         .year = 102, .dayOfYear = 154, .daylightSaving = 0};

constexpr std::uint16_t kIsService = 0x0001;
constexpr std::uint16_t kIsStandby = 0x0002;
constexpr std::uint16_t kIsRemote = 0x0010;
constexpr std::uint16_t kIsBattery = 0x0020;
constexpr std::uint16_t kIsExternalPower = 0x0040;
constexpr std::uint16_t kIsSwitchedOn = 0x2000;
constexpr std::uint16_t kIsWasInStandby = 0x4000;

void sic_WriteText(const char* pText) {
  CPL_WriteUnquotedString(CPL_BLK_COMPL, pText, static_cast<std::uint16_t>(std::strlen(pText)),
                          CPL_RMT);
}

// The permission test of the commands that answer without a "0" first.
bool sic_IsAllowedWithoutAck(std::uint8_t cplCommand) {
  CPL_ClearStatusWord();
  if (sic_IsCommandAllowed(cplCommand)) return true;
  CPL_SkipToMessageTerminator();
  CPL_WriteAcknowledge(CPL_ACK_SYNTAX_ERR);
  return false;
}

}  // namespace

void SIC_CplID() {
  if (!sic_BeginCommand(SIC_CMD_ID)) return;
  std::array<char, 32> date{};
  ITT_FormatTime(date.data(), date.size(), "%Y-%m-%d %H:%M:%S", &kFirmwareDate);
  std::array<char, 160> text{};
  int length = std::snprintf(text.data(), text.size(), "Morva&Teklund,%s,%s,%s,%s,%s",
                             ICS_GetModelType(), ICS_GetSerialNumber(), kFirmwareVersion,
                             date.data(), ISC_GetContinentText());
  if (DRV_EepromIsTgAvailable() != 0 && length > 0) {
    std::snprintf(text.data() + length, text.size() - static_cast<std::size_t>(length),
                  ",TrackingGenerator,DTF");
  }
  sic_WriteText(text.data());
}

void SIC_CplIS() {
  if (!sic_BeginCommand(SIC_CMD_IS)) return;
  const std::uint32_t state = APL_GetState();
  std::uint16_t word = 0;
  if (state == APL_STATE_SERVICE) word |= kIsService;
  if (state == APL_STATE_STANDBY) word |= kIsStandby;
  if (ISC_GetRemoteState() == 1) word |= kIsRemote;
  if (MIS_IsBatteryPresent() != 0) word |= kIsBattery;
  if (ISC_IsExternalPowerConnected() != 0) word |= kIsExternalPower;
  if (state == APL_STATE_ON || state == APL_STATE_SERVICE) word |= kIsSwitchedOn;
  if (DRV_TestAndClearStandbyFlag() != 0) word |= kIsWasInStandby;
  CPL_WriteUInt16(word, CPL_DEC_NUM, CPL_RMT);
}

// Reports the errors of the command before it: the word is not cleared
// first.
void SIC_CplST() {
  if (!sic_IsCommandAllowed(SIC_CMD_ST)) {
    CPL_SkipToMessageTerminator();
    CPL_WriteAcknowledge(CPL_ACK_SYNTAX_ERR);
    return;
  }
  CPL_WriteAcknowledge(CPL_ACK_OK);
  CPL_WriteUInt16(CPL_QueryStatusWord(), CPL_DEC_NUM, CPL_RMT);
  CPL_ClearStatusWord();
}

void SIC_CplCV() {
  if (!sic_IsAllowedWithoutAck(SIC_CMD_CV)) return;
  sic_WriteText(kProtocolVersion);
}

// Takes one number and refuses every value.
void SIC_CplVE() {
  if (!sic_BeginCommand(SIC_CMD_VE)) return;
  std::uint16_t value = 0;
  if (CPL_ReadUInt16(&value) != CPL_DONE) {
    sic_RefuseLine();
    return;
  }
  if (!sic_ReadSeparatorIs(CPL_PMT)) {
    sic_RefuseLine(CPL_ERR_INVALID_NUM_OF_PARAMETERS);
    return;
  }
  sic_RefuseValue();
}

// The next start loads the defaults of every kept record. The pool and the
// cable table are emptied at once, so that LD and LK list what the next
// start will have.
void SIC_CplCM() {
  if (!sic_IsAllowedWithoutAck(SIC_CMD_CM)) return;
  IMC_ClearDatasetPool();
  IMC_ClearCableTable();
  IMC_ClearRamMarkers();
  IDC_ClearRamMarker();
  ISC_ClearRamMarker();
  UIM_ClearRamMarker();
  CPL_WriteAcknowledge(CPL_ACK_OK);
}

void SIC_CplDS() {
  if (!sic_IsAllowedWithoutAck(SIC_CMD_DS)) return;
  MSS_Beep(100);
  IMC_Preset();
  CPL_WriteAcknowledge(CPL_ACK_OK);
}

// The stored assertion messages, oldest first, one line each.
void SIC_CplRE() {
  if (!sic_BeginCommand(SIC_CMD_RE)) return;
  std::array<char, IDB_MESSAGE_SIZE> message{};
  for (;;) {
    IDB_GetNextMessage(message.data());
    std::size_t length = std::strlen(message.data());
    if (length == 0) break;
    // The ring keeps a CR (and maybe an LF) at a message's end.
    while (length > 0 && (message[length - 1] == '\r' || message[length - 1] == '\n')) --length;
    CPL_WriteUnquotedString(CPL_BLK_COMPL, message.data(), static_cast<std::uint16_t>(length),
                            CPL_RMT);
  }
}
