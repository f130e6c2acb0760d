// itt_curve.cpp - the reader of curve files ("*.cur").
//
// The file is little-endian and read whole; every record is reached through
// an offset counted from the start of the file. Each offset and length is
// checked against the file before it is read, so a damaged file gives an
// error instead of a read outside the buffer.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "itt_local.h"

namespace {

// Loads a curve file into one static buffer, checks it, and reduces its points to a fixed-size
// curve with min/max pairs. ITT_ReadCurveFile reads the bytes and has itt_ParseCurveFile follow
// the offsets from the header to the first curve and its dimensions, where itt_Decimate fills
// sCurve and sMinMax. The handle given out points into those two arrays, so the next read changes
// what an earlier handle shows. sFileSize is set only after a successful parse, and
// ITT_DumpCurveData relies on it when it walks the same bytes again to print them.
constexpr char kFileId[4] = {'C', 'U', 'R', '_'};
constexpr double kMaxCompatibility = 1.0;
constexpr const char* kInvalidOffset = "Error: Invalid offset in curve file";

// Field offsets of the records.
constexpr std::uint32_t kFileHeaderSize = 24;
// The record sizes reach to the end of the last field used, so one Holds call covers every field
// of a record. Here the curve offset at 16 takes 4 bytes, giving 20.
constexpr std::uint32_t kCurveSpecSize = 20;
constexpr std::uint32_t kCurveSize = 48;
constexpr std::uint32_t kDimensionSize = 52;
constexpr std::uint32_t kPreferencesSize = 46;
// The points start right behind these 6 bytes, 2 bytes for each point.
constexpr std::uint32_t kMagnListHeaderSize = 6;

std::array<std::uint8_t, ITT_CURVE_FILE_LIMIT> sFile{};
std::size_t sFileSize = 0;  // 0: no valid file read
std::array<std::int16_t, ITT_CURVE_POINTS> sCurve{};
std::array<ITT_MIN_MAX, ITT_CURVE_PAIRS> sMinMax{};

// A view of the file that answers whether a span lies inside it.
struct itt_CurveFile {
  const std::uint8_t* pData;
  std::size_t size;

  // Comparing the length with size - offset avoids a sum that could wrap, and the first test keeps
  // that difference from going below zero. With size 100, offset 96 holds 4 bytes but not 5.
  bool Holds(std::uint64_t offset, std::uint64_t length) const {
    return offset <= size && length <= size - offset;
  }
  // Puts the value together byte by byte, so neither the host's byte order nor the alignment of
  // the offset matters: 0x34 0x12 gives 0x1234. The readers do not check bounds; the caller must
  // have asked Holds first.
  std::uint16_t U16(std::uint32_t at) const {
    return static_cast<std::uint16_t>(pData[at] | (pData[at + 1] << 8));
  }
  std::int16_t I16(std::uint32_t at) const { return static_cast<std::int16_t>(U16(at)); }
  std::uint32_t U32(std::uint32_t at) const {
    // The upper half is widened before the shift, since a 16-bit value promotes to int and
    // shifting it by 16 could overflow the sign.
    return static_cast<std::uint32_t>(U16(at)) | (static_cast<std::uint32_t>(U16(at + 2)) << 16);
  }
  double F64(std::uint32_t at) const {
    const std::uint64_t bits =
        static_cast<std::uint64_t>(U32(at)) | (static_cast<std::uint64_t>(U32(at + 4)) << 32);
    double value = 0;
    // Copying the bits gives the double without an aliasing or misaligned access.
    std::memcpy(&value, &bits, sizeof(value));
    return value;
  }
  // The text in the file need not end in a zero, so callers print it with a precision such as
  // %.12s.
  const char* Text(std::uint32_t at) const { return reinterpret_cast<const char*>(pData + at); }
};

// The offsets of a curve's records, each checked against the file.
struct itt_CurveRecords {
  std::uint32_t curve = 0;
  std::uint32_t dimensionList = 0;
  std::uint16_t nrOfDimensions = 0;
};

// Follows spec, curve and dimension list in turn, checking each record before reading the offset
// of the next. On false, *pOut may be partly filled and must not be used.
bool itt_LocateCurve(const itt_CurveFile& file, std::uint32_t specAt, itt_CurveRecords* pOut) {
  if (!file.Holds(specAt, kCurveSpecSize)) {
    return false;
  }
  pOut->curve = file.U32(specAt + 16);
  if (!file.Holds(pOut->curve, kCurveSize)) {
    return false;
  }
  pOut->dimensionList = file.U32(pOut->curve + 44);
  if (!file.Holds(pOut->dimensionList, 2)) {
    return false;
  }
  pOut->nrOfDimensions = file.U16(pOut->dimensionList);
  // Covers the whole offset table, which lets itt_DimensionAt read any entry below nrOfDimensions
  // unchecked: 3 dimensions need 12 bytes behind the count.
  return file.Holds(pOut->dimensionList + 2, 4ull * pOut->nrOfDimensions);
}

// A dimension record and its display preferences inside the file.
bool itt_DimensionAt(const itt_CurveFile& file, const itt_CurveRecords& curve, int index,
                     std::uint32_t* pDimension, std::uint32_t* pPreferences) {
  *pDimension = file.U32(curve.dimensionList + 2 + 4u * static_cast<std::uint32_t>(index));
  if (!file.Holds(*pDimension, kDimensionSize)) {
    return false;
  }
  *pPreferences = file.U32(*pDimension + 48);
  return file.Holds(*pPreferences, kPreferencesSize);
}

// Decimates `size` points at `pointsAt` to 1024 and reduces them to pairs.
void itt_Decimate(const itt_CurveFile& file, std::uint32_t pointsAt, std::uint32_t size) {
  for (std::uint32_t i = 0; i < ITT_CURVE_POINTS; ++i) {
    // Spreads the indices so that the first and last points are kept: i = 0 gives 0 and i = 1023
    // gives size - 1. With 2047 points every second one is taken; with fewer than 1024 some
    // repeat. The size must be at least 1, as size - 1 would wrap; the caller rejects 0.
    std::uint64_t source = static_cast<std::uint64_t>(i) * (size - 1) / (ITT_CURVE_POINTS - 1);
    sCurve[i] = file.I16(pointsAt + 2 * static_cast<std::uint32_t>(source));
  }
  for (int k = 0; k < ITT_CURVE_PAIRS; ++k) {
    // Pair k covers points 4k to 4k + 3, so 256 pairs use up all 1024. Points 3, -2, 7, 0 give min
    // -2 and max 7.
    ITT_MIN_MAX pair{sCurve[4 * k], sCurve[4 * k]};
    for (int j = 1; j < 4; ++j) {
      pair.min = std::min(pair.min, sCurve[4 * k + j]);
      pair.max = std::max(pair.max, sCurve[4 * k + j]);
    }
    sMinMax[k] = pair;
  }
}

// Checks the file and fills the curve from its magnitude lists (*pFilled
// false when it has none); false after printing the error.
bool itt_ParseCurveFile(const itt_CurveFile& file, bool* pFilled) {
  // The length test comes first, so an empty or short file is refused before the id is compared.
  if (!file.Holds(0, kFileHeaderSize) || std::memcmp(file.pData, kFileId, sizeof(kFileId)) != 0) {
    ITT_OutputText("Error: Invalid file id in curve file");
    return false;
  }
  if (file.F64(12) > kMaxCompatibility) {
    itt_Output("Error: Version > %f", kMaxCompatibility);
    return false;
  }
  const std::uint32_t list = file.U32(20);
  itt_CurveRecords curve;
  // The order matters: the count is read only once its 2 bytes are known to lie in the file. Only
  // the first curve is located here, even when the list holds more.
  if (!file.Holds(list, 2) || file.U16(list) == 0 || !itt_LocateCurve(file, list + 2, &curve)) {
    ITT_OutputText(kInvalidOffset);
    return false;
  }
  // Stays -1 when no dimension is marked as x axis, and then every dimension is treated as data.
  // If several are marked, the last one counts.
  int xAxis = -1;
  // Checks all dimensions before any point is decimated.
  for (int d = 0; d < curve.nrOfDimensions; ++d) {
    std::uint32_t dimension = 0;
    std::uint32_t preferences = 0;
    if (!itt_DimensionAt(file, curve, d, &dimension, &preferences)) {
      ITT_OutputText(kInvalidOffset);
      return false;
    }
    if (file.U16(preferences) == 1) {
      xAxis = d;
    }
  }
  bool filled = false;
  for (int d = 0; d < curve.nrOfDimensions; ++d) {
    if (d == xAxis) {
      continue;
    }
    std::uint32_t dimension = 0;
    std::uint32_t preferences = 0;
    // The result can be ignored because the loop above checked the same index on the same bytes.
    itt_DimensionAt(file, curve, d, &dimension, &preferences);
    const std::uint32_t size = file.U32(dimension);
    const std::uint32_t magnList = file.U32(dimension + 4);
    if (magnList == 0) {
      continue;  // a dimension without points
    }
    // The 64-bit product keeps a huge size from wrapping to a small length. A size of 1000 needs 6
    // + 2000 bytes.
    if (size == 0 || !file.Holds(magnList, kMagnListHeaderSize + 2ull * size)) {
      ITT_OutputText(kInvalidOffset);
      return false;
    }
    // Each data dimension writes the same arrays, so the last one with points is what the handle
    // shows.
    itt_Decimate(file, magnList + kMagnListHeaderSize, size);
    filled = true;
  }
  *pFilled = filled;
  return true;
}

}  // namespace

bool ITT_ReadCurveFile(const char* pPath, ITT_CURVE_HANDLE* pHandle) {
  *pHandle = ITT_CURVE_HANDLE{nullptr, nullptr};
  // Cleared before the buffer is overwritten, so that after a failed read the dump cannot apply
  // the old size to new bytes.
  sFileSize = 0;
  std::ifstream stream(pPath, std::ios::binary);
  if (!stream) {
    return false;
  }
  stream.read(reinterpret_cast<char*>(sFile.data()), static_cast<std::streamsize>(sFile.size()));
  // A file shorter than the buffer sets the stream's fail bit, so the byte count, not the stream
  // state, tells what was read.
  const auto size = static_cast<std::size_t>(stream.gcount());
  // A full buffer counts as too large, so the largest file accepted has 32767 bytes.
  if (size >= sFile.size() || stream.peek() != std::ifstream::traits_type::eof()) {
    return true;  // too large: not read
  }
  const itt_CurveFile file{sFile.data(), size};
  bool filled = false;
  // The parser has already printed the error. True only means that the file opened; the caller
  // sees the failure by the null pointers in the handle.
  if (!itt_ParseCurveFile(file, &filled)) {
    return true;
  }
  // A sound file without magnitude lists gives no curve, but the dump
  // shows what it holds.
  sFileSize = size;
  if (filled) {
    *pHandle = ITT_CURVE_HANDLE{sCurve.data(), sMinMax.data()};
  }
  return true;
}

void ITT_DumpCurveData() {
  if (sFileSize == 0) {
    ITT_OutputText("Error: No curve file read");
    return;
  }
  const itt_CurveFile file{sFile.data(), sFileSize};
  itt_Output("S_CURVE_FILE         :file_id            = %.4s", file.Text(0));
  itt_Output("S_CURVE_FILE         :standard_version   = %f", file.F64(4));
  itt_Output("S_CURVE_FILE         :compatibility_info = %f", file.F64(12));
  const std::uint32_t list = file.U32(20);
  // Needs no check of its own: a nonzero sFileSize means the parser accepted the header and this
  // count.
  const std::uint16_t nrOfCurves = file.U16(list);
  for (std::uint32_t c = 0; c < nrOfCurves; ++c) {
    const std::uint32_t spec = list + 2 + kCurveSpecSize * c;
    itt_CurveRecords curve;
    // The parser checked only the first curve, so the records are checked again here. A bad one
    // ends the dump after the lines already printed.
    if (!itt_LocateCurve(file, spec, &curve)) {
      ITT_OutputText(kInvalidOffset);
      return;
    }
    const std::uint32_t at = curve.curve;
    itt_Output("S_CURVE_SPEC         :curve_title        = %.12s", file.Text(spec));
    itt_Output("S_CURVE_SPEC         :curve_id           = %u", file.U16(spec + 12));
    itt_Output("S_CURVE              :curve_type         = %lu",
               static_cast<unsigned long>(file.U32(at)));
    itt_Output("S_CURVE              :curve_time         = %.6s", file.Text(at + 8));
    itt_Output("S_CURVE              :curve_date         = %.8s", file.Text(at + 14));
    const std::uint16_t curveDef = file.U16(at + 32);
    itt_Output("S_CURVE              :curve_def          = %u", curveDef);
    itt_Output("S_CURVE              :wave_type          = %u", file.U16(at + 34));
    itt_Output("S_CURVE              :wave_period        = %f", file.F64(at + 36));
    for (int d = 0; d < curve.nrOfDimensions; ++d) {
      std::uint32_t dim = 0;
      std::uint32_t pref = 0;
      if (!itt_DimensionAt(file, curve, d, &dim, &pref)) {
        ITT_OutputText(kInvalidOffset);
        return;
      }
      itt_Output("S_DIMENSION          :size               = %lu",
                 static_cast<unsigned long>(file.U32(dim)));
      itt_Output("S_DIMENSION          :dim_label          = %.12s", file.Text(dim + 8));
      itt_Output("S_DIMENSION          :unit               = %u", file.U16(dim + 20));
      itt_Output("S_DIMENSION          :scale_type         = %u", file.U16(dim + 22));
      itt_Output("S_DIMENSION          :scale_factor       = %f", file.F64(dim + 24));
      itt_Output("S_DIMENSION          :offset             = %f", file.F64(dim + 32));
      itt_Output("S_DIMENSION          :resolution         = %f", file.F64(dim + 40));
      itt_Output("S_DISPLAY_PREFERENCES:axis               = %u", file.U16(pref));
      itt_Output("S_DISPLAY_PREFERENCES:scale_resolution   = %f", file.F64(pref + 4));
      itt_Output("S_DISPLAY_PREFERENCES:axis_origin1       = %u", file.U16(pref + 24));
      itt_Output("S_DISPLAY_PREFERENCES:axis_origin2       = %u", file.U16(pref + 26));
      itt_Output("S_DISPLAY_PREFERENCES:disp_zs            = %f", file.F64(pref + 28));
      itt_Output("S_DISPLAY_PREFERENCES:disp_fs            = %f", file.F64(pref + 36));
      // The state bytes are signed, so 0xFF prints as -1.
      itt_Output("S_DISPLAY_PREFERENCES:label_state        = %d",
                 static_cast<std::int8_t>(file.pData[pref + 44]));
      itt_Output("S_DISPLAY_PREFERENCES:units_state        = %d",
                 static_cast<std::int8_t>(file.pData[pref + 45]));
      const std::uint32_t magn = file.U32(dim + 4);
      // The parser skips the x axis and later curves when it checks point lists, so this header is
      // checked before use; one that does not fit is left out without an error.
      if (magn != 0 && curveDef == 1 && file.Holds(magn, kMagnListHeaderSize)) {
        itt_Output("S_MAGN_LIST          :format             = %d", file.I16(magn));
        itt_Output("S_MAGN_LIST          :byte_per_point     = %u", file.U16(magn + 2));
      }
    }
  }
}
