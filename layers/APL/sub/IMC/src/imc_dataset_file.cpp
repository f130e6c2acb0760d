// imc_dataset_file.cpp - "dset.bin": the dataset pool, written at shutdown
// and read at start, little-endian, field by field:
//   0   list head: the address of the newest dataset, 0 for an empty pool
//   4   the RAM marker
//   8   the address of Dataset[0] when written
//   12  102 records of 3112 bytes
// A record: inUse 0, complete 1, name 2 (22), time 24 (seconds, then
// milliseconds at 28, negative flag at 30), locked 32, measurement type 36,
// pNext 40, pPrev 44 (addresses), setup 48 (312), trace image 360 (2500),
// second image 2860 (250). Which images a record holds, and in which
// field, follows from its measurement type.
//
// Addresses are rebased on reading into slot indices. The file comes from
// outside: it is checked whole before anything is taken over, and a damaged
// one is set aside so that the next save cannot overwrite it; one that
// cannot be read is kept and not written over.
#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "imc_codec_local.h"
#include "imc_dataset_file_local.h"

namespace {

constexpr const char* kFileName = "dset.bin";
static_assert(IMC_DATASET_FILE_SIZE ==
              IMC_DATASET_RECORDS_OFFSET + imc_NR_OF_SLOTS * IMC_DATASET_RECORD_SIZE);
static_assert(sizeof(IMC_DATASET) == IMC_DATASET_RECORD_SIZE);

constexpr std::uint32_t kSetupOffset = 48;
constexpr std::uint32_t kTraceOffset = 360;
constexpr std::uint32_t kDobOffset = 2860;

// The bytes of a data-object image that hold fields; the rest is padding.
struct imc_SPAN {
  std::uint32_t offset;
  std::uint32_t size;
};
#define IMC_SPAN_OF(type, member) \
  imc_SPAN { offsetof(type, member), sizeof(type::member) }

constexpr std::array<imc_SPAN, 6> kHeaderSpans{{{0, 4}, {4, 1}, {8, 4}, {12, 2}, {14, 1}, {16, 1}}};
static_assert(offsetof(DOB_DATA_OBJECT_ADMIN, timeStamp) == 8 &&
              offsetof(DOB_DATA_OBJECT_ADMIN, statusFlag) == 16);

constexpr std::array<imc_SPAN, 13> kTraceSpans{{
    IMC_SPAN_OF(DOB_TRACE_DATA_OBJECT, offset),
    IMC_SPAN_OF(DOB_TRACE_DATA_OBJECT, pixelFactor),
    IMC_SPAN_OF(DOB_TRACE_DATA_OBJECT, unit),
    IMC_SPAN_OF(DOB_TRACE_DATA_OBJECT, unitOffset),
    IMC_SPAN_OF(DOB_TRACE_DATA_OBJECT, videoTrigLevel),
    IMC_SPAN_OF(DOB_TRACE_DATA_OBJECT, videoTrigActive),
    IMC_SPAN_OF(DOB_TRACE_DATA_OBJECT, lineLevel),
    IMC_SPAN_OF(DOB_TRACE_DATA_OBJECT, lineActive),
    IMC_SPAN_OF(DOB_TRACE_DATA_OBJECT, detector),
    IMC_SPAN_OF(DOB_TRACE_DATA_OBJECT, linLog),
    IMC_SPAN_OF(DOB_TRACE_DATA_OBJECT, sweepPosition),
    IMC_SPAN_OF(DOB_TRACE_DATA_OBJECT, minValues),
    IMC_SPAN_OF(DOB_TRACE_DATA_OBJECT, maxValues),
}};

constexpr std::array<imc_SPAN, 19> kMarkerSpans{{
    IMC_SPAN_OF(DOB_MARKER_DATA_OBJECT, marker2Absolute),
    IMC_SPAN_OF(DOB_MARKER_DATA_OBJECT, marker1Active),
    IMC_SPAN_OF(DOB_MARKER_DATA_OBJECT, marker1NoiseLevel),
    IMC_SPAN_OF(DOB_MARKER_DATA_OBJECT, marker1Level),
    IMC_SPAN_OF(DOB_MARKER_DATA_OBJECT, marker1Frequency),
    IMC_SPAN_OF(DOB_MARKER_DATA_OBJECT, marker1Position),
    IMC_SPAN_OF(DOB_MARKER_DATA_OBJECT, marker2Active),
    IMC_SPAN_OF(DOB_MARKER_DATA_OBJECT, marker2NoiseLevel),
    IMC_SPAN_OF(DOB_MARKER_DATA_OBJECT, marker2Level),
    IMC_SPAN_OF(DOB_MARKER_DATA_OBJECT, marker2Frequency),
    IMC_SPAN_OF(DOB_MARKER_DATA_OBJECT, marker2Position),
    IMC_SPAN_OF(DOB_MARKER_DATA_OBJECT, countFrequency),
    IMC_SPAN_OF(DOB_MARKER_DATA_OBJECT, freqCountActive),
    IMC_SPAN_OF(DOB_MARKER_DATA_OBJECT, unit),
    IMC_SPAN_OF(DOB_MARKER_DATA_OBJECT, unitOffset),
    IMC_SPAN_OF(DOB_MARKER_DATA_OBJECT, noiseMarkerActive),
    IMC_SPAN_OF(DOB_MARKER_DATA_OBJECT, offset),
    IMC_SPAN_OF(DOB_MARKER_DATA_OBJECT, pixelFactor),
    IMC_SPAN_OF(DOB_MARKER_DATA_OBJECT, linLog),
}};

constexpr std::array<imc_SPAN, 5> kPowerSensorSpans{{
    IMC_SPAN_OF(DOB_POWER_SENSOR_DATA_OBJECT, unit),
    IMC_SPAN_OF(DOB_POWER_SENSOR_DATA_OBJECT, unitOffset),
    IMC_SPAN_OF(DOB_POWER_SENSOR_DATA_OBJECT, scaleReference),
    IMC_SPAN_OF(DOB_POWER_SENSOR_DATA_OBJECT, level),
    IMC_SPAN_OF(DOB_POWER_SENSOR_DATA_OBJECT, barLevel),
}};

constexpr std::array<imc_SPAN, 6> kPowerSpans{{
    IMC_SPAN_OF(DOB_POWER_DATA_OBJECT, active),
    IMC_SPAN_OF(DOB_POWER_DATA_OBJECT, unit),
    IMC_SPAN_OF(DOB_POWER_DATA_OBJECT, unitOffset),
    IMC_SPAN_OF(DOB_POWER_DATA_OBJECT, line1Position),
    IMC_SPAN_OF(DOB_POWER_DATA_OBJECT, line2Position),
    IMC_SPAN_OF(DOB_POWER_DATA_OBJECT, level),
}};

template <std::size_t N>
constexpr std::uint32_t imc_SpansEnd(const std::array<imc_SPAN, N>& spans) {
  std::uint32_t end = 0;
  for (const imc_SPAN& span : spans) end = std::max(end, span.offset + span.size);
  return end;
}
static_assert(imc_SpansEnd(kHeaderSpans) <= sizeof(DOB_DATA_OBJECT_ADMIN));
static_assert(imc_SpansEnd(kTraceSpans) <= sizeof(DOB_TRACE_DATA_OBJECT));
static_assert(imc_SpansEnd(kMarkerSpans) <= sizeof(DOB_MARKER_DATA_OBJECT));
static_assert(imc_SpansEnd(kPowerSensorSpans) <= sizeof(DOB_POWER_SENSOR_DATA_OBJECT));
static_assert(imc_SpansEnd(kPowerSpans) <= sizeof(DOB_POWER_DATA_OBJECT));

// The type word of a field that holds no image.
constexpr std::uint32_t kNoImage = 0;

// The images a dataset of a measurement type keeps: the trace field holds
// the trace (or nothing), the second field one object of the type's kind
// (or nothing). Every other layout is refused before anything is copied.
struct imc_IMAGE_LAYOUT {
  std::uint32_t trace;
  std::uint32_t other;
};

constexpr imc_IMAGE_LAYOUT imc_ImageLayout(std::int32_t measurementType) {
  switch (measurementType) {
    case MEASUREMENT_SPA:
    case MEASUREMENT_TRG:
    case MEASUREMENT_DTF:
      return {DOB_TRACE, DOB_MARKER};
    case MEASUREMENT_CHP:
    case MEASUREMENT_TDA:
      return {DOB_TRACE, DOB_POWER};
    case MEASUREMENT_PWS:
      return {kNoImage, DOB_POWER_SENSOR};
    default:
      return {kNoImage, kNoImage};
  }
}

// The bytes an image of `type` fills; 0 for a type no dataset keeps.
constexpr std::uint32_t imc_ImageSize(std::uint32_t type) {
  switch (type) {
    case DOB_TRACE:
      return sizeof(DOB_TRACE_DATA_OBJECT);
    case DOB_MARKER:
      return sizeof(DOB_MARKER_DATA_OBJECT);
    case DOB_POWER_SENSOR:
      return sizeof(DOB_POWER_SENSOR_DATA_OBJECT);
    case DOB_POWER:
      return sizeof(DOB_POWER_DATA_OBJECT);
    default:
      return 0;
  }
}

// Every layout's images fit their fields.
constexpr bool imc_DoLayoutsFit() {
  for (std::int32_t type = MEASUREMENT_NON; type < MEASUREMENT_MAX; ++type) {
    const imc_IMAGE_LAYOUT layout = imc_ImageLayout(type);
    if (imc_ImageSize(layout.trace) > IMC_DATASET_TRACE_SIZE ||
        imc_ImageSize(layout.other) > IMC_DATASET_DOB_SIZE) {
      return false;
    }
  }
  return true;
}
static_assert(imc_DoLayoutsFit());

template <std::size_t N>
void imc_CopySpans(const std::array<imc_SPAN, N>& spans, const std::uint8_t* pFrom,
                   std::uint8_t* pTo) {
  for (const imc_SPAN& span : spans) std::memcpy(pTo + span.offset, pFrom + span.offset, span.size);
}

// The fields of an image of `type` (the one the dataset's layout gives the
// field, checked before), its padding and the bytes behind the record
// zero. Images are the data objects' own little-endian storage format, so
// a field's bytes are its coding.
void imc_CopyImage(const std::uint8_t* pFrom, std::uint8_t* pTo, std::uint32_t size,
                   std::uint32_t type) {
  std::memset(pTo, 0, size);
  if (type == kNoImage) return;
  IDB_ASSERT(imc_ImageSize(type) != 0 && imc_ImageSize(type) <= size);
  switch (type) {
    case DOB_TRACE:
      imc_CopySpans(kTraceSpans, pFrom, pTo);
      break;
    case DOB_MARKER:
      imc_CopySpans(kMarkerSpans, pFrom, pTo);
      break;
    case DOB_POWER_SENSOR:
      imc_CopySpans(kPowerSensorSpans, pFrom, pTo);
      break;
    case DOB_POWER:
      imc_CopySpans(kPowerSpans, pFrom, pTo);
      break;
    default:
      break;
  }
  imc_CopySpans(kHeaderSpans, pFrom, pTo);
}

std::uint32_t imc_ImageType(const std::uint8_t* pImage) {
  std::uint32_t type = 0;
  std::memcpy(&type, pImage, sizeof(type));
  return type;
}

template <typename Record>
Record imc_ImageRecord(const std::uint8_t* pImage) {
  Record record{};
  std::memcpy(&record, pImage, sizeof(record));
  return record;
}

bool imc_IsUnit(std::int32_t unit) { return unit >= 0 && unit <= 7; }
bool imc_IsScaleMode(std::int32_t linLog) { return linLog >= 0 && linLog <= 3; }
bool imc_IsMarkerPosition(std::int16_t position) {
  return position >= DOB_MRK_LEFT && position <= DOB_MRK_RIGHT;
}

// The image holds a record of `type` with its indices in range.
bool imc_IsImageSound(const std::uint8_t* pImage, std::uint32_t type) {
  if (imc_ImageRecord<DOB_DATA_OBJECT_ADMIN>(pImage).objectType != type) return false;
  switch (type) {
    case DOB_TRACE: {
      const auto trace = imc_ImageRecord<DOB_TRACE_DATA_OBJECT>(pImage);
      return imc_IsScaleMode(trace.linLog) && imc_IsUnit(trace.unit) &&
             trace.sweepPosition <= DOB_NR_OF_TRACE_POINTS;
    }
    case DOB_MARKER: {
      const auto marker = imc_ImageRecord<DOB_MARKER_DATA_OBJECT>(pImage);
      return imc_IsScaleMode(marker.linLog) && imc_IsUnit(marker.unit) &&
             imc_IsMarkerPosition(marker.marker1Position) &&
             imc_IsMarkerPosition(marker.marker2Position);
    }
    case DOB_POWER_SENSOR:
      return imc_IsUnit(imc_ImageRecord<DOB_POWER_SENSOR_DATA_OBJECT>(pImage).unit);
    case DOB_POWER: {
      const auto power = imc_ImageRecord<DOB_POWER_DATA_OBJECT>(pImage);
      return imc_IsUnit(power.unit) && power.line1Position < DOB_NR_OF_TRACE_POINTS &&
             power.line2Position < DOB_NR_OF_TRACE_POINTS;
    }
    default:
      return false;
  }
}

// A name the pool can hold: a body of 1 to 15 characters, then nothing or
// "." and at most three digits, terminated within the field.
bool imc_IsStoredNameSound(const char* name) {
  if (std::memchr(name, '\0', IMC_DATASET_NAME_SIZE) == NULL) return false;
  const char* dot = std::strchr(name, '.');
  const std::size_t bodyLength =
      dot == NULL ? std::strlen(name) : static_cast<std::size_t>(dot - name);
  if (bodyLength == 0 || bodyLength > MAX_DATASET_NAME_BODY_LEN) return false;
  if (dot == NULL) return true;
  std::size_t digits = 0;
  for (const char* p = dot + 1; *p != '\0'; ++p, ++digits) {
    if (*p < '0' || *p > '9' || digits == 3) return false;
  }
  return true;
}

// The fields of the images the layout gives the measurement type; a field
// without an image was copied as zeros.
bool imc_AreImagesSound(const IMC_DATASET& dataset) {
  const imc_IMAGE_LAYOUT layout = imc_ImageLayout(dataset.measurementType);
  return (layout.trace == kNoImage || imc_IsImageSound(dataset.traceData, layout.trace)) &&
         (layout.other == kNoImage || imc_IsImageSound(dataset.dobData, layout.other));
}

// The record's two fields hold exactly the images its measurement type
// keeps, in their order: read from the raw bytes, before any image is
// copied by its type.
bool imc_IsLayoutSound(imc_Reader record) {
  const imc_IMAGE_LAYOUT layout = imc_ImageLayout(record.Get<std::int32_t>(36));
  return record.Get<std::uint32_t>(kTraceOffset) == layout.trace &&
         record.Get<std::uint32_t>(kDobOffset) == layout.other;
}

// An address of the file into a slot of the pool; false unless it lands
// exactly on one.
bool imc_Rebase(std::uint32_t address, std::uint32_t base, std::uint32_t* pSlot) {
  const std::int64_t distance = static_cast<std::int64_t>(address) - base;
  if (distance < 0 || distance % IMC_DATASET_RECORD_SIZE != 0) return false;
  const std::int64_t slot = distance / IMC_DATASET_RECORD_SIZE;
  if (slot >= MAX_DATASET_CNT) return false;
  *pSlot = static_cast<std::uint32_t>(slot);
  return true;
}

void imc_EncodeRecord(const IMC_DATASET& dataset, std::uint32_t next, std::uint32_t prev,
                      imc_Writer out) {
  out.Put<std::uint8_t>(0, dataset.inUse);
  out.Put<std::uint8_t>(1, dataset.complete);
  out.PutBytes(2, dataset.name, IMC_DATASET_NAME_SIZE);
  out.Put<std::uint32_t>(24, dataset.time.seconds);
  out.Put<std::uint16_t>(28, dataset.time.milliseconds);
  out.Put<std::uint8_t>(30, dataset.time.negative);
  out.Put<std::uint8_t>(32, dataset.locked);
  out.Put<std::int32_t>(36, dataset.measurementType);
  out.Put<std::uint32_t>(40, next);
  out.Put<std::uint32_t>(44, prev);
  imc_EncodeSetup(dataset.setup, out.Sub(kSetupOffset, DATASET_SETUP_SIZE));
  // Only an image of the type the layout gives its field is written.
  const imc_IMAGE_LAYOUT layout = imc_ImageLayout(dataset.measurementType);
  const auto typeIfKept = [](const std::uint8_t* pImage, std::uint32_t type) {
    return imc_ImageType(pImage) == type ? type : kNoImage;
  };
  std::array<std::uint8_t, IMC_DATASET_TRACE_SIZE> image{};
  imc_CopyImage(dataset.traceData, image.data(), IMC_DATASET_TRACE_SIZE,
                typeIfKept(dataset.traceData, layout.trace));
  out.PutBytes(kTraceOffset, image.data(), IMC_DATASET_TRACE_SIZE);
  imc_CopyImage(dataset.dobData, image.data(), IMC_DATASET_DOB_SIZE,
                typeIfKept(dataset.dobData, layout.other));
  out.PutBytes(kDobOffset, image.data(), IMC_DATASET_DOB_SIZE);
}

// The record's fields, its layout already checked; links stay for the
// caller.
IMC_DATASET imc_DecodeRecord(imc_Reader in) {
  IMC_DATASET dataset{};
  dataset.inUse = in.Get<std::uint8_t>(0);
  dataset.complete = in.Get<std::uint8_t>(1);
  in.GetBytes(2, dataset.name, IMC_DATASET_NAME_SIZE);
  dataset.time.seconds = in.Get<std::uint32_t>(24);
  dataset.time.milliseconds = in.Get<std::uint16_t>(28);
  dataset.time.negative = in.Get<std::uint8_t>(30);
  dataset.locked = in.Get<std::uint8_t>(32);
  dataset.measurementType = in.Get<std::int32_t>(36);
  dataset.setup = imc_DecodeSetup(in.Sub(kSetupOffset, DATASET_SETUP_SIZE));
  const imc_IMAGE_LAYOUT layout = imc_ImageLayout(dataset.measurementType);
  std::array<std::uint8_t, IMC_DATASET_TRACE_SIZE> image{};
  in.GetBytes(kTraceOffset, image.data(), IMC_DATASET_TRACE_SIZE);
  imc_CopyImage(image.data(), dataset.traceData, IMC_DATASET_TRACE_SIZE, layout.trace);
  in.GetBytes(kDobOffset, image.data(), IMC_DATASET_DOB_SIZE);
  imc_CopyImage(image.data(), dataset.dobData, IMC_DATASET_DOB_SIZE, layout.other);
  return dataset;
}

// The links form one cycle through exactly the slots in use, the head on
// it.
bool imc_IsCycleSound(const imc_DATASET_POOL& pool, std::uint32_t inUseCount) {
  if (inUseCount == 0) return pool.head == imc_NO_DATASET;
  if (pool.head == imc_NO_DATASET || !pool.slots[pool.head].inUse) return false;
  std::array<bool, MAX_DATASET_CNT> visited{};
  std::uint32_t slot = pool.head;
  std::uint32_t count = 0;
  do {
    if (visited[slot]) return false;
    visited[slot] = true;
    ++count;
    const std::uint32_t next = pool.slots[slot].next;
    if (!pool.slots[next].inUse || pool.slots[next].prev != slot) return false;
    slot = next;
  } while (slot != pool.head);
  return count == inUseCount;
}

// Big enough for a pool and too big for a task's stack.
imc_DATASET_POOL sDecoded{};
std::array<std::uint8_t, IMC_DATASET_FILE_SIZE> sImage{};

}  // namespace

// Here, beside the file's layout table, because the file check and the
// check of a dataset from outside before it is stored must agree: one
// stored that the next start would refuse costs the whole file.
namespace {

// Its contents without its name: a dataset made live has none.
bool imc_IsDatasetContentSound(const IMC_DATASET& dataset) {
  return dataset.complete <= 1 && dataset.locked <= 1 &&
         dataset.measurementType >= MEASUREMENT_SPA && dataset.measurementType <= MEASUREMENT_DTF &&
         dataset.measurementType == dataset.setup.MeasurementType &&
         IMC_IsSetupSound(&dataset.setup) && imc_AreImagesSound(dataset);
}

}  // namespace

bool imc_IsDatasetSound(const IMC_DATASET& dataset) {
  return imc_IsStoredNameSound(dataset.name) && imc_IsDatasetContentSound(dataset);
}

bool IMC_IsDatasetUsable(IMC_DATASET_HANDLE hDataset) {
  IDB_ASSERT(hDataset != NULL);
  return imc_IsDatasetContentSound(*hDataset);
}

bool IMC_IsDatasetStorable(IMC_DATASET_HANDLE hDataset) {
  IDB_ASSERT(hDataset != NULL);
  return imc_IsDatasetSound(*hDataset);
}

void imc_EncodeDatasetFile(const imc_DATASET_POOL& pool, std::uint32_t marker, std::uint32_t base,
                           std::uint8_t* pImage) {
  std::memset(pImage, 0, IMC_DATASET_FILE_SIZE);
  imc_Writer out(pImage, IMC_DATASET_FILE_SIZE);
  const auto address = [base](std::uint32_t slot) { return base + slot * IMC_DATASET_RECORD_SIZE; };
  out.Put<std::uint32_t>(0, pool.head == imc_NO_DATASET ? 0 : address(pool.head));
  out.Put<std::uint32_t>(4, marker);
  out.Put<std::uint32_t>(8, base);
  // Free slots, the remote slot and the save buffer are written as zeros:
  // what they held is never read back.
  for (std::uint32_t slot = 0; slot < MAX_DATASET_CNT; ++slot) {
    const IMC_DATASET& dataset = pool.slots[slot];
    if (!dataset.inUse) continue;
    imc_EncodeRecord(dataset, address(dataset.next), address(dataset.prev),
                     out.Sub(IMC_DATASET_RECORDS_OFFSET + slot * IMC_DATASET_RECORD_SIZE,
                             IMC_DATASET_RECORD_SIZE));
  }
}

bool imc_DecodeDatasetFile(const std::uint8_t* pImage, imc_DATASET_POOL* pPool) {
  const imc_Reader in(pImage, IMC_DATASET_FILE_SIZE);
  if (in.Get<std::uint32_t>(4) != IMC_RAM_MARKER_VALID) return false;
  const std::uint32_t base = in.Get<std::uint32_t>(8);
  imc_DATASET_POOL& pool = sDecoded;
  std::memset(pool.slots.data(), 0, sizeof(pool.slots));
  pool.head = imc_NO_DATASET;
  std::uint32_t inUseCount = 0;
  for (std::uint32_t slot = 0; slot < MAX_DATASET_CNT; ++slot) {
    const imc_Reader record = in.Sub(IMC_DATASET_RECORDS_OFFSET + slot * IMC_DATASET_RECORD_SIZE,
                                     IMC_DATASET_RECORD_SIZE);
    const std::uint8_t inUse = record.Get<std::uint8_t>(0);
    if (inUse > 1) return false;
    if (inUse == 0) continue;  // a free slot's remains are not taken over
    if (!imc_IsLayoutSound(record)) return false;
    IMC_DATASET& dataset = pool.slots[slot];
    dataset = imc_DecodeRecord(record);
    if (!imc_IsDatasetSound(dataset)) return false;
    if (!imc_Rebase(record.Get<std::uint32_t>(40), base, &dataset.next) ||
        !imc_Rebase(record.Get<std::uint32_t>(44), base, &dataset.prev)) {
      return false;
    }
    ++inUseCount;
  }
  const std::uint32_t head = in.Get<std::uint32_t>(0);
  if (head != 0 && !imc_Rebase(head, base, &pool.head)) return false;
  if (!imc_IsCycleSound(pool, inUseCount)) return false;
  // The remote slot and the save buffer are transient and start empty.
  *pPool = pool;
  return true;
}

void IMC_LoadDatasetFile() {
  switch (imc_ReadWholeFile(kFileName, sImage.data(), IMC_DATASET_FILE_SIZE)) {
    case imc_READ_RESULT::MISSING:
    case imc_READ_RESULT::UNREADABLE:  // kept as it is, and not written over
      return;
    case imc_READ_RESULT::READ:
      if (imc_DecodeDatasetFile(sImage.data(), &imc_Datasets())) {
        imc_DatasetMarker() = IMC_RAM_MARKER_VALID;
        return;
      }
      imc_SetFileAside(kFileName, "is damaged: it holds no sound dataset pool");
      return;
    case imc_READ_RESULT::WRONG_SIZE:
      imc_SetFileAside(kFileName, "is damaged: it is not " + std::to_string(IMC_DATASET_FILE_SIZE) +
                                      " bytes long");
      return;
  }
}

void IMC_SaveDatasetFile() {
  imc_TakeDatasetDefaultsIfCleared();
  imc_EncodeDatasetFile(imc_Datasets(), imc_DatasetMarker(), IMC_DATASET_FILE_BASE, sImage.data());
  imc_WriteFileSafely(kFileName, sImage.data(), IMC_DATASET_FILE_SIZE);
}
