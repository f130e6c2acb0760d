// imc_codec_local.h - little-endian coding of the instrument control's file
// records, field by field at fixed offsets, and the setup record's coding.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "idb.h"
#include "imc_setup.h"

// Writes fields at offsets of a byte area; whatever is not written stays as
// the area was (the callers start from zeros, so padding is written as 0).
class imc_Writer {
 public:
  imc_Writer(std::uint8_t* pData, std::uint32_t size) : mData(pData), mSize(size) {}
  template <typename T>
  void Put(std::uint32_t offset, T value) {
    static_assert(std::is_arithmetic_v<T>);
    IDB_ASSERT(offset + sizeof(T) <= mSize);
    if constexpr (std::is_floating_point_v<T>) {
      using Bits = std::conditional_t<sizeof(T) == 8, std::uint64_t, std::uint32_t>;
      PutUnsigned(offset, std::bit_cast<Bits>(value), sizeof(T));
    } else {
      PutUnsigned(offset, static_cast<std::uint64_t>(value), sizeof(T));
    }
  }
  void PutBytes(std::uint32_t offset, const void* pBytes, std::uint32_t size) {
    IDB_ASSERT(offset + size <= mSize);
    std::memcpy(mData + offset, pBytes, size);
  }
  imc_Writer Sub(std::uint32_t offset, std::uint32_t size) const {
    IDB_ASSERT(offset + size <= mSize);
    return imc_Writer(mData + offset, size);
  }

 private:
  void PutUnsigned(std::uint32_t offset, std::uint64_t value, std::uint32_t size) {
    for (std::uint32_t i = 0; i < size; ++i) {
      mData[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
  }
  std::uint8_t* mData;
  std::uint32_t mSize;
};

// Reads fields at offsets of a byte area.
class imc_Reader {
 public:
  imc_Reader(const std::uint8_t* pData, std::uint32_t size) : mData(pData), mSize(size) {}
  template <typename T>
  T Get(std::uint32_t offset) const {
    static_assert(std::is_arithmetic_v<T>);
    IDB_ASSERT(offset + sizeof(T) <= mSize);
    std::uint64_t bits = 0;
    for (std::uint32_t i = 0; i < sizeof(T); ++i) {
      bits |= static_cast<std::uint64_t>(mData[offset + i]) << (8 * i);
    }
    if constexpr (std::is_floating_point_v<T>) {
      using Bits = std::conditional_t<sizeof(T) == 8, std::uint64_t, std::uint32_t>;
      return std::bit_cast<T>(static_cast<Bits>(bits));
    } else {
      return static_cast<T>(bits);
    }
  }
  void GetBytes(std::uint32_t offset, void* pBytes, std::uint32_t size) const {
    IDB_ASSERT(offset + size <= mSize);
    std::memcpy(pBytes, mData + offset, size);
  }
  imc_Reader Sub(std::uint32_t offset, std::uint32_t size) const {
    IDB_ASSERT(offset + size <= mSize);
    return imc_Reader(mData + offset, size);
  }

 private:
  const std::uint8_t* mData;
  std::uint32_t mSize;
};

// The setup record at the start of the area, field by field; padding is
// written as 0 and read as 0.
void imc_EncodeSetup(const IMC_SETUP& setup, imc_Writer out);
IMC_SETUP imc_DecodeSetup(imc_Reader in);
