// idb_ring.cpp - the ring of the last 16 assertion messages.
//
// Written by the assertion path and read by a remote command; both run
// with the firmware's one-thread-at-a-time rule and make no kernel call
// while they touch the ring, so it needs no lock.
#include <array>
#include <cstdint>
#include <cstring>

#include "idb_local.h"

namespace {
std::array<std::array<char, IDB_MESSAGE_SIZE>, IDB_NR_OF_MESSAGES> sMessages{};
std::uint8_t sWritePosition = 0;
}  // namespace

void idb_ResetRing() {
  for (auto& message : sMessages) {
    message.fill('\0');
  }
  sWritePosition = 0;
}

void idb_StoreMessage(const char* pText) {
  auto& slot = sMessages[sWritePosition];
  std::strncpy(slot.data(), pText, IDB_MESSAGE_SIZE - 1);
  slot[IDB_MESSAGE_SIZE - 1] = '\0';
  sWritePosition = static_cast<std::uint8_t>((sWritePosition + 1) % IDB_NR_OF_MESSAGES);
}

// The slot at the write position is the oldest one: in a full ring it is
// the next to be overwritten, otherwise it is empty. So the scan starts
// there and every read returns the oldest message left, also in a full ring.
void IDB_GetNextMessage(char* pBuffer) {
  for (int i = 0; i < IDB_NR_OF_MESSAGES; ++i) {
    auto& slot = sMessages[(sWritePosition + i) % IDB_NR_OF_MESSAGES];
    if (slot[0] != '\0') {
      std::memcpy(pBuffer, slot.data(), IDB_MESSAGE_SIZE);
      slot.fill('\0');
      return;
    }
  }
  pBuffer[0] = '\0';
}
