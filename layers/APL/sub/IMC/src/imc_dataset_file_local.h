// imc_dataset_file_local.h - the coding of "dset.bin", for the file and
// its tests.
#pragma once

#include <cstdint>

#include "imc_dataset_local.h"

inline constexpr std::uint32_t IMC_DATASET_FILE_SIZE = 317436;
inline constexpr std::uint32_t IMC_DATASET_RECORD_SIZE = 3112;
inline constexpr std::uint32_t IMC_DATASET_RECORDS_OFFSET = 12;
// The address the file gives Dataset[0]; links are this plus slot x 3112.
inline constexpr std::uint32_t IMC_DATASET_FILE_BASE = 0x00A00000u;

// The pool and marker as the file's bytes (padding 0), with addresses from
// `base`.
void imc_EncodeDatasetFile(const imc_DATASET_POOL& pool, std::uint32_t marker, std::uint32_t base,
                           std::uint8_t* pImage);
// The file's bytes into *pPool when the whole file is sound (the remote
// slot and save buffer empty); otherwise false and *pPool untouched.
bool imc_DecodeDatasetFile(const std::uint8_t* pImage, imc_DATASET_POOL* pPool);
