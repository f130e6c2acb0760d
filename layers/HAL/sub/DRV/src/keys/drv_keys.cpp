// drv_keys.cpp - the key-matrix port driver.
//
// Its callers (the keyboard scan in "KEY_TASK", the "KBDSCAN" timer
// routine, the start-up) run one at a time on the kernel, so the shadow
// needs no lock.
#include "drv_keys.h"

#include "idb.h"

namespace {

std::uint16_t sKeyRegister = 0;  // the simulated board register
std::uint16_t sKeyShadow = 0;

void drv_WriteKeyRegister(std::uint16_t value) { sKeyRegister = value; }

void drv_ResetKeyPort() {
  sKeyShadow = DRV_KEY_ROWS_MASK;
  drv_WriteKeyRegister(sKeyShadow);
}

}  // namespace

void DRV_KeyInit() { drv_ResetKeyPort(); }

void DRV_KeyStop() { drv_ResetKeyPort(); }

void DRV_KeySelectRow(std::uint8_t rowSelect) {
  std::uint16_t rows = DRV_KEY_ROWS_MASK;
  if (rowSelect < 8) {
    rows = static_cast<std::uint16_t>(DRV_KEY_ROWS_MASK & ~(1u << rowSelect));
  } else if (rowSelect != DRV_ROW_NONE) {
    IDB_ASSERT(rowSelect == DRV_ROW_ALL);
    rows = 0;
  }
  sKeyShadow = static_cast<std::uint16_t>((sKeyShadow & ~DRV_KEY_ROWS_MASK) | rows);
  drv_WriteKeyRegister(sKeyShadow);
}

void DRV_KeyEnableInterrupt(std::uint8_t on) {
  if (on != 0) {
    drv_WriteKeyRegister(static_cast<std::uint16_t>(sKeyShadow | DRV_KEY_INT_ACK));
    sKeyShadow = static_cast<std::uint16_t>(sKeyShadow | DRV_KEY_INT_ENABLE);
  } else {
    sKeyShadow = static_cast<std::uint16_t>(sKeyShadow & ~DRV_KEY_INT_ENABLE);
  }
  drv_WriteKeyRegister(sKeyShadow);
}

void DRV_KeyAckInterrupt() {
  drv_WriteKeyRegister(static_cast<std::uint16_t>(sKeyShadow | DRV_KEY_INT_ACK));
  drv_WriteKeyRegister(sKeyShadow);
}

std::uint16_t DRV_KeyGetRegister() { return sKeyRegister; }

std::uint16_t DRV_KeyGetShadow() { return sKeyShadow; }
