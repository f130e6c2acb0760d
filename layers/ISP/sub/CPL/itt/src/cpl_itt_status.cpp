// cpl_itt_status.cpp - the status-word commands of menu "CPL".
#include <cctype>

#include "cpl_itt_local.h"
#include "ios_uart.h"

// Lets a script change the protocol core's status word and check how it looks on the line. The
// word is sent as a decimal number with CR into the transmit ring, and the decoder takes it from
// there byte by byte and names its bits. Leftover bytes would be decoded in its place, so the
// combined check empties the ring before it writes and reads.
int cplitt_ClearStatusWord() {
  CPL_ClearStatusWord();
  cplitt_PrintResult("CPL_ClearStatusWord", CPL_DONE);
  return 0;
}

int cplitt_SetStatusBit() {
  std::uint32_t bits = 0;
  int position = 1;
  // The loop stops at the first position without a known bit name; `position` is still 1 only if
  // there was none at all.
  for (;; ++position) {
    std::uint32_t bit = 0;
    if (ITT_GetParameter(ITT_PT_ENUMERATION, position, &bit, kCplStatusBitNames) != 0) break;
    bits |= bit;
  }
  if (position == 1) return cplitt_WrongArguments("SetStatusBit <status bit> [<status bit> ...]");
  CPL_SetStatusBits(static_cast<std::uint16_t>(bits));
  cplitt_PrintResult("CPL_SetStatusBits", CPL_DONE);
  cplitt_Print("CPL Status Word: 0x%04X", static_cast<unsigned>(CPL_QueryStatusWord()));
  return 0;
}

int cplitt_WriteStatusWord() {
  const CPL_STATUS status = CPL_WriteUInt16(CPL_QueryStatusWord(), CPL_DEC_NUM, CPL_RMT);
  cplitt_PrintResult("CPL_WriteStatusWord", status);
  return 0;
}

int cplitt_ReadStatusWordFromOutputQueue() {
  std::uint32_t word = 0;
  // Tells a CR alone from the word 0, which both leave `word` at 0.
  bool anyDigit = false;
  for (;;) {
    std::uint8_t b = 0;
    if (IOS_GetByteFromTransmitBuffer(IOS_H_UART_0, &b) != OK) {
      ITT_OutputText("No valid data found (missing data or terminator).");
      return 0;
    }
    if (b == '\r') break;
    if (std::isdigit(b) == 0) {
      ITT_OutputText("No valid CPLStatusWord found.");
      return 0;
    }
    anyDigit = true;
    // Digits beyond a 16-bit word cannot be a status word.
    word = word * 10 + (b - '0');
    // Checking after each digit also keeps the 32-bit sum from overflowing: it never exceeds 65535
    // * 10 + 9.
    if (word > 0xFFFF) {
      ITT_OutputText("No valid CPLStatusWord found.");
      return 0;
    }
  }
  if (!anyDigit) {
    ITT_OutputText("No value was found for CPL Status Word, only a PMT\n");
  } else if (word == 0) {
    ITT_OutputText("CPL Status Word has no status set.\n");
  } else {
    ITT_OutputText("CPLStatusWord has the following status bits set:\n");
    for (unsigned bit = 0; bit < 16; ++bit) {
      const std::uint32_t mask = 1u << bit;
      if ((word & mask) == 0) continue;
      if (const char* pName = cplitt_NameOf(kCplStatusBitNames, mask); pName != nullptr) {
        cplitt_Print("    %s", pName);
      } else {
        cplitt_Print("!!! undefined status bit, number:%u", bit);
      }
    }
  }
  return 0;
}

int cplitt_CheckStwAndClearOutQ() {
  cplitt_ClearOutputQueue();
  cplitt_WriteStatusWord();
  cplitt_ReadStatusWordFromOutputQueue();
  return 0;
}
