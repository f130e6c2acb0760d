// imc_dataset_local.h - the dataset slots and list, shared by the pool
// operations, the names and the file.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "imc_local.h"

inline constexpr std::uint32_t imc_TRACE_SAVE_RECALL_SIZE = IMC_DATASET_TRACE_SIZE;
inline constexpr std::uint32_t imc_DOB_TYPE_SAVE_RECALL_SIZE = IMC_DATASET_DOB_SIZE;
inline constexpr std::uint32_t imc_NR_OF_SLOTS = MAX_DATASET_CNT + 2;
inline constexpr std::uint32_t imc_REMOTE_SLOT = MAX_DATASET_CNT;
inline constexpr std::uint32_t imc_SAVE_SLOT = MAX_DATASET_CNT + 1;
// The list head when the pool is empty.
inline constexpr std::uint32_t imc_NO_DATASET = 0xFFFFFFFFu;

struct imc_DATASET_POOL {
  std::array<IMC_DATASET, imc_NR_OF_SLOTS> slots;
  std::uint32_t head;  // slot of the newest dataset
};

imc_DATASET_POOL& imc_Datasets();
std::uint32_t imc_SlotOf(IMC_DATASET_HANDLE hDataset);

// A name split at its first "."; the number is absent without "." or
// without anything behind it, and -1 when what follows is no number.
struct imc_DATASET_NAME {
  std::string body;
  std::optional<std::int32_t> number;
};
imc_DATASET_NAME imc_SplitName(const char* name);
bool imc_IsBodyValid(const std::string& body);
// The bodies without regard to case.
bool imc_SameBody(const std::string& a, const std::string& b);
// The next free number of `body` among the pooled datasets other than
// `exclude`.
std::int32_t imc_NextFreeNumber(const std::string& body, IMC_DATASET_HANDLE exclude);
// "<body>.%03d" into the slot's name.
void imc_WriteName(IMC_DATASET* pDataset, const std::string& body, std::int32_t number);
// The dataset is one the file check loads: flags, name, measurement type
// (the setup's own), setup and the images the type keeps.
bool imc_IsDatasetSound(const IMC_DATASET& dataset);
// Re-orders the list by seconds, newest first, keeping the order of equal
// seconds.
void imc_SortDatasets();
