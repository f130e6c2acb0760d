// sic_cmd_memory.cpp - the memory commands RB, RW, RL, WB, WW, WL and FM on
// the simulated memory window.
//
// An access is checked whole against the window before anything is read or
// written. The write commands take all their data aside and write only
// when exactly the counted bytes arrived well-formed and CR followed.
#include <algorithm>
#include <array>
#include <cstring>

#include "sic_local.h"
#include "sic_memory.h"

namespace {

std::array<std::uint8_t, SIC_MEMORY_WINDOW_SIZE> sWindow{};
// The data of a write while it arrives.
std::array<std::uint8_t, SIC_MEMORY_WINDOW_SIZE> sIncoming{};

// The largest piece asked of the reader at once (its count is 16 bits).
constexpr std::uint32_t kPiece = 0x8000;

struct sic_ACCESS {
  std::uint32_t address = 0;
  std::uint16_t count = 0;
  std::uint8_t value = 0;  // FM only
};

// Reads "address,count" (and ",value" when `withValue`) and CR. A failed
// line is refused ("1"), with the parameter-count bit when `countBit`.
bool sic_ReadAccessLine(sic_ACCESS* pAccess, bool withValue, bool countBit) {
  const std::uint16_t bit = countBit ? CPL_ERR_INVALID_NUM_OF_PARAMETERS : 0;
  bool good = CPL_ReadUInt32(&pAccess->address) == CPL_DONE && sic_ReadSeparatorIs(CPL_PDS) &&
              CPL_ReadUInt16(&pAccess->count) == CPL_DONE;
  if (good && withValue) {
    good = sic_ReadSeparatorIs(CPL_PDS) && CPL_ReadUInt8(&pAccess->value) == CPL_DONE;
  }
  if (!good || !sic_ReadSeparatorIs(CPL_PMT)) {
    sic_RefuseLine(bit);
    return false;
  }
  return true;
}

// The window offset of the access, or the refusal ("2", out of range).
std::optional<std::uint32_t> sic_Span(const sic_ACCESS& access, std::uint32_t itemSize) {
  const auto offset = SIC_FindMemorySpan(access.address, access.count, itemSize);
  if (!offset) sic_RefuseValue();
  return offset;
}

struct sic_SPAN {
  std::uint32_t offset;
  std::uint16_t count;
};

// The span of a read command after its good line and "0".
std::optional<sic_SPAN> sic_BeginRead(std::uint8_t command, std::uint32_t itemSize) {
  if (!sic_BeginCommand(command)) return std::nullopt;
  sic_ACCESS access;
  if (!sic_ReadAccessLine(&access, false, true)) return std::nullopt;
  const auto offset = sic_Span(access, itemSize);
  if (!offset) return std::nullopt;
  CPL_WriteAcknowledge(CPL_ACK_OK);
  return sic_SPAN{*offset, access.count};
}

// Each item as its own "#H" number, most significant byte first, with no
// separator between items and none after the last.
void sic_WriteItems(std::uint32_t offset, std::uint16_t count, std::uint32_t itemSize) {
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint8_t* pItem = &sWindow[offset + i * itemSize];
    for (std::uint32_t k = 0; k < itemSize; ++k) {
      const CPL_BLK_STATE state = k == 0 ? CPL_BLK_BEGIN
                                  : k + 1 == itemSize ? CPL_BLK_END
                                                      : CPL_BLK_CONT;
      if (CPL_WriteNonDecimalNum(CPL_HEX_NUM, state, &pItem[itemSize - 1 - k], 1, CPL_NOSEP) !=
          CPL_DONE) {
        return;
      }
    }
  }
}

// Reads one non-decimal number of exactly `total` bytes into sIncoming and
// the CR after it; on failure the CR has not been read.
bool sic_ReadExactly(std::uint32_t total) {
  std::uint32_t received = 0;
  for (;;) {
    std::uint16_t length = static_cast<std::uint16_t>(std::min(kPiece, total - received));
    const CPL_STATUS status = CPL_ReadNonDecimalNumData(&sIncoming[received], &length);
    received += length;
    if (status == CPL_MORE_AVAILABLE && received < total) continue;
    if (status != CPL_DONE || received != total) return false;
    CPL_SEPARATOR separator = CPL_NOSEP;
    return CPL_ReadSeparator(&separator) == CPL_DONE && separator == CPL_PMT;
  }
}

// The write commands: line, span, "0", the data; `store` places the data.
template <typename STORE>
void sic_Write(std::uint8_t command, std::uint32_t itemSize, STORE store) {
  if (!sic_BeginCommand(command)) return;
  sic_ACCESS access;
  if (!sic_ReadAccessLine(&access, false, false)) return;
  const auto offset = sic_Span(access, itemSize);
  if (!offset) return;
  CPL_WriteAcknowledge(CPL_ACK_OK);
  const std::uint32_t total = std::uint32_t{access.count} * itemSize;
  if (!sic_ReadExactly(total)) {
    // The data line's CR is still to come (the parameter line's was read).
    CPL_SkipToMessageTerminator();
    CPL_WriteAcknowledge(CPL_ACK_SYNTAX_ERR);
    return;
  }
  for (std::uint32_t i = 0; i < access.count; ++i) {
    store(&sWindow[*offset + i * itemSize], &sIncoming[i * itemSize]);
  }
  CPL_WriteAcknowledge(CPL_ACK_OK);
}

// Items arrive most significant byte first and are kept little-endian.
template <std::uint32_t SIZE>
void sic_StoreItem(std::uint8_t* pTo, const std::uint8_t* pFrom) {
  for (std::uint32_t k = 0; k < SIZE; ++k) pTo[k] = pFrom[SIZE - 1 - k];
}

}  // namespace

void sic_ResetMemoryWindow() {
  sWindow.fill(0);
  sIncoming.fill(0);
}

std::optional<std::uint32_t> SIC_FindMemorySpan(std::uint32_t address, std::uint32_t count,
                                                std::uint32_t itemSize) {
  const std::uint64_t first = address - address % itemSize;
  const std::uint64_t end = first + std::uint64_t{count} * itemSize;
  if (count == 0 || first < SIC_MEMORY_WINDOW_BASE ||
      end > std::uint64_t{SIC_MEMORY_WINDOW_BASE} + SIC_MEMORY_WINDOW_SIZE) {
    return std::nullopt;
  }
  return static_cast<std::uint32_t>(first - SIC_MEMORY_WINDOW_BASE);
}

void SIC_CplRB() {
  if (const auto span = sic_BeginRead(SIC_CMD_RB, 1)) {
    CPL_WriteNonDecimalNum(CPL_HEX_NUM, CPL_BLK_COMPL, &sWindow[span->offset], span->count,
                           CPL_RMT);
  }
}

void SIC_CplRW() {
  if (const auto span = sic_BeginRead(SIC_CMD_RW, 2)) sic_WriteItems(span->offset, span->count, 2);
}

void SIC_CplRL() {
  if (const auto span = sic_BeginRead(SIC_CMD_RL, 4)) sic_WriteItems(span->offset, span->count, 4);
}

void SIC_CplWB() { sic_Write(SIC_CMD_WB, 1, sic_StoreItem<1>); }
void SIC_CplWW() { sic_Write(SIC_CMD_WW, 2, sic_StoreItem<2>); }
void SIC_CplWL() { sic_Write(SIC_CMD_WL, 4, sic_StoreItem<4>); }

void SIC_CplFM() {
  if (!sic_BeginCommand(SIC_CMD_FM)) return;
  sic_ACCESS access;
  if (!sic_ReadAccessLine(&access, true, true)) return;
  const auto offset = sic_Span(access, 1);
  if (!offset) return;
  std::memset(&sWindow[*offset], access.value, access.count);
  CPL_WriteAcknowledge(CPL_ACK_OK);
}
