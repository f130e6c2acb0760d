// drv_misc_bus.cpp - the serial bus to the synthesizer controller and the
// bit-banged I2C bus to the serial EEPROM.
//
// Both buses share the serial control register's data and clock lines and
// are serialised by "serBus". Idle lines are high. The I2C data input reads
// low in this system, so every byte is acknowledged and reads return 0.
#include <cstddef>

#include "drv_misc.h"
#include "drv_misc_local.h"
#include "idb.h"
#include "krn.h"

namespace {

constexpr std::uint16_t kSerialDataInMsk = 1u << 0;
// Bounds the polling in i2c_Select: serial EEPROMs do not acknowledge while they store a page, so
// some missing acknowledges are normal.
constexpr std::uint32_t kMaxSelectTries = 2000;
// A serial EEPROM wraps within its page, so DRV_I2cEepromWrite ends a transfer at multiples of 16.
constexpr std::uint32_t kPageSize = 16;
constexpr std::uint8_t kDeviceWrite = 0xA0;
constexpr std::uint8_t kDeviceRead = 0xA1;

KRN_SEMAPHORE sSerBusSemaphore{};

void bus_Set(std::uint16_t bits, bool high) {
  std::uint16_t& ctrl = drv_MiscSerialCtrl();
  if (high) {
    ctrl |= bits;
  } else {
    ctrl &= ~bits;
  }
  drv_MiscWriteSerialCtrl();
}

void bus_Clock(bool high) { bus_Set(drv_SER_SCL_OUT_MSK, high); }
void bus_Data(bool high) { bus_Set(drv_SER_SDA_OUT_MSK, high); }
bool bus_DataIn() { return (DRV_MiscRegisters().SERIAL_INPUT & kSerialDataInMsk) != 0; }

// Idle state required before and after a transfer: clock and data high, strobe low.
void bus_CheckLines() {
  const std::uint16_t buwSerialCtrl = drv_MiscSerialCtrl();
  const std::uint16_t buwIoOutputCmd = drv_MiscIoOutputCmd();
  IDB_ASSERT(buwSerialCtrl & drv_SER_SCL_OUT_MSK);
  IDB_ASSERT(buwSerialCtrl & drv_SER_SDA_OUT_MSK);
  IDB_ASSERT(~buwIoOutputCmd & drv_IO_OUT_SYNCON_WR_STRB_MSK);
}

void bus_Lock() {
  const STATUS status = KRN_ObtainSemaphore(&sSerBusSemaphore, KRN_SUSPEND);
  IDB_ASSERT(status == KRN_SUCCESS);
}

void bus_Unlock() {
  const STATUS status = KRN_ReleaseSemaphore(&sSerBusSemaphore);
  IDB_ASSERT(status == KRN_SUCCESS);
}

// I2C primitives.
void i2c_Start() {
  // Raising data while the clock is still low makes this usable as a repeated start after a byte;
  // the start itself is data falling while the clock is high.
  bus_Data(true);
  bus_Clock(true);
  bus_Data(false);
  bus_Clock(false);
}

void i2c_Stop() {
  // Needs data low on entry, as both byte routines leave it, so that data rises while the clock is
  // high. On an idle bus both writes change nothing.
  bus_Clock(true);
  bus_Data(true);
}

// Sends a byte; true when the device acknowledged it (data input low).
bool i2c_WriteByte(std::uint8_t byte) {
  for (int bit = 7; bit >= 0; --bit) {
    bus_Data(((byte >> bit) & 1u) != 0);
    bus_Clock(true);
    bus_Clock(false);
  }
  bus_Data(true);
  bus_Clock(true);
  const bool acknowledged = !bus_DataIn();
  bus_Clock(false);
  bus_Data(false);
  return acknowledged;
}

std::uint8_t i2c_ReadByte(bool acknowledge) {
  bus_Data(true);
  std::uint8_t byte = 0;
  for (int bit = 0; bit < 8; ++bit) {
    bus_Clock(true);
    byte = static_cast<std::uint8_t>((byte << 1) | (bus_DataIn() ? 1u : 0u));
    bus_Clock(false);
  }
  // Low acknowledges and asks for another byte; the last byte is left unacknowledged so that the
  // device lets go of the line before the stop.
  if (acknowledge) bus_Data(false);
  bus_Clock(true);
  bus_Clock(false);
  bus_Data(false);
  return byte;
}

// Start and device byte until acknowledged; false when it never was.
bool i2c_Select(std::uint8_t deviceByte) {
  for (std::uint32_t tries = 0; tries < kMaxSelectTries; ++tries) {
    i2c_Start();
    if (i2c_WriteByte(deviceByte)) return true;
  }
  return false;
}

// Checks the range and returns the block number shifted into bits 1 to 3 of the device byte:
// address 0x2A5 lies in block 2 and gives 4, so writing selects 0xA4. The pointer must be non-null
// even for a length of 0.
std::uint8_t i2c_MemBlock(std::uint32_t device, std::uint16_t address, std::uint16_t nrBytes,
                          const void* pData) {
  IDB_ASSERT(device < DRV_I2C_MAX);
  IDB_ASSERT_MSG(static_cast<std::int32_t>(nrBytes) <=
                     static_cast<std::int32_t>(DRV_EEPROM_SIZE) - static_cast<std::int32_t>(address),
                 "nrBytes <= (DRV_EEPROM_SIZE - address)");
  IDB_ASSERT(pData != NULL);
  // An address with bit 10 set lies beyond the four blocks.
  const auto memBlock = static_cast<std::uint8_t>(2 * ((address >> 8) & 7u));
  IDB_ASSERT((memBlock >> 1) < DRV_EEPROM_NRBLOCKS);
  return memBlock;
}

}  // namespace

void drv_MiscBusReset() { sSerBusSemaphore = KRN_SEMAPHORE{}; }

void drv_MiscBusCreateLock() {
  const STATUS status = KRN_CreateSemaphore(&sSerBusSemaphore, "serBus", 1, KRN_FIFO);
  IDB_ASSERT(status == KRN_SUCCESS);
}

void DRV_WriteSerialBus(std::uint32_t device, std::uint8_t address, std::uint32_t data) {
  bus_Lock();
  IDB_ASSERT(device < DRV_SERIAL_MAX);
  IDB_ASSERT_MSG(address <= 0x0F, "address <= (UINT8)0x0F");
  std::uint8_t addressByte = 0;
  switch (device) {
    case 0:
      addressByte = address;
      break;
    case 1:
      addressByte = static_cast<std::uint8_t>(address + 16);
      break;
    default:
      IDB_FATAL("Unknown device");
  }
  bus_CheckLines();
  // Most significant bit first, with data changing while the clock is low. The EEPROM on the same
  // lines therefore sees no start condition.
  const auto shiftOut = [](std::uint32_t value, int bits) {
    for (int bit = bits - 1; bit >= 0; --bit) {
      bus_Clock(false);
      bus_Data(((value >> bit) & 1u) != 0);
      bus_Clock(true);
    }
  };
  shiftOut(data, 32);
  shiftOut(addressByte, 8);
  bus_Data(true);
  std::uint16_t& io = drv_MiscIoOutputCmd();
  // The strobe follows all 40 bits and needs two register writes to form a pulse.
  io |= drv_IO_OUT_SYNCON_WR_STRB_MSK;
  drv_MiscWriteIoOutputCmd();
  io &= ~drv_IO_OUT_SYNCON_WR_STRB_MSK;
  drv_MiscWriteIoOutputCmd();
  bus_CheckLines();
  bus_Unlock();
}

std::uint32_t DRV_I2cEepromRead(std::uint32_t device, std::uint16_t address,
                                std::uint16_t nrBytes, std::uint8_t* pData) {
  bus_Lock();
  bus_CheckLines();
  const std::uint8_t memBlock = i2c_MemBlock(device, address, nrBytes, pData);
  std::uint32_t nrRead = 0;
  if ((nrBytes != 0) && i2c_Select(static_cast<std::uint8_t>(kDeviceWrite + memBlock))) {
    // This write transfer just sets the device's address counter; the repeated start then switches
    // to reading, and the counter advances with the bytes read.
    i2c_WriteByte(static_cast<std::uint8_t>(address & 0xFFu));
    i2c_Start();
    i2c_WriteByte(static_cast<std::uint8_t>(kDeviceRead + memBlock));
    for (std::uint16_t i = 0; i < nrBytes; ++i) {
      pData[i] = i2c_ReadByte(i + 1 < nrBytes);
      ++nrRead;
    }
  }
  i2c_Stop();
  bus_CheckLines();
  bus_Unlock();
  return nrRead;
}

std::uint32_t DRV_I2cEepromWrite(std::uint32_t device, std::uint16_t address,
                                 std::uint16_t nrBytes, const std::uint8_t* pData) {
  bus_Lock();
  bus_CheckLines();
  // Called for its checks; the block is worked out again below because a write can cross into the
  // next one.
  i2c_MemBlock(device, address, nrBytes, pData);
  std::uint32_t nrWritten = 0;
  // One pass per page: 20 bytes from address 14 go out as 2, 16 and 2. The select at the top of
  // the next pass waits while the device stores the previous page.
  while (nrWritten < nrBytes) {
    const auto position = static_cast<std::uint16_t>(address + nrWritten);
    const auto memBlock = static_cast<std::uint8_t>(2 * ((position >> 8) & 7u));
    if (!i2c_Select(static_cast<std::uint8_t>(kDeviceWrite + memBlock))) break;
    bool acknowledged = i2c_WriteByte(static_cast<std::uint8_t>(position & 0xFFu));
    // Data bytes while they stay in the page and are acknowledged.
    do {
      acknowledged = acknowledged && i2c_WriteByte(pData[nrWritten]);
      if (acknowledged) ++nrWritten;
    } while (acknowledged && (nrWritten < nrBytes) && (((address + nrWritten) % kPageSize) != 0));
    i2c_Stop();
    if (!acknowledged) break;
  }
  // Ends the transfer when the select failed; after a completed pass the lines are already high
  // and nothing changes.
  i2c_Stop();
  bus_CheckLines();
  bus_Unlock();
  return nrWritten;
}
