// ios_send.cpp - the send lock: a framed message or a byte written to a
// serial port without another task's bytes in between.
#include "ios_bsem.h"

namespace {

// Holds "IOS_Lock" for one scope once the kernel runs its tasks; before
// that no other task can write, and no task could wait.
class ios_SendGuard {
 public:
  ios_SendGuard() : mLocked(KRN_Initialize_State == KRN_END_INITIALIZE) {
    if (mLocked) {
      KRN_ObtainSemaphore(&ios_SendLock, KRN_SUSPEND);
    }
  }
  ~ios_SendGuard() {
    if (mLocked) {
      KRN_ReleaseSemaphore(&ios_SendLock);
    }
  }
  ios_SendGuard(const ios_SendGuard&) = delete;
  ios_SendGuard& operator=(const ios_SendGuard&) = delete;

 private:
  bool mLocked;
};

}  // namespace

std::uint16_t IOS_SendFramed(IOS_HANDLE handle, std::uint8_t startByte, const void* pData,
                             std::uint16_t length, std::uint8_t endByte) {
  ios_SendGuard guard;
  IOS_Write(handle, &startByte, 1, 0);
  IOS_Write(handle, pData, length, 0);
  return IOS_Write(handle, &endByte, 1, 0);
}

std::uint16_t IOS_SendByte(IOS_HANDLE handle, std::uint8_t byte) {
  ios_SendGuard guard;
  return IOS_Write(handle, &byte, 1, 0);
}
