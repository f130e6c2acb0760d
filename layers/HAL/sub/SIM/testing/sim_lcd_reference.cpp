// sim_lcd_reference.cpp - the straightforward composition the simulated LCD
// started with, kept as the tests' oracle: every buffer column after column,
// every pixel on its own. The faster composition must give the same frame
// for every controller state.
#include "sim_lcd_reference.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "drv_cham.h"
#include "idb.h"
#include "sim_lcd.h"

namespace sim_reference {
namespace {

constexpr int SCREENWIDTH = SIM_LCD_WIDTH;
constexpr int SCREENHEIGHT = SIM_LCD_HEIGHT;
constexpr int kWordsPerFullLine = SCREENWIDTH / 16;
constexpr int kSingleTracePoints = 312;
constexpr int kTraceLevelNone = 11;  // traces are never merged
constexpr std::uint8_t kNoPoint = 0;
constexpr std::uint8_t kPointLimit = 255;

using sim_Buffer = std::array<std::uint8_t, SIM_LCD_IMAGE_SIZE>;
sim_Buffer sFrame{};
sim_Buffer sLineBuffer{};
sim_Buffer sPointBuffer{};
std::uint8_t sTraceLevel = 0;

std::size_t sim_At(int x, int i) { return static_cast<std::size_t>(x) * SCREENHEIGHT + i; }

bool sim_InScreen(int x, int i) { return x >= 0 && x < SCREENWIDTH && i >= 0 && i < SCREENHEIGHT; }

// ---------------------------------------------------------------------------
// Memory views that keep every read inside the controller's memories.

struct sim_PlaneView {
  const std::uint16_t* pWords = nullptr;
  std::size_t nrOfWords = 0;

  std::uint16_t Word(std::size_t index) const { return index < nrOfWords ? pWords[index] : 0; }
};

sim_PlaneView sim_ViewPlane(DRV_CHAM_HANDLE handle) {
  const auto base = reinterpret_cast<DRV_CHAM_HANDLE>(DRV_ChamGetPlaneMemory());
  if (base == 0 || handle < base || handle >= base + DRV_CHAM_PLANE_MEMORY_SIZE) return {};
  const std::size_t bytes =
      std::min<std::size_t>(DRV_ChamGetPlaneSize(handle), base + DRV_CHAM_PLANE_MEMORY_SIZE - handle);
  return {reinterpret_cast<const std::uint16_t*>(handle), bytes / 2};
}

struct sim_TraceView {
  const std::uint8_t* pBytes = nullptr;
  std::size_t nrOfBytes = 0;

  std::uint8_t Byte(std::size_t index) const { return index < nrOfBytes ? pBytes[index] : 0; }
};

sim_TraceView sim_ViewTrace(DRV_CHAM_HANDLE handle, int bytesPerPoint) {
  const auto base = reinterpret_cast<DRV_CHAM_HANDLE>(DRV_ChamGetTraceMemory());
  if (base == 0 || handle < base || handle >= base + DRV_CHAM_TRACE_MEMORY_SIZE) return {};
  const std::size_t slot = bytesPerPoint * DRV_CHAM_TRACE_UNIT_SIZE;
  return {reinterpret_cast<const std::uint8_t*>(handle),
          std::min<std::size_t>(slot, base + DRV_CHAM_TRACE_MEMORY_SIZE - handle)};
}

// ---------------------------------------------------------------------------
// Traces

struct sim_TraceWindow {
  int leftColumn;
  int rightColumn;
  int minY;  // controller lines
  int maxY;
  int offset;
  std::uint8_t pointColor;
  std::uint8_t lineColor;
};

// Writes `color` at controller line v of column x, if it lies on the screen.
void sim_Put(sim_Buffer& buffer, int x, int v, std::uint8_t color) {
  const int i = v - DRV_CHAM_LINE_OFFSET;
  if (sim_InScreen(x, i)) buffer[sim_At(x, i)] = color;
}

void sim_PutPoint(const sim_TraceWindow& w, int x, int v) {
  if (v >= w.minY && v <= w.maxY) sim_Put(sPointBuffer, x, v, w.pointColor);
}

// A connecting segment over the values from..to (both included), clipped to
// the group's Y limits; `skip` is left out.
void sim_PutSegment(const sim_TraceWindow& w, int x, int from, int to, int skip = -1) {
  from = std::max(from, w.minY);
  to = std::min(to, w.maxY);
  for (int v = from; v <= to; ++v) {
    if (v != skip) sim_Put(sLineBuffer, x, v, w.lineColor);
  }
}

bool sim_IsValue(int v) { return v != kNoPoint && v != kPointLimit; }

void sim_DrawSingleTrace(const sim_TraceWindow& w, const sim_TraceView& memory, bool connect) {
  // A non-zero offset rotates the memory: column x shows byte (offset + x),
  // wrapping to byte 0 after byte 311.
  auto byteAt = [&](int x) { return memory.Byte(static_cast<std::size_t>((w.offset + x) % kSingleTracePoints)); };
  for (int x = 0; x < kSingleTracePoints; ++x) {
    if (x < w.leftColumn || x > w.rightColumn) continue;
    const int t = byteAt(x);
    sim_PutPoint(w, x, t);
    if (!connect || !sim_IsValue(t) || x == w.leftColumn) continue;
    const int p = byteAt(x - 1);
    if (!sim_IsValue(p)) continue;
    if (t < p) {
      if (!(p <= w.minY || t >= w.maxY)) sim_PutSegment(w, x, t + 1, p);
    } else if (t > p) {
      if (!(t <= w.minY || p >= w.maxY)) sim_PutSegment(w, x, p, t - 1);
    }
  }
}

void sim_DrawMinMaxTrace(const sim_TraceWindow& w, const sim_TraceView& memory, bool cyclic) {
  // A non-zero offset rotates the memory: column x shows pair (offset + x),
  // wrapping to pair 0 once offset + x - first column (plus 2 with cyclic
  // reading) reaches 312.
  const std::size_t nrOfPairs = memory.nrOfBytes / 2;
  auto pairIndex = [&](int x) {
    const int wrapped = w.offset + x - w.leftColumn + (cyclic ? 2 : 0);
    const int index = wrapped >= kSingleTracePoints ? wrapped - kSingleTracePoints : w.offset + x;
    return nrOfPairs == 0 ? std::size_t{0} : static_cast<std::size_t>(index) % nrOfPairs;
  };
  const int lastColumn = std::min({w.leftColumn + kSingleTracePoints - 1, w.rightColumn, SCREENWIDTH - 1});
  for (int x = w.leftColumn; x <= lastColumn; ++x) {
    const std::size_t pair = pairIndex(x);
    const int lo = memory.Byte(2 * pair);
    const int hi = memory.Byte(2 * pair + 1);
    sim_PutPoint(w, x, lo);
    sim_PutPoint(w, x, hi);
    if (lo == kNoPoint || hi == kPointLimit) continue;

    bool havePrevious = false;
    int pLo = 0;
    int pHi = 0;
    if (x != w.leftColumn) {
      const std::size_t previous = pairIndex(x - 1);
      pLo = memory.Byte(2 * previous);
      pHi = memory.Byte(2 * previous + 1);
      havePrevious = sim_IsValue(pLo) && sim_IsValue(pHi);
    }
    if (havePrevious && hi < pLo) {
      // Below the previous point: from just above the minimum up to it.
      if (!(pLo <= w.minY || lo >= w.maxY)) sim_PutSegment(w, x, lo + 1, pLo, hi);
    } else if (havePrevious && lo > pHi) {
      // Above the previous point: from it up to just below the maximum.
      if (!(hi <= w.minY || pHi >= w.maxY)) sim_PutSegment(w, x, pHi, hi - 1);
    } else {
      sim_PutSegment(w, x, lo + 1, hi - 1);
    }
  }
}

void sim_DrawTrace(unsigned n, DRV_CHAM_HANDLE handle) {
  if (DRV_ChamGetTraceVisible(handle) == 0) return;
  const int mode = DRV_ChamGetTraceMode(handle);
  if (mode != 1 && mode != 2) IDB_FATAL("Invalid trace mode");

  const std::uint8_t group = DRV_ChamGetTraceGroup(handle);
  // Columns and offset belong to the group's letter (A: 0 and 2, B: 1 and 3).
  const std::uint8_t letter = group & 1u;
  const int leftColumn = DRV_ChamGetGroupFirstCol(letter);
  const int rightColumn = DRV_ChamGetGroupLastCol(letter);
  IDB_ASSERT(leftColumn <= rightColumn);
  IDB_ASSERT(rightColumn <= SCREENWIDTH);
  const bool mainGroup = group <= DRV_CHAM_TRACE_GROUPB_MAIN;
  const int minY = mainGroup ? DRV_ChamGetGroupMinY(group) : DRV_ChamGetGroupSubMinY(group);
  const int maxY = mainGroup ? DRV_ChamGetGroupMaxY(group) : DRV_ChamGetGroupSubMaxY(group);
  // The limits are controller lines; the screen check is made on the lines
  // they stand for, so a group window over the whole height is accepted.
  const int bottomLine = minY - DRV_CHAM_LINE_OFFSET;
  const int topLine = maxY - DRV_CHAM_LINE_OFFSET;
  IDB_ASSERT(topLine >= bottomLine);
  IDB_ASSERT(topLine <= SCREENHEIGHT);

  const sim_TraceWindow window{leftColumn,
                               rightColumn,
                               minY,
                               maxY,
                               DRV_ChamGetGroupOffset(letter),
                               static_cast<std::uint8_t>(48 + 2 * n),
                               static_cast<std::uint8_t>(49 + 2 * n)};
  const sim_TraceView memory = sim_ViewTrace(handle, mode);
  if (mode == 1) {
    sim_DrawSingleTrace(window, memory, DRV_ChamGetTraceConnect(handle) != 0);
  } else {
    sim_DrawMinMaxTrace(window, memory, DRV_ChamGetTraceFlag4(handle) != 0);
  }
}

void sim_MergeTraces() {
  for (int x = 0; x < SCREENWIDTH; ++x) {
    for (int i = 0; i < SCREENHEIGHT; ++i) {
      const std::size_t at = sim_At(x, i);
      const std::size_t pixel = sim_At(x, SCREENHEIGHT - 1 - i);
      if (sLineBuffer[at] != 0) sFrame[pixel] = sLineBuffer[at];
      if (sPointBuffer[at] != 0) sFrame[pixel] = sPointBuffer[at];
    }
  }
}

// ---------------------------------------------------------------------------
// Planes

// Draws planes p to p + count - 1, which share one colour entry, as one
// layer: the bits of the planes at a pixel form its value.
void sim_DrawPlaneGroup(unsigned p, unsigned count) {
  const DRV_CHAM_HANDLE first = DRV_ChamGetPlaneHandle(static_cast<std::uint16_t>(p));
  const std::uint16_t mode = DRV_ChamGetPlaneMode(first);
  if (mode == DRV_CHAM_PLANE_OFF) return;
  if (mode != DRV_CHAM_PLANE_TRANSPARENT && mode != DRV_CHAM_PLANE_OPAQUE) {
    IDB_FATAL("Invalid plane mode");
  }
  const int topLine = DRV_ChamGetPlaneTopLine(first);
  const int bottomLine = DRV_ChamGetPlaneBottomLine(first);
  IDB_ASSERT(topLine >= bottomLine);
  IDB_ASSERT(topLine <= SCREENHEIGHT);

  const bool opaque = mode == DRV_CHAM_PLANE_OPAQUE;
  int leftColumn = 0;
  int rightColumn = SCREENWIDTH - 1;
  int wordsPerLine = kWordsPerFullLine;
  if (opaque) {
    leftColumn = DRV_ChamGetPlaneLeftCol(first);
    rightColumn = DRV_ChamGetPlaneRightCol(first);
    IDB_ASSERT(leftColumn <= rightColumn);
    IDB_ASSERT(rightColumn <= SCREENWIDTH);
    wordsPerLine = rightColumn / 16 - leftColumn / 16 + 1;
  }
  const int firstColumn = opaque ? leftColumn / 16 * 16 : 0;
  const int base = DRV_ChamGetPlaneColorEntry(first) * 4;
  const bool hidesTraces = opaque && count >= 2;

  std::array<sim_PlaneView, 4> planes{};
  for (unsigned k = 0; k < count; ++k) {
    planes[k] = sim_ViewPlane(DRV_ChamGetPlaneHandle(static_cast<std::uint16_t>(p + k)));
  }

  std::size_t row = 0;  // memory row: the top line first
  for (int line = topLine; line >= bottomLine; --line, ++row) {
    const int frameRow = SCREENHEIGHT - 1 - line;
    for (int w = 0; w < wordsPerLine; ++w) {
      std::array<std::uint16_t, 4> words{};
      for (unsigned k = 0; k < count; ++k) words[k] = planes[k].Word(row * wordsPerLine + w);
      for (int bit = 0; bit < 16; ++bit) {
        const int x = firstColumn + 16 * w + bit;
        if (x < leftColumn || x > rightColumn || !sim_InScreen(x, frameRow)) continue;
        unsigned value = 0;
        for (unsigned k = 0; k < count; ++k) value |= ((words[k] >> bit) & 1u) << k;
        if (!opaque && value == 0) continue;
        // Only 64 colour-table entries exist; a larger sum wraps as in the
        // controller's 6-bit index.
        sFrame[sim_At(x, frameRow)] = static_cast<std::uint8_t>((base + value) & 0x3F);
        if (hidesTraces && value != 0 && p + value > sTraceLevel) {
          sLineBuffer[sim_At(x, line)] = 0;
          sPointBuffer[sim_At(x, line)] = 0;
        }
      }
    }
  }
}

}  // namespace

void ComposeFrame(std::uint8_t* pTargetImage) {
  sFrame.fill(0);
  sLineBuffer.fill(0);
  sPointBuffer.fill(0);
  sTraceLevel = DRV_ChamGetGroupLevel(DRV_CHAM_TRACE_GROUPA_MAIN);

  for (unsigned n = 0; n < DRV_CHAM_NR_OF_TRACES; ++n) {
    const DRV_CHAM_HANDLE handle = DRV_ChamGetTraceHandle(static_cast<std::uint16_t>(n));
    if (handle != DRV_CHAM_INVALID_HANDLE && handle != DRV_CHAM_NO_HANDLE) sim_DrawTrace(n, handle);
  }

  bool merged = false;
  unsigned p = 0;
  while (p < DRV_CHAM_NR_OF_PLANES) {
    if (!merged && p >= sTraceLevel + 1u) {
      sim_MergeTraces();
      merged = true;
    }
    const DRV_CHAM_HANDLE handle = DRV_ChamGetPlaneHandle(static_cast<std::uint16_t>(p));
    if (handle == DRV_CHAM_INVALID_HANDLE) {
      ++p;
      continue;
    }
    const std::uint8_t colorEntry = DRV_ChamGetPlaneColorEntry(handle);
    unsigned nrOfPlanesWithSameColor = 1;
    while (p + nrOfPlanesWithSameColor < DRV_CHAM_NR_OF_PLANES) {
      const DRV_CHAM_HANDLE next =
          DRV_ChamGetPlaneHandle(static_cast<std::uint16_t>(p + nrOfPlanesWithSameColor));
      if (next == DRV_CHAM_INVALID_HANDLE || DRV_ChamGetPlaneColorEntry(next) != colorEntry) break;
      ++nrOfPlanesWithSameColor;
    }
    IDB_ASSERT(nrOfPlanesWithSameColor <= 4);
    sim_DrawPlaneGroup(p, nrOfPlanesWithSameColor);
    p += nrOfPlanesWithSameColor;
  }
  // A level inside the last group of planes is passed by the loop without a
  // merge; the traces still belong over the planes drawn so far.
  if (!merged && sTraceLevel < kTraceLevelNone) sim_MergeTraces();

  for (int row = 0; row < SCREENHEIGHT; ++row) {
    for (int x = 0; x < SCREENWIDTH; ++x) pTargetImage[row * SCREENWIDTH + x] = sFrame[sim_At(x, row)];
  }
}

}  // namespace sim_reference
