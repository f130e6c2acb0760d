// imc_cable_file_local.h - the coding of "cable.bin", for the file and its
// tests.
#pragma once

#include <cstdint>

#include "imc_cable_local.h"

inline constexpr std::uint32_t IMC_CABLE_FILE_SIZE = 5918;

// The store and marker as the file's bytes (padding 0).
void imc_EncodeCableFile(const imc_CABLE_STORE& store, std::uint32_t marker,
                         std::uint8_t* pImage);
// The file's bytes into *pStore when the whole file is sound; otherwise
// false and *pStore untouched.
bool imc_DecodeCableFile(const std::uint8_t* pImage, imc_CABLE_STORE* pStore);
