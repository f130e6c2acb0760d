// sic_dob.cpp - the data-object transfer records, field by field.
#include "sic_dob.h"

#include <array>
#include <bit>
#include <cstdio>

#include "dob_marker.h"
#include "dob_power.h"
#include "dob_trace.h"
#include "idb.h"
#include "idh.h"
#include "lib_time.h"
#include "sic_def.h"
#include "sic_dob_limits.h"
#include "sic_local.h"

namespace {

// The 14 digits of the time stamp and the terminator that snprintf adds. The terminator is not
// sent, but the status flag takes one byte, so a record's body also starts at byte 15.
constexpr std::uint16_t kHeaderSize = 15;
constexpr std::uint16_t kTracePointsAt = 47;
constexpr std::int32_t kNoValue = INT32_MAX;
// Follows from the field order of sic_WriteTraceDob: 15 header bytes, then 4+4+1+4 for offset,
// factor, unit and unit offset, 1+1+2 for detector and video trigger, 1+4 for the line, 1 for the
// scale and 2 for the sweep position make 40. A field added, removed or resized ahead of the
// format byte moves this offset.
constexpr std::uint16_t kPointFormatAt = 40;
// Masks bits 4 to 6 out of the format byte. The other bits are ignored: 0x45 & 0x70 gives 0x40,
// two values per point, while 0x05 & 0x70 gives 0, one value per point.
constexpr std::uint8_t kPointFormatBits = 0x70;
constexpr std::uint8_t kTwoValuesBit = 0x40;
constexpr std::int32_t kAutoPeakDetector = 2;

// One buffer serves both directions: sic_Writer fills it for sending and sic_Reader takes received
// bytes from it. It holds one record at a time, so building or receiving a record overwrites the
// one before.
std::array<std::uint8_t, MAX_DATA_SIZE> sBuffer{};
static_assert(MAX_DATA_SIZE <= CPL_MAX_BLOCK_LENGTH, "the flush skips a record by its length");

// Writes big-endian at a cursor into the transfer buffer.
class sic_Writer {
 public:
  void U8(std::uint8_t v) { Put(v, 1); }
  void U16(std::uint16_t v) { Put(v, 2); }
  // The value goes out as its two's complement bit pattern: -2 becomes FF FF FF FE, which I32 of
  // sic_Reader turns back into -2.
  void I32(std::int32_t v) { Put(static_cast<std::uint32_t>(v), 4); }
  void F32(float v) { Put(std::bit_cast<std::uint32_t>(v), 4); }
  void F64(double v) { Put(std::bit_cast<std::uint64_t>(v), 8); }
  // A value the table lacks still goes out, as the code of the table's first pair. A negative
  // value becomes a large unsigned one here, so it matches no pair and ends the same way.
  void Code(std::int32_t v, const SIC_DEFINITION& table) {
    U8(SIC_DefToWire(static_cast<std::uint32_t>(v), &table));
  }
  void Text(const char* pText, std::uint16_t count) {
    for (std::uint16_t i = 0; i < count; ++i) U8(static_cast<std::uint8_t>(pText[i]));
  }
  std::uint16_t Length() const { return mAt; }

 private:
  // Stores the lowest byte at the highest address and works backwards, which gives big-endian
  // order whatever the processor's own order. With the cursor at 15, U16(0x1234) puts 0x34 in byte
  // 16, then 0x12 in byte 15, and leaves the cursor at 17.
  void Put(std::uint64_t value, std::uint16_t count) {
    IDB_ASSERT_MSG(mAt + count < MAX_DATA_SIZE, "MAX_DATA_SIZE must be: %d", MAX_DATA_SIZE);
    for (int i = count - 1; i >= 0; --i) {
      sBuffer[mAt + static_cast<std::uint16_t>(i)] = static_cast<std::uint8_t>(value & 0xFF);
      value >>= 8;
    }
    mAt = static_cast<std::uint16_t>(mAt + count);
  }
  std::uint16_t mAt = 0;
};

// Reads big-endian at a cursor within the received length; a wire code
// the table does not hold makes the record fail with
// CPL_ERR_DATA_OUT_OF_RANGE.
class sic_Reader {
 public:
  explicit sic_Reader(std::uint16_t length) : mLength(length) {}
  // Once false it stays false, so a body reader can read all its fields and test the outcome once,
  // before it stores anything. Values read after a failure are meaningless but harmless until
  // then.
  bool Ok() const { return mOk; }
  std::uint8_t U8() { return static_cast<std::uint8_t>(Get(1)); }
  std::uint16_t U16() { return static_cast<std::uint16_t>(Get(2)); }
  std::int32_t I32() { return static_cast<std::int32_t>(static_cast<std::uint32_t>(Get(4))); }
  float F32() { return std::bit_cast<float>(static_cast<std::uint32_t>(Get(4))); }
  double F64() { return std::bit_cast<double>(Get(8)); }
  std::int32_t Code(const SIC_DEFINITION& table) {
    std::uint8_t internal = 0;
    if (!SIC_TryDefFromWire(U8(), &table, &internal)) {
      // The status bit is set only if this is the first failure. A read past the end has already
      // cleared mOk and returned 0, so a record that is too short is not also reported as out of
      // range when 0 is not a code of the table.
      if (mOk) CPL_SetStatusBits(CPL_ERR_DATA_OUT_OF_RANGE);
      mOk = false;
    }
    return internal;
  }
  // A field read well but outside what the object may hold: the record
  // fails with CPL_ERR_DATA_OUT_OF_RANGE.
  void Check(bool inRange) {
    if (inRange) return;
    if (mOk) CPL_SetStatusBits(CPL_ERR_DATA_OUT_OF_RANGE);
    mOk = false;
  }
  void Skip(std::uint16_t count) {
    // The sum is formed in int, so it cannot wrap at 65535 and slip under the length.
    if (mAt + count > mLength) {
      mOk = false;
      return;
    }
    mAt = static_cast<std::uint16_t>(mAt + count);
  }

 private:
  // Gathers the bytes from the most significant down: 0x12 and 0x34 give (0x12 << 8) | 0x34 =
  // 0x1234. A read that would pass the received length returns 0 and leaves the cursor where it
  // was, so no leftover bytes of an earlier record are taken as data.
  std::uint64_t Get(std::uint16_t count) {
    if (mAt + count > mLength) {
      mOk = false;
      return 0;
    }
    std::uint64_t value = 0;
    for (std::uint16_t i = 0; i < count; ++i) value = (value << 8) | sBuffer[mAt + i];
    mAt = static_cast<std::uint16_t>(mAt + count);
    return value;
  }
  std::uint16_t mLength;
  std::uint16_t mAt = 0;
  bool mOk = true;
};

// Writes the 15 bytes that open a record of any type: year, month, day, hour, minute and second as
// 14 ASCII digits, then the status flag. The date structure counts years from 1900 and months from
// 0, so year 124 and month 0 are sent as "202401". sic_ReadDobHeader undoes both shifts.
void sic_WriteDobHeader(sic_Writer& w, DOB_HANDLE h) {
  LIB_DATE_TIME date{};
  LIB_TimeToDate(DOB_QueryTimeStamp(h), &date);
  std::array<char, kHeaderSize> text{};
  // Each field bounded to its width: the 14 digits always fit.
  const auto field = [](int value, unsigned limit) { return static_cast<unsigned>(value) % limit; };
  std::snprintf(text.data(), text.size(), "%04u%02u%02u%02u%02u%02u", field(date.year + 1900, 10000),
                field(date.month + 1, 100), field(date.day, 100), field(date.hour, 100),
                field(date.minute, 100), field(date.second, 100));
  w.Text(text.data(), 14);
  w.Code(DOB_QueryStatusFlag(h), SIC_DEF_BOOLEAN);
}

// The order and width of these fields are the wire format. sic_ReadTraceDob reads them in the same
// sequence, and sic_IsRecordLength looks up the point format at its fixed offset, so a change here
// must be made in all three places.
void sic_WriteTraceDob(sic_Writer& w, DOB_HANDLE h) {
  w.I32(DOB_TrcQueryOffset(h));
  w.I32(DOB_TrcQueryPixelFactor(h));
  w.Code(DOB_TrcQueryUnit(h), SIC_DEF_LEVEL_UNIT);
  w.I32(DOB_TrcQueryUnitOffset(h));
  const std::int32_t detector = DOB_TrcQueryDetector(h);
  w.Code(detector, SIC_DEF_DETECTOR);
  w.Code(DOB_TrcQueryVideoTrigActive(h), SIC_DEF_BOOLEAN);
  w.U16(DOB_TrcQueryVideoTrigLevel(h));
  w.Code(DOB_TrcQueryLineActive(h), SIC_DEF_BOOLEAN);
  w.I32(DOB_TrcQueryLineLevel(h));
  w.Code(DOB_TrcQueryLinLog(h), SIC_DEF_SCALE);
  w.U16(DOB_TrcQuerySweepPosition(h));
  // Only this detector sends both values of a point, the minimum first. With any other detector
  // the maximum goes out alone, and the receiver stores it as the minimum too. After the 47 bytes
  // before the points, a record therefore has 4 or 8 bytes for each point.
  const bool two = detector == kAutoPeakDetector;
  w.U8(two ? SIC_POINT_FORMAT_MINMAX : SIC_POINT_FORMAT_MAX);
  w.I32(kNoValue);
  w.U16(DOB_NR_OF_TRACE_POINTS);
  for (std::int16_t i = 0; i < DOB_NR_OF_TRACE_POINTS; ++i) {
    if (two) w.I32(DOB_TrcQueryMinValue(h, i));
    w.I32(DOB_TrcQueryMaxValue(h, i));
  }
}

// The body takes 63 bytes: 19 for each marker, 9 for the frequency counter and 16 for the rest, so
// 78 with the header. A marker record is accepted at one length only, so a new field needs
// sic_ReadMarkerDob and SIC_MARKER_RECORD_SIZE changed with it.
void sic_WriteMarkerDob(sic_Writer& w, DOB_HANDLE h) {
  w.Code(DOB_MrkQueryMarker1Active(h), SIC_DEF_BOOLEAN);
  w.I32(DOB_MrkQueryMarker1NoiseLevel(h));
  w.I32(DOB_MrkQueryMarker1Level(h));
  w.F64(DOB_MrkQueryMarker1Frequency(h));
  // The position is signed; the cast keeps its 16 bits, so -1 travels as 0xFFFF and the reader's
  // cast to int16_t restores it.
  w.U16(static_cast<std::uint16_t>(DOB_MrkQueryMarker1Position(h)));
  w.Code(DOB_MrkQueryMarker2Active(h), SIC_DEF_BOOLEAN);
  w.I32(DOB_MrkQueryMarker2NoiseLevel(h));
  w.I32(DOB_MrkQueryMarker2Level(h));
  w.F64(DOB_MrkQueryMarker2Frequency(h));
  w.U16(static_cast<std::uint16_t>(DOB_MrkQueryMarker2Position(h)));
  w.Code(DOB_MrkQueryFreqCountActive(h), SIC_DEF_BOOLEAN);
  w.F64(DOB_MrkQueryCountFrequency(h));
  w.Code(DOB_MrkQueryUnit(h), SIC_DEF_LEVEL_UNIT);
  w.I32(DOB_MrkQueryUnitOffset(h));
  w.Code(DOB_MrkQueryNoiseMarkerActive(h), SIC_DEF_BOOLEAN);
  w.I32(DOB_MrkQueryOffset(h));
  w.I32(DOB_MrkQueryPixelFactor(h));
  w.Code(DOB_MrkQueryLinLog(h), SIC_DEF_SCALE);
  w.Code(DOB_MrkQueryMarker2Absolute(h), SIC_DEF_BOOLEAN);
}

// The body takes 14 bytes, 29 with the header, in the order in which sic_ReadPowerDob reads it
// back.
void sic_WritePowerDob(sic_Writer& w, DOB_HANDLE h) {
  w.Code(DOB_PwrQueryActive(h), SIC_DEF_BOOLEAN);
  w.Code(DOB_PwrQueryUnit(h), SIC_DEF_LEVEL_UNIT);
  w.I32(DOB_PwrQueryUnitOffset(h));
  w.U16(DOB_PwrQueryLine1Position(h));
  w.U16(DOB_PwrQueryLine2Position(h));
  w.I32(DOB_PwrQueryLevel(h));
}

// The body takes 17 bytes, 32 with the header. The scale reference and the bar level go out as the
// bit patterns of their floats, so no precision is lost on the way.
void sic_WritePowerSensorDob(sic_Writer& w, DOB_HANDLE h) {
  w.Code(DOB_PwrsQueryUnit(h), SIC_DEF_LEVEL_UNIT);
  w.I32(DOB_PwrsQueryUnitOffset(h));
  w.F32(DOB_PwrsQueryScaleReference(h));
  w.I32(DOB_PwrsQueryLevel(h));
  w.F32(DOB_PwrsQueryBarLevel(h));
}

// Two ASCII digits (or four) as a number; -1 for anything else.
int sic_Digits(sic_Reader& r, int count) {
  int value = 0;
  bool digits = true;
  for (int i = 0; i < count; ++i) {
    // All characters are consumed even after a bad one, which keeps the cursor aligned with the
    // next field. "07" gives 7; "1A" works out to 27, but the cleared flag turns that into -1. A
    // read past the end yields 0, which is no digit either.
    const std::uint8_t c = r.U8();
    digits = digits && c >= '0' && c <= '9';
    value = value * 10 + (c - '0');
  }
  return digits ? value : -1;
}

// A record's time stamp and status flag, read before they are taken.
struct sic_DOB_HEADER {
  // Held here, outside the object, until the body has been accepted as well.
  LIB_TIME time;
  std::uint8_t flag;
};

// The time stamp, checked field by field before the conversion, which
// treats a field out of range as fatal.
bool sic_ReadDobHeader(sic_Reader& r, sic_DOB_HEADER* pHeader) {
  const int year = sic_Digits(r, 4);
  const int month = sic_Digits(r, 2);
  const int day = sic_Digits(r, 2);
  const int hour = sic_Digits(r, 2);
  const int minute = sic_Digits(r, 2);
  const int second = sic_Digits(r, 2);
  pHeader->flag = static_cast<std::uint8_t>(r.Code(SIC_DEF_BOOLEAN));
  // The checks also protect the narrowing casts below: the converted fields are stored in 8 or 16
  // bits, and a -1 from sic_Digits must not reach the conversion.
  if (!r.Ok() || !sic_IsCalendarDate(year, month, day) ||
      !sic_IsTimeOfDay(hour, minute, second)) {
    return false;
  }
  LIB_DATE_TIME date{};
  // Back to the structure's own counting: 2024 becomes 124 and December, 12 in the record, becomes
  // 11.
  date.year = static_cast<std::int16_t>(year - 1900);
  date.month = static_cast<std::int8_t>(month - 1);
  date.day = static_cast<std::int8_t>(day);
  date.hour = static_cast<std::int8_t>(hour);
  date.minute = static_cast<std::int8_t>(minute);
  date.second = static_cast<std::int8_t>(second);
  return LIB_DateToTime(__FILE__, __LINE__, &date, &pHeader->time) == 0;
}

// The body readers read and check every field before they store any.

bool sic_ReadTraceDob(sic_Reader& r, DOB_HANDLE h) {
  const std::int32_t offset = r.I32();
  const std::int32_t factor = r.I32();
  const std::int32_t unit = r.Code(SIC_DEF_LEVEL_UNIT);
  const std::int32_t unitOffset = r.I32();
  const std::int32_t detector = r.Code(SIC_DEF_DETECTOR);
  const auto trigActive = static_cast<std::uint8_t>(r.Code(SIC_DEF_BOOLEAN));
  const std::uint16_t trigLevel = r.U16();
  const auto lineActive = static_cast<std::uint8_t>(r.Code(SIC_DEF_BOOLEAN));
  const std::int32_t lineLevel = r.I32();
  const std::int32_t linLog = r.Code(SIC_DEF_SCALE);
  const std::uint16_t position = r.U16();
  // Bits 4 to 6 decide; the record's length has matched them.
  const bool two = (r.U8() & kPointFormatBits) == kTwoValuesBit;
  // Neither value is used: the points are always read as DOB_NR_OF_TRACE_POINTS, whatever count
  // the sender wrote.
  r.Skip(6);  // the no-value mark and the count
  // The points are collected here first, because a bad value in the last one must still leave the
  // object's earlier points unchanged.
  std::array<std::int32_t, DOB_NR_OF_TRACE_POINTS> mins{};
  std::array<std::int32_t, DOB_NR_OF_TRACE_POINTS> maxs{};
  for (std::size_t i = 0; i < maxs.size(); ++i) {
    // With one value per point it is both the minimum and the maximum.
    mins[i] = r.I32();
    maxs[i] = two ? r.I32() : mins[i];
    // A level is judged together with the unit and unit offset of the same record, which is why
    // those two must have been read before the points.
    r.Check(sic_IsShownLevel(mins[i], unit, unitOffset) &&
            sic_IsShownLevel(maxs[i], unit, unitOffset));
  }
  r.Check(sic_IsLevelOffset(offset) && sic_IsLevelOffset(unitOffset) &&
          sic_IsTriggerLevel(trigLevel) && sic_IsLevel(lineLevel) &&
          position <= DOB_NR_OF_TRACE_POINTS);
  // Covers every read, code and range check above at once. From here on nothing can fail, so the
  // object receives either the whole body or none of it.
  if (!r.Ok()) return false;
  DOB_TrcSetOffset(h, offset);
  DOB_TrcSetPixelFactor(h, factor);
  DOB_TrcSetUnit(h, unit);
  DOB_TrcSetUnitOffset(h, unitOffset);
  DOB_TrcSetDetector(h, detector);
  DOB_TrcSetVideoTrigActive(h, trigActive);
  DOB_TrcSetVideoTrigLevel(h, trigLevel);
  DOB_TrcSetLineActive(h, lineActive);
  DOB_TrcSetLineLevel(h, lineLevel);
  DOB_TrcSetLinLog(h, linLog);
  DOB_TrcSetSweepPosition(h, position);
  for (std::int16_t i = 0; i < DOB_NR_OF_TRACE_POINTS; ++i) {
    DOB_TrcSetMinValue(h, mins[static_cast<std::size_t>(i)], i);
    DOB_TrcSetMaxValue(h, maxs[static_cast<std::size_t>(i)], i);
  }
  return true;
}

bool sic_ReadMarkerDob(sic_Reader& r, DOB_HANDLE h) {
  const auto active1 = static_cast<std::uint8_t>(r.Code(SIC_DEF_BOOLEAN));
  const std::int32_t noise1 = r.I32();
  const std::int32_t level1 = r.I32();
  const double freq1 = r.F64();
  // Undoes the cast of sic_WriteMarkerDob: 0xFFFF becomes -1 again, so the range check below sees
  // the signed position.
  const auto position1 = static_cast<std::int16_t>(r.U16());
  const auto active2 = static_cast<std::uint8_t>(r.Code(SIC_DEF_BOOLEAN));
  const std::int32_t noise2 = r.I32();
  const std::int32_t level2 = r.I32();
  const double freq2 = r.F64();
  const auto position2 = static_cast<std::int16_t>(r.U16());
  const auto countActive = static_cast<std::uint8_t>(r.Code(SIC_DEF_BOOLEAN));
  const double count = r.F64();
  const std::int32_t unit = r.Code(SIC_DEF_LEVEL_UNIT);
  const std::int32_t unitOffset = r.I32();
  const auto noiseActive = static_cast<std::uint8_t>(r.Code(SIC_DEF_BOOLEAN));
  const std::int32_t offset = r.I32();
  const std::int32_t factor = r.I32();
  const std::int32_t linLog = r.Code(SIC_DEF_SCALE);
  const auto absolute = static_cast<std::uint8_t>(r.Code(SIC_DEF_BOOLEAN));
  r.Check(sic_IsLevelOffset(unitOffset) && sic_IsLevelOffset(offset));
  for (const std::int32_t level : {noise1, level1, noise2, level2}) {
    r.Check(sic_IsShownLevel(level, unit, unitOffset));
  }
  r.Check(sic_IsPointPosition(position1) && sic_IsPointPosition(position2) &&
          sic_IsFinite(freq1) && sic_IsFinite(freq2) && sic_IsCountFrequency(count));
  // All checks are done at this point, including those for a marker that is switched off: its
  // levels, frequency and position must be in range too.
  if (!r.Ok()) return false;
  DOB_MrkSetMarker1Active(h, active1);
  DOB_MrkSetMarker1NoiseLevel(h, noise1);
  DOB_MrkSetMarker1Level(h, level1);
  DOB_MrkSetMarker1Frequency(h, freq1);
  DOB_MrkSetMarker1Position(h, position1);
  DOB_MrkSetMarker2Active(h, active2);
  DOB_MrkSetMarker2NoiseLevel(h, noise2);
  DOB_MrkSetMarker2Level(h, level2);
  DOB_MrkSetMarker2Frequency(h, freq2);
  DOB_MrkSetMarker2Position(h, position2);
  DOB_MrkSetFreqCountActive(h, countActive);
  DOB_MrkSetCountFrequency(h, count);
  DOB_MrkSetUnit(h, unit);
  DOB_MrkSetUnitOffset(h, unitOffset);
  DOB_MrkSetNoiseMarkerActive(h, noiseActive);
  DOB_MrkSetOffset(h, offset);
  DOB_MrkSetPixelFactor(h, factor);
  DOB_MrkSetLinLog(h, linLog);
  DOB_MrkSetMarker2Absolute(h, absolute);
  return true;
}

bool sic_ReadPowerDob(sic_Reader& r, DOB_HANDLE h) {
  const auto active = static_cast<std::uint8_t>(r.Code(SIC_DEF_BOOLEAN));
  const std::int32_t unit = r.Code(SIC_DEF_LEVEL_UNIT);
  const std::int32_t unitOffset = r.I32();
  const std::uint16_t line1 = r.U16();
  const std::uint16_t line2 = r.U16();
  const std::int32_t level = r.I32();
  // The lines are trace columns; one outside the trace is -1 in 16 bits.
  r.Check(sic_IsLevelOffset(unitOffset) && sic_IsShownLevel(level, unit, unitOffset) &&
          sic_IsPointPosition(static_cast<std::int16_t>(line1)) &&
          sic_IsPointPosition(static_cast<std::int16_t>(line2)));
  // The lines are stored below as the unsigned 16 bits that arrived; the signed view served only
  // the check above.
  if (!r.Ok()) return false;
  DOB_PwrSetActive(h, active);
  DOB_PwrSetUnit(h, unit);
  DOB_PwrSetUnitOffset(h, unitOffset);
  DOB_PwrSetLine1Position(h, line1);
  DOB_PwrSetLine2Position(h, line2);
  DOB_PwrSetLevel(h, level);
  return true;
}

bool sic_ReadPowerSensorDob(sic_Reader& r, DOB_HANDLE h) {
  const std::int32_t unit = r.Code(SIC_DEF_LEVEL_UNIT);
  const std::int32_t unitOffset = r.I32();
  const float reference = r.F32();
  const std::int32_t level = r.I32();
  const float bar = r.F32();
  r.Check(sic_IsLevelOffset(unitOffset) && sic_IsShownLevel(level, unit, unitOffset) &&
          sic_IsFinite(reference) && sic_IsFinite(bar));
  if (!r.Ok()) return false;
  DOB_PwrsSetUnit(h, unit);
  DOB_PwrsSetUnitOffset(h, unitOffset);
  DOB_PwrsSetScaleReference(h, reference);
  DOB_PwrsSetLevel(h, level);
  DOB_PwrsSetBarLevel(h, bar);
  return true;
}

// Used in both directions: it labels a record to be sent and gives the id that a received block
// must carry. An unknown type is an assertion here, whereas the length tests below simply answer
// false.
std::uint8_t sic_BlockIdOf(std::uint32_t type) {
  switch (type) {
    case DOB_TRACE: return TRACE_DOB_ID;
    case DOB_MARKER: return MARKER_DOB_ID;
    case DOB_POWER: return POWER_DOB_ID;
    case DOB_POWER_SENSOR: return POWER_SENSOR_DOB_ID;
    default: IDB_ASSERT_MSG(false, "Wrong data object type"); return 0;
  }
}

// The one length a record of `type` has (a trace by bits 4 to 6 of its
// point format: 0 one value per point, 0x40 two).
bool sic_IsRecordLength(std::uint32_t type, std::uint16_t length) {
  switch (type) {
    case DOB_TRACE: {
      // Reads the transfer buffer, so the answer for a trace holds only once the record's data are
      // in it. Length and format must agree: the long record with format 0 is refused, and so is
      // the short one with 0x40.
      const std::uint8_t format = sBuffer[kPointFormatAt] & kPointFormatBits;
      if (length == SIC_TRACE_RECORD_SIZE) return format == 0;
      if (length == SIC_TRACE_MINMAX_RECORD_SIZE) return format == kTwoValuesBit;
      return false;
    }
    case DOB_MARKER: return length == SIC_MARKER_RECORD_SIZE;
    case DOB_POWER: return length == SIC_POWER_RECORD_SIZE;
    case DOB_POWER_SENSOR: return length == SIC_POWER_SENSOR_RECORD_SIZE;
    default: return false;
  }
}

// Whether a record of `type` can be `length` bytes long, whatever a trace's
// point format.
bool sic_CanBeRecordLength(std::uint32_t type, std::uint16_t length) {
  // This test is made when only the block header has arrived. The buffer may then still hold an
  // earlier record, so a trace's format byte must not be consulted yet and both trace lengths
  // pass. The other types have a single length and never touch the buffer.
  if (type != DOB_TRACE) return sic_IsRecordLength(type, length);
  return length == SIC_TRACE_RECORD_SIZE || length == SIC_TRACE_MINMAX_RECORD_SIZE;
}
static_assert(SIC_TRACE_MINMAX_RECORD_SIZE <= MAX_DATA_SIZE, "the longest record fits the buffer");

}  // namespace

void sic_ResetTransferBuffer() { sBuffer.fill(0); }

// Builds the record at the start of the transfer buffer and returns its length in bytes. It takes
// no lock itself; SIC_SendDataObject holds the consumer lock around it so that the fields belong
// together.
std::uint16_t sic_BuildDobRecord(DOB_HANDLE hObject) {
  sic_Writer w;
  sic_WriteDobHeader(w, hObject);
  switch (DOB_QueryDataObjectType(hObject)) {
    case DOB_TRACE: sic_WriteTraceDob(w, hObject); break;
    case DOB_MARKER: sic_WriteMarkerDob(w, hObject); break;
    case DOB_POWER: sic_WritePowerDob(w, hObject); break;
    case DOB_POWER_SENSOR: sic_WritePowerSensorDob(w, hObject); break;
    default: IDB_ASSERT_MSG(false, "Wrong data object type");
  }
  return w.Length();
}

// Takes the first `length` bytes of the transfer buffer as a record for the object's own type. The
// length is tested first, then the header, then the body; a false return at any of these steps
// leaves the object as it was.
bool sic_ParseDobRecord(DOB_HANDLE hObject, std::uint16_t length) {
  const std::uint32_t type = DOB_QueryDataObjectType(hObject);
  if (!sic_IsRecordLength(type, length)) return false;
  sic_Reader r(length);
  sic_DOB_HEADER header{};
  if (!sic_ReadDobHeader(r, &header)) return false;
  bool read = false;
  switch (type) {
    case DOB_TRACE: read = sic_ReadTraceDob(r, hObject); break;
    case DOB_MARKER: read = sic_ReadMarkerDob(r, hObject); break;
    case DOB_POWER: read = sic_ReadPowerDob(r, hObject); break;
    case DOB_POWER_SENSOR: read = sic_ReadPowerSensorDob(r, hObject); break;
    default: break;
  }
  if (!read) return false;
  // The stamp and the flag come last, after the body reader has stored its fields, so a refused
  // record cannot give old data a new time.
  DOB_SetTimeStamp(hObject, &header.time);
  DOB_SetStatusFlag(hObject, header.flag);
  return true;
}

// The memory is shared with the send and receive functions below: its contents last only until the
// next record is built or received.
std::uint8_t* sic_TransferBuffer() { return sBuffer.data(); }

// The record is built first because the block header must state its length. The object is locked
// only while it is copied into the buffer; the output then runs from that copy, so later changes
// to the object do not reach a record on its way out. If the header fails, its status is returned
// and no data follow.
CPL_STATUS SIC_SendDataObject(DOB_HANDLE hObject) {
  const std::uint8_t blockId = sic_BlockIdOf(DOB_QueryDataObjectType(hObject));
  IDH_ConsumerLockDataObject(hObject);
  const std::uint16_t length = sic_BuildDobRecord(hObject);
  IDH_ConsumerUnlockDataObject(hObject);
  const CPL_STATUS status =
      CPL_WriteBlockHeader(CPL_BLK_COMPL, CPL_BLOCK_ID_1BYTE, blockId, length, CPL_NOSEP);
  if (status != CPL_DONE) return status;
  return CPL_WriteBlockData(CPL_BLK_COMPL, sBuffer.data(), length);
}

// Returns 0 once the object has taken the record and 1 for every refusal. The id is compared only
// after the data have been read, so a block with the wrong id but a possible length is already off
// the link when it is refused.
std::uint8_t SIC_ReceiveDataObject(DOB_HANDLE hObject, DOB_OBJECT_TYPE expectedType) {
  std::uint16_t id = 0;
  std::uint16_t length = 0;
  const CPL_STATUS header = CPL_ReadBlockHeader(CPL_BLOCK_ID_1BYTE, &id, &length);
  if (header != CPL_DONE) {
    // A sequence of more blocks than one: its data are not taken.
    if (header == CPL_MORE_AVAILABLE) CPL_SkipBlockData();
    return 1;
  }
  // A length no record of the type has is refused at its header: its data
  // are skipped, not waited for byte by byte.
  if (!sic_CanBeRecordLength(expectedType, length)) {
    CPL_SetStatusBits(CPL_ERR_DATA_OUT_OF_RANGE);
    CPL_SkipBlockData();
    return 1;
  }
  // Goes in as the length announced by the header, and its value after the call is what the parser
  // works with. The length test above has limited it to a record's size, so the block fits the
  // buffer.
  std::uint16_t got = length;
  if (CPL_ReadBlockData(sBuffer.data(), &got) != CPL_DONE) return 1;
  if (id != sic_BlockIdOf(expectedType) || DOB_QueryDataObjectType(hObject) != expectedType) {
    return 1;
  }
  IDH_ConsumerLockDataObject(hObject);
  const bool ok = sic_ParseDobRecord(hObject, got);
  IDH_ConsumerUnlockDataObject(hObject);
  return ok ? 0 : 1;
}
