// dob_record_fuzz.cpp - a data-object transfer record, as PD and the
// other receivers take it from a block, through the record reader and,
// when the reader takes it, through what the instrument then does with the
// object: the viewers' readouts and diagram rows, and the copy a dataset
// keeps.
//
// The block framing (length, checksum) is the remote line's own target;
// here the harness frames nothing, so every field of the record ranges over
// all its values: the input's first byte picks the object type, the rest is
// the record, cut or padded with zeros to the type's length (a trace's by
// bits 4 to 6 of its point format). Each input runs in a firmware of the
// system services and data objects, booted on the virtual clock.
#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "dob.h"
#include "dob_marker.h"
#include "dob_power.h"
#include "dob_trace.h"
#include "firmware_boot.h"
#include "fuzz_target.h"
#include "idh.h"
#include "lib_unit.h"
#include "sic_dob.h"
#include "sic_local.h"

namespace {

constexpr std::array<DOB_OBJECT_TYPE, 4> kTypes = {DOB_TRACE, DOB_MARKER, DOB_POWER,
                                                  DOB_POWER_SENSOR};
constexpr std::size_t kPointFormatAt = 40;
constexpr double kNoCount = 1e33;

std::uint16_t RecordLength(DOB_OBJECT_TYPE type, const std::uint8_t* pRecord,
                           std::size_t size) {
  switch (type) {
    case DOB_TRACE: {
      const bool two = size > kPointFormatAt && (pRecord[kPointFormatAt] & 0x70) == 0x40;
      return two ? SIC_TRACE_MINMAX_RECORD_SIZE : SIC_TRACE_RECORD_SIZE;
    }
    case DOB_MARKER: return SIC_MARKER_RECORD_SIZE;
    case DOB_POWER: return SIC_POWER_RECORD_SIZE;
    default: return SIC_POWER_SENSOR_RECORD_SIZE;
  }
}

// Two levels as the viewers show them: each alone, and the first against
// the second.
void ShowLevels(LIB_LEVEL level, LIB_LEVEL reference, std::int32_t unit, LIB_LEVEL unitOffset) {
  std::array<char, 32> number{};
  std::array<char, 32> unitText{};
  const auto u = static_cast<LIB_LEVEL_UNIT>(unit);
  for (const bool perHertz : {false, true}) {
    for (const LIB_LEVEL alone : {level, reference}) {
      LIB_FormatLevel(alone, unitOffset, u, number.data(), number.size(), unitText.data(),
                      unitText.size(), perHertz);
    }
    LIB_FormatLevelDelta(reference, level, unitOffset, u, number.data(), number.size(),
                         unitText.data(), unitText.size(), perHertz);
  }
}

void ShowTrace(DOB_HANDLE h) {
  const std::int32_t unit = DOB_TrcQueryUnit(h);
  const LIB_LEVEL unitOffset = DOB_TrcQueryUnitOffset(h);
  const LIB_LEVEL offset = DOB_TrcQueryOffset(h);
  const std::int32_t factor = DOB_TrcQueryPixelFactor(h);
  const std::int32_t linLog = DOB_TrcQueryLinLog(h);
  LIB_LevelToDisplayRow(DOB_TrcQueryLineLevel(h), offset, factor, linLog);
  for (std::int16_t i = 0; i < DOB_NR_OF_TRACE_POINTS; ++i) {
    // A marker on the point reads its level in the trace's unit.
    const LIB_LEVEL min = DOB_TrcQueryMinValue(h, i);
    const LIB_LEVEL max = DOB_TrcQueryMaxValue(h, i);
    LIB_LevelToDisplayRow(min, offset, factor, linLog);
    LIB_LevelToDisplayRow(max, offset, factor, linLog);
    ShowLevels(max, min, unit, unitOffset);
  }
}

void ShowMarker(DOB_HANDLE h) {
  const std::int32_t unit = DOB_MrkQueryUnit(h);
  const LIB_LEVEL unitOffset = DOB_MrkQueryUnitOffset(h);
  const LIB_LEVEL level1 = DOB_MrkQueryMarker1Level(h);
  const LIB_LEVEL noise1 = DOB_MrkQueryMarker1NoiseLevel(h);
  ShowLevels(DOB_MrkQueryMarker2Level(h), level1, unit, unitOffset);
  ShowLevels(DOB_MrkQueryMarker2NoiseLevel(h), noise1, unit, unitOffset);
  ShowLevels(noise1, level1, unit, unitOffset);
  for (const LIB_LEVEL level : {level1, DOB_MrkQueryMarker2Level(h)}) {
    LIB_LevelToDisplayRow(level, DOB_MrkQueryOffset(h), DOB_MrkQueryPixelFactor(h),
                          DOB_MrkQueryLinLog(h));
  }
  const double count = DOB_MrkQueryCountFrequency(h);
  if (DOB_MrkQueryFreqCountActive(h) != 0 && count != kNoCount) {
    std::array<char, 32> text{};
    LIB_FormatFrequency(text.data(), text.size(), count);
  }
}

// The record into a fresh object of `type`; a record the reader takes is
// shown, kept as a dataset keeps it, and recalled.
void ReadRecord(DOB_OBJECT_TYPE type, const std::vector<std::uint8_t>& record) {
  const DOB_HANDLE h = DOB_CreateDataObject(type, 0);
  std::memcpy(sic_TransferBuffer(), record.data(), record.size());
  IDH_ConsumerLockDataObject(h);
  if (sic_ParseDobRecord(h, static_cast<std::uint16_t>(record.size()))) {
    switch (type) {
      case DOB_TRACE: ShowTrace(h); break;
      case DOB_MARKER: ShowMarker(h); break;
      case DOB_POWER:
        ShowLevels(DOB_PwrQueryLevel(h), INT32_MAX, DOB_PwrQueryUnit(h),
                   DOB_PwrQueryUnitOffset(h));
        break;
      default:
        ShowLevels(DOB_PwrsQueryLevel(h), INT32_MAX, DOB_PwrsQueryUnit(h),
                   DOB_PwrsQueryUnitOffset(h));
        break;
    }
    alignas(8) std::array<std::uint8_t, 2500> kept{};
    DOB_SaveDataObject(reinterpret_cast<DOB_HANDLE>(kept.data()), h);
    DOB_RecallDataObject(h, reinterpret_cast<DOB_HANDLE>(kept.data()));
    sic_BuildDobRecord(h);
  }
  IDH_ConsumerUnlockDataObject(h);
  DOB_DestroyDataObject(h);
}

void RunInFirmware(std::function<void()> body) {
  using kvx_testing::BootPart;
  kvx_testing::FirmwareBoot boot({BootPart::kServices, BootPart::kDataObjects}, std::move(body));
}

}  // namespace

// The records the instrument's own writer makes of fresh objects of each
// type, and of a trace with two values per point.
std::vector<kvx_fuzz::Seed> kvx_fuzz::Seeds() {
  std::vector<Seed> seeds;
  RunInFirmware([&seeds] {
    const char* kNames[] = {"trace", "marker", "power", "power-sensor"};
    for (std::uint8_t kind = 0; kind < kTypes.size(); ++kind) {
      const DOB_HANDLE h = DOB_CreateDataObject(kTypes[kind], 0);
      IDH_ConsumerLockDataObject(h);
      for (const std::int32_t detector : {4, 2}) {
        if (kTypes[kind] == DOB_TRACE) DOB_TrcSetDetector(h, detector);
        const std::uint16_t length = sic_BuildDobRecord(h);
        std::vector<std::uint8_t> bytes{kind};
        bytes.insert(bytes.end(), sic_TransferBuffer(), sic_TransferBuffer() + length);
        seeds.push_back({std::string(kNames[kind]) + (detector == 2 ? "-two-values" : ""), bytes});
        if (kTypes[kind] != DOB_TRACE) break;
      }
      IDH_ConsumerUnlockDataObject(h);
      DOB_DestroyDataObject(h);
    }
  });
  return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t size) {
  if (size == 0) return 0;
  const DOB_OBJECT_TYPE type = kTypes[pData[0] % kTypes.size()];
  const std::uint8_t* pRecord = pData + 1;
  const std::size_t given = size - 1;
  std::vector<std::uint8_t> record(RecordLength(type, pRecord, given), 0);
  std::copy_n(pRecord, std::min(given, record.size()), record.begin());
  RunInFirmware([type, &record] { ReadRecord(type, record); });
  return 0;
}
