// dataset_file_fuzz.cpp - "dset.bin" through the decoder IMC_LoadDatasetFile
// hands a whole file to. An input is the file's first bytes; the rest of
// the file is zero (any file of the right size can be met on disk).
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "dob.h"
#include "fuzz_target.h"
#include "imc_dataset_file_local.h"
#include "imc_setup.h"

namespace {

std::array<std::uint8_t, IMC_DATASET_FILE_SIZE> sFile{};
imc_DATASET_POOL sPool{};

template <typename Record>
void PutImage(const Record& record, std::uint8_t* pImage) {
  std::memcpy(pImage, &record, sizeof(record));
}

// A spectrum dataset as the pool keeps one: default setup, a trace and a
// marker image.
IMC_DATASET SpectrumDataset(const char* pName, std::uint32_t seconds) {
  IMC_DATASET dataset{};
  dataset.inUse = 1;
  dataset.complete = 1;
  std::snprintf(dataset.name, sizeof(dataset.name), "%s", pName);
  dataset.time.seconds = seconds;
  dataset.setup = IMC_MakeDefaultSetup();
  dataset.measurementType = dataset.setup.MeasurementType;
  DOB_TRACE_DATA_OBJECT trace{};
  trace.objectAdmin.objectType = DOB_TRACE;
  trace.sweepPosition = DOB_NR_OF_TRACE_POINTS;
  for (std::uint32_t i = 0; i < DOB_NR_OF_TRACE_POINTS; ++i) {
    trace.minValues[i] = static_cast<LIB_LEVEL>(-4000 - i);
    trace.maxValues[i] = static_cast<LIB_LEVEL>(-3000 + i);
  }
  PutImage(trace, dataset.traceData);
  DOB_MARKER_DATA_OBJECT marker{};
  marker.objectAdmin.objectType = DOB_MARKER;
  marker.marker1Active = 1;
  marker.marker1Position = 150;
  marker.marker2Position = DOB_MRK_RIGHT;
  PutImage(marker, dataset.dobData);
  return dataset;
}

std::vector<std::uint8_t> File(const imc_DATASET_POOL& pool) {
  std::vector<std::uint8_t> bytes(IMC_DATASET_FILE_SIZE);
  imc_EncodeDatasetFile(pool, IMC_RAM_MARKER_VALID, IMC_DATASET_FILE_BASE, bytes.data());
  return bytes;
}

}  // namespace

std::vector<kvx_fuzz::Seed> kvx_fuzz::Seeds() {
  static imc_DATASET_POOL pool{};
  pool.head = imc_NO_DATASET;
  std::vector<Seed> seeds;
  seeds.push_back({"empty", File(pool)});
  // Two datasets, the newer at the head, linked both ways in a cycle.
  pool.slots[0] = SpectrumDataset("MEAS.001", 1000);
  pool.slots[1] = SpectrumDataset("MEAS.002", 2000);
  pool.slots[1].next = 0;
  pool.slots[1].prev = 0;
  pool.slots[0].next = 1;
  pool.slots[0].prev = 1;
  pool.head = 1;
  seeds.push_back({"two-spectra", File(pool)});
  return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t size) {
  const std::size_t n = std::min<std::size_t>(size, sFile.size());
  std::memcpy(sFile.data(), pData, n);
  std::memset(sFile.data() + n, 0, sFile.size() - n);
  imc_DecodeDatasetFile(sFile.data(), &sPool);
  return 0;
}
