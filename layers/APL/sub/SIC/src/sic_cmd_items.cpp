// sic_cmd_items.cpp - QI reads and CI writes single identity and
// configuration items, each addressed by its item code.
#include <algorithm>
#include <array>
#include <cstring>

#include "apl.h"
#include "drv_eeprom.h"
#include "drv_misc.h"
#include "ics.h"
#include "ios_settings.h"
#include "isc.h"
#include "sic_def.h"
#include "sic_local.h"

namespace {

// A text item: 32 characters and its terminator; a longer word fills the
// capacity and is refused.
constexpr std::uint16_t kTextCapacity = 33;
constexpr std::size_t kSerialNumberMax = 10;

constexpr std::array<std::uint32_t, 8> kBaudRates = {1200,  2400,  4800,  9600,
                                                     19200, 38400, 57600, 115200};

void sic_WriteText(const char* pText) {
  CPL_WriteUnquotedString(CPL_BLK_COMPL, pText, static_cast<std::uint16_t>(std::strlen(pText)),
                          CPL_RMT);
}
void sic_WriteFlag(std::uint8_t flag) { sic_WriteText(flag != 0 ? "Y" : "N"); }
void sic_WriteNumber(std::uint32_t value) { CPL_WriteUInt32(value, CPL_DEC_NUM, CPL_RMT); }

struct sic_QUERY_ITEM {
  std::uint16_t code;
  void (*answer)();
};

constexpr std::array<sic_QUERY_ITEM, 11> kQueryItems = {{
    {10, [] { sic_WriteText(ICS_GetModelType()); }},
    {11, [] { sic_WriteText(ICS_GetSerialNumber()); }},
    {12, [] { sic_WriteText(ICS_GetVersion()); }},
    {13, [] { sic_WriteText(DRV_EepromGetDeviceName()); }},
    {50,
     [] {
       CPL_WriteUInt8(SIC_DefToWire(ISC_GetContinent(), &SIC_DEF_CONTINENT), CPL_DEC_NUM,
                      CPL_RMT);
     }},
    {51,
     [] {
       CPL_WriteUInt8(SIC_DefToWire(ISC_GetLanguage(), &SIC_DEF_LANGUAGE), CPL_DEC_NUM, CPL_RMT);
     }},
    {100, [] { sic_WriteFlag(ICS_GetWarmUpShort()); }},
    {101, [] { sic_WriteFlag(ICS_GetWarmUpLong()); }},
    {102, [] { sic_WriteFlag(DRV_IsBacklightDisabled()); }},
    {103, [] { sic_WriteNumber(APL_GetWarmUpCount()); }},
    {232, [] { sic_WriteNumber(IOS_GetBaudrate()); }},
}};

// The end of a value of CI: true after CR. Otherwise the command is
// answered: a value that could not be read, or one followed by neither ','
// nor CR, is "2" (number of parameters); a value followed by ',' is "1".
bool sic_ValueEnds(CPL_STATUS readStatus) {
  CPL_SEPARATOR separator = CPL_NOSEP;
  const bool read = readStatus == CPL_DONE && CPL_ReadSeparator(&separator) == CPL_DONE;
  if (read && separator == CPL_PMT) return true;
  if (readStatus != CPL_READ_ABORTED) CPL_SkipToMessageTerminator();
  if (read && separator == CPL_PDS) {
    CPL_WriteAcknowledge(CPL_ACK_SYNTAX_ERR);
  } else {
    CPL_SetStatusBits(CPL_ERR_INVALID_NUM_OF_PARAMETERS);
    CPL_WriteAcknowledge(CPL_ACK_EXEC_ERR);
  }
  return false;
}

// The word of a text item; false once the command is answered.
bool sic_ReadWord(std::array<char, kTextCapacity>& word, std::uint16_t* pLength) {
  *pLength = kTextCapacity;
  return sic_ValueEnds(CPL_ReadUnquotedString(word.data(), pLength));
}

void sic_SetText(void (*set)(const char*)) {
  std::array<char, kTextCapacity> word{};
  std::uint16_t length = 0;
  if (!sic_ReadWord(word, &length)) return;
  set(word.data());
  CPL_WriteAcknowledge(CPL_ACK_OK);
}

void sic_SetSerialNumber() {
  std::array<char, kTextCapacity> word{};
  std::uint16_t length = kTextCapacity;
  const CPL_STATUS status = CPL_ReadUnquotedString(word.data(), &length);
  if (status == CPL_MORE_AVAILABLE) {
    // Far longer than a serial number.
    CPL_SkipToMessageTerminator();
    CPL_WriteAcknowledge(CPL_ACK_SYNTAX_ERR);
    return;
  }
  if (!sic_ValueEnds(status)) return;
  if (std::strlen(word.data()) > kSerialNumberMax) {
    CPL_WriteAcknowledge(CPL_ACK_SYNTAX_ERR);
    return;
  }
  ICS_SetSerialNumber(word.data());
  CPL_WriteAcknowledge(CPL_ACK_OK);
}

// "Y"/"y" is 1, "N"/"n" 0; false for anything else (answered "2") or once
// the command is answered.
bool sic_ReadFlag(std::uint8_t* pFlag) {
  // One letter and its terminator.
  std::array<char, 2> word{};
  std::uint16_t length = static_cast<std::uint16_t>(word.size());
  if (!sic_ValueEnds(CPL_ReadUnquotedString(word.data(), &length))) return false;
  if (length == 1 && (word[0] == 'Y' || word[0] == 'y')) {
    *pFlag = 1;
    return true;
  }
  if (length == 1 && (word[0] == 'N' || word[0] == 'n')) {
    *pFlag = 0;
    return true;
  }
  sic_RefuseValue();
  return false;
}

void sic_SetWarmUp(void (*set)(std::uint8_t)) {
  std::uint8_t flag = 0;
  if (!sic_ReadFlag(&flag)) return;
  set(flag);
  if (flag == 0) DRV_SetAuxOutputMode(0);
  CPL_WriteAcknowledge(CPL_ACK_OK);
}

// A wire code its table holds, in *pInternal; false once answered.
bool sic_ReadWireCode(const SIC_DEFINITION* pDefinition, std::uint8_t* pInternal) {
  std::uint8_t wire = 0;
  if (!sic_ValueEnds(CPL_ReadUInt8(&wire))) return false;
  if (!SIC_TryDefFromWire(wire, pDefinition, pInternal)) {
    sic_RefuseValue();
    return false;
  }
  return true;
}

struct sic_CONFIG_ITEM {
  std::uint16_t code;
  void (*set)();
};

constexpr std::array<sic_CONFIG_ITEM, 9> kConfigItems = {{
    {10, [] { sic_SetText(ICS_SetModelType); }},
    {11, sic_SetSerialNumber},
    {12, [] { sic_SetText(ICS_SetVersion); }},
    {50,
     [] {
       std::uint8_t continent = 0;
       if (!sic_ReadWireCode(&SIC_DEF_CONTINENT, &continent)) return;
       // A continent the flash did not take is not reported as set.
       CPL_WriteAcknowledge(ISC_SetContinent(continent) == 0 ? CPL_ACK_OK : CPL_ACK_EXEC_ERR);
     }},
    {51,
     [] {
       std::uint8_t language = 0;
       if (!sic_ReadWireCode(&SIC_DEF_LANGUAGE, &language)) return;
       if (ISC_IsLanguageAvailable(language) == 0) {
         sic_RefuseValue();
         return;
       }
       ISC_SetLanguage(language);
       CPL_WriteAcknowledge(CPL_ACK_OK);
     }},
    {100, [] { sic_SetWarmUp(ICS_SetWarmUpShort); }},
    {101, [] { sic_SetWarmUp(ICS_SetWarmUpLong); }},
    {102,
     [] {
       std::uint8_t flag = 0;
       if (!sic_ReadFlag(&flag)) return;
       DRV_SetBacklightDisabled(flag);
       CPL_WriteAcknowledge(CPL_ACK_OK);
     }},
    {232,
     [] {
       std::uint32_t rate = 0;
       if (!sic_ValueEnds(CPL_ReadUInt32(&rate))) return;
       if (std::find(kBaudRates.begin(), kBaudRates.end(), rate) == kBaudRates.end() ||
           IOS_SetBaudrate(rate) != OK) {
         sic_RefuseValue();
         return;
       }
       CPL_WriteAcknowledge(CPL_ACK_OK);
     }},
}};

template <typename Item, std::size_t N>
const Item* sic_FindItem(const std::array<Item, N>& items, std::uint16_t code) {
  const auto it = std::find_if(items.begin(), items.end(),
                               [code](const Item& item) { return item.code == code; });
  return it == items.end() ? nullptr : &*it;
}

}  // namespace

void SIC_CplQI() {
  if (!sic_BeginCommand(SIC_CMD_QI)) return;
  std::uint16_t code = 0;
  if (CPL_ReadUInt16(&code) != CPL_DONE) {
    sic_RefuseLine();
    return;
  }
  if (!sic_ReadSeparatorIs(CPL_PMT)) {
    sic_RefuseLine(CPL_ERR_INVALID_NUM_OF_PARAMETERS);
    return;
  }
  const sic_QUERY_ITEM* pItem = sic_FindItem(kQueryItems, code);
  if (pItem == nullptr) {
    sic_RefuseValue();
    return;
  }
  CPL_WriteAcknowledge(CPL_ACK_OK);
  pItem->answer();
}

void SIC_CplCI() {
  if (!sic_BeginCommand(SIC_CMD_CI)) return;
  std::uint16_t code = 0;
  if (CPL_ReadUInt16(&code) != CPL_DONE) {
    sic_RefuseLine();
    return;
  }
  if (!sic_ReadSeparatorIs(CPL_PDS)) {
    sic_RefuseLine(CPL_ERR_INVALID_NUM_OF_PARAMETERS);
    return;
  }
  const sic_CONFIG_ITEM* pItem = sic_FindItem(kConfigItems, code);
  if (pItem == nullptr) {
    // Its value is not taken for the next command.
    CPL_SkipToMessageTerminator();
    sic_RefuseValue();
    return;
  }
  pItem->set();
}
