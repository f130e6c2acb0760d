// sim_lcd_compose.cpp - composing a frame from the display controller's
// planes and trace channels.
//
// Three buffers of 240 rows x 320 bytes, stored row after row: the frame
// (row 0 = top row, as the target image), and the line and point buffers of
// the traces (row i = controller line - 8, that is screen line i). Planes are
// drawn by priority; the traces are merged into the frame once the planes up
// to the trace level are drawn, so the planes above the level cover them.
//
// Taking a frame reads the controller's registers into a plain record
// (sim_ControllerState) and copies both memories beside it, so the frame
// stays what the controller showed at the take while the firmware draws on.
// The composition reads only that record and those copies, and runs when
// someone asks for the pixels. A frame whose record and memories equal
// those of the frame taken before is that frame again: nothing is copied and
// nothing is recomposed. A frame where only the trace memory changed (a
// sweep's new points) is not drawn from the planes again: a full
// composition keeps its layers (the planes under the traces, where they hide
// the traces, and the planes over them), and the new traces are merged
// between them.
//
// Every controller value is checked before it addresses memory: whatever the
// registers hold, nothing is read outside the plane and trace memories or
// written outside the buffers.
#include <algorithm>
#include <array>
#include <cstring>

#include "drv_cham.h"
#include "idb.h"
#include "sim_lcd.h"
#include "sim_lcd_local.h"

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

// The layers of the last full composition, rows as the frame's. `under` is
// the frame as the traces found it, except where a plane drawn after the
// merge covers a pixel: there it holds that plane's pixel. `keep` is 0xFF
// where the traces show through (no plane under the merge hid them and no
// plane after it covers them), else 0. A frame whose traces alone changed
// is `under` with its new traces wherever `keep` lets them through.
struct sim_Layers {
  bool valid = false;
  bool tracesMerged = false;
  sim_Buffer under{};
  sim_Buffer keep{};
};
sim_Layers sLayers;
// Set while the planes after the merge are drawn: the pixels they write are
// covered.
bool sDrawingOver = false;

std::size_t sim_At(int x, int row) { return static_cast<std::size_t>(row) * SCREENWIDTH + x; }

bool sim_InScreen(int x, int i) { return x >= 0 && x < SCREENWIDTH && i >= 0 && i < SCREENHEIGHT; }

// ---------------------------------------------------------------------------
// The registers a frame depends on, read through the driver's queries.

struct sim_PlaneRegs {
  DRV_CHAM_HANDLE handle = DRV_CHAM_INVALID_HANDLE;
  std::uint16_t mode = 0;
  std::uint8_t colorEntry = 0;
  std::int16_t topLine = 0;
  std::int16_t bottomLine = 0;
  std::uint16_t leftColumn = 0;
  std::uint16_t rightColumn = 0;
  std::uint32_t size = 0;
  bool operator==(const sim_PlaneRegs&) const = default;
};

struct sim_TraceRegs {
  DRV_CHAM_HANDLE handle = DRV_CHAM_INVALID_HANDLE;
  std::uint8_t visible = 0;
  std::uint8_t mode = 0;
  std::uint8_t group = 0;
  std::uint8_t connect = 0;
  std::uint8_t flag4 = 0;
  bool operator==(const sim_TraceRegs&) const = default;
};

struct sim_ControllerState {
  const std::uint8_t* pPlaneMemory = nullptr;
  const std::uint8_t* pTraceMemory = nullptr;
  std::array<sim_PlaneRegs, DRV_CHAM_NR_OF_PLANES> planes{};
  std::array<sim_TraceRegs, DRV_CHAM_NR_OF_TRACES> traces{};
  // Columns and offset by group letter (A, B); Y limits by group select.
  std::array<std::uint16_t, 2> firstColumn{};
  std::array<std::uint16_t, 2> lastColumn{};
  std::array<std::uint16_t, 2> offset{};
  std::array<std::uint8_t, 4> minY{};
  std::array<std::uint8_t, 4> maxY{};
  std::uint8_t traceLevel = 0;
  bool operator==(const sim_ControllerState&) const = default;
};

sim_ControllerState sim_ReadController() {
  sim_ControllerState state;
  state.pPlaneMemory = DRV_ChamGetPlaneMemory();
  state.pTraceMemory = DRV_ChamGetTraceMemory();
  for (unsigned p = 0; p < DRV_CHAM_NR_OF_PLANES; ++p) {
    sim_PlaneRegs& plane = state.planes[p];
    plane.handle = DRV_ChamGetPlaneHandle(static_cast<std::uint16_t>(p));
    if (plane.handle == DRV_CHAM_INVALID_HANDLE) continue;
    plane.mode = DRV_ChamGetPlaneMode(plane.handle);
    plane.colorEntry = DRV_ChamGetPlaneColorEntry(plane.handle);
    plane.topLine = DRV_ChamGetPlaneTopLine(plane.handle);
    plane.bottomLine = DRV_ChamGetPlaneBottomLine(plane.handle);
    plane.leftColumn = DRV_ChamGetPlaneLeftCol(plane.handle);
    plane.rightColumn = DRV_ChamGetPlaneRightCol(plane.handle);
    plane.size = DRV_ChamGetPlaneSize(plane.handle);
  }
  for (unsigned n = 0; n < DRV_CHAM_NR_OF_TRACES; ++n) {
    sim_TraceRegs& trace = state.traces[n];
    trace.handle = DRV_ChamGetTraceHandle(static_cast<std::uint16_t>(n));
    if (trace.handle == DRV_CHAM_INVALID_HANDLE || trace.handle == DRV_CHAM_NO_HANDLE) continue;
    trace.visible = DRV_ChamGetTraceVisible(trace.handle);
    trace.mode = DRV_ChamGetTraceMode(trace.handle);
    trace.group = DRV_ChamGetTraceGroup(trace.handle);
    trace.connect = DRV_ChamGetTraceConnect(trace.handle);
    trace.flag4 = DRV_ChamGetTraceFlag4(trace.handle);
  }
  for (std::uint8_t letter = 0; letter < 2; ++letter) {
    state.firstColumn[letter] = DRV_ChamGetGroupFirstCol(letter);
    state.lastColumn[letter] = DRV_ChamGetGroupLastCol(letter);
    state.offset[letter] = DRV_ChamGetGroupOffset(letter);
  }
  for (std::uint8_t group = 0; group < 4; ++group) {
    const bool mainGroup = group <= DRV_CHAM_TRACE_GROUPB_MAIN;
    state.minY[group] = mainGroup ? DRV_ChamGetGroupMinY(group) : DRV_ChamGetGroupSubMinY(group);
    state.maxY[group] = mainGroup ? DRV_ChamGetGroupMaxY(group) : DRV_ChamGetGroupSubMaxY(group);
  }
  state.traceLevel = DRV_ChamGetGroupLevel(DRV_CHAM_TRACE_GROUPA_MAIN);
  return state;
}

// ---------------------------------------------------------------------------
// The last taken frame's inputs: the registers and copies of both memories.

struct sim_FrameInputs {
  bool valid = false;
  // Whether sFrame shows these inputs; before the first take it shows the
  // blank frame.
  bool composed = true;
  // Whether registers or plane memory changed since the last full
  // composition (or none was made): the traces alone cannot give the frame.
  bool planesChanged = true;
  sim_ControllerState state;
  // Aligned as the controller's memories: planes are read word by word.
  alignas(std::uint32_t) std::array<std::uint8_t, DRV_CHAM_PLANE_MEMORY_SIZE> planeMemory{};
  alignas(std::uint32_t) std::array<std::uint8_t, DRV_CHAM_TRACE_MEMORY_SIZE> traceMemory{};
};
sim_FrameInputs sLastInputs;

// Brings a copy of a controller memory up to date, block by block: only
// the blocks that differ are copied (a sweep redraws the traces, seldom the
// planes). Whether any did.
constexpr std::size_t kCompareBlock = 4096;
static_assert(DRV_CHAM_PLANE_MEMORY_SIZE % kCompareBlock == 0 && DRV_CHAM_TRACE_MEMORY_SIZE % kCompareBlock == 0);

bool sim_UpdateCopy(const std::uint8_t* pMemory, std::uint8_t* pCopy, std::size_t size) {
  if (pMemory == nullptr) return false;
  bool changed = false;
  for (std::size_t at = 0; at < size; at += kCompareBlock) {
    if (std::memcmp(pMemory + at, pCopy + at, kCompareBlock) != 0) {
      std::memcpy(pCopy + at, pMemory + at, kCompareBlock);
      changed = true;
    }
  }
  return changed;
}

// Whether `pMemory` still holds what its copy holds; no memory is never a
// change, as for sim_UpdateCopy.
bool sim_SameAsCopy(const std::uint8_t* pMemory, const std::uint8_t* pCopy, std::size_t size) {
  if (pMemory == nullptr) return true;
  for (std::size_t at = 0; at < size; at += kCompareBlock) {
    if (std::memcmp(pMemory + at, pCopy + at, kCompareBlock) != 0) return false;
  }
  return true;
}

// ---------------------------------------------------------------------------
// Memory views that keep every read inside the copies of the controller's
// memories. Handles are addresses in the live memories; a view finds the
// same offset in the copy.

struct sim_PlaneView {
  const std::uint16_t* pWords = nullptr;
  std::size_t nrOfWords = 0;

  std::uint16_t Word(std::size_t index) const { return index < nrOfWords ? pWords[index] : 0; }
};

sim_PlaneView sim_ViewPlane(const sim_ControllerState& state, const sim_PlaneRegs& plane) {
  const auto base = reinterpret_cast<DRV_CHAM_HANDLE>(state.pPlaneMemory);
  const DRV_CHAM_HANDLE handle = plane.handle;
  if (base == 0 || handle < base || handle >= base + DRV_CHAM_PLANE_MEMORY_SIZE) return {};
  const std::size_t bytes = std::min<std::size_t>(plane.size, base + DRV_CHAM_PLANE_MEMORY_SIZE - handle);
  return {reinterpret_cast<const std::uint16_t*>(sLastInputs.planeMemory.data() + (handle - base)), bytes / 2};
}

struct sim_TraceView {
  const std::uint8_t* pBytes = nullptr;
  std::size_t nrOfBytes = 0;

  std::uint8_t Byte(std::size_t index) const { return index < nrOfBytes ? pBytes[index] : 0; }
};

sim_TraceView sim_ViewTrace(const sim_ControllerState& state, DRV_CHAM_HANDLE handle, int bytesPerPoint) {
  const auto base = reinterpret_cast<DRV_CHAM_HANDLE>(state.pTraceMemory);
  if (base == 0 || handle < base || handle >= base + DRV_CHAM_TRACE_MEMORY_SIZE) return {};
  const std::size_t slot = bytesPerPoint * DRV_CHAM_TRACE_UNIT_SIZE;
  return {sLastInputs.traceMemory.data() + (handle - base),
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

void sim_DrawTrace(const sim_ControllerState& state, unsigned n) {
  const sim_TraceRegs& trace = state.traces[n];
  if (trace.visible == 0) return;
  if (trace.mode != 1 && trace.mode != 2) IDB_FATAL("Invalid trace mode");

  // Columns and offset belong to the group's letter (A: 0 and 2, B: 1 and 3).
  const std::uint8_t letter = trace.group & 1u;
  const int leftColumn = state.firstColumn[letter];
  const int rightColumn = state.lastColumn[letter];
  IDB_ASSERT(leftColumn <= rightColumn);
  IDB_ASSERT(rightColumn <= SCREENWIDTH);
  const int minY = state.minY[trace.group & 3u];
  const int maxY = state.maxY[trace.group & 3u];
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
                               state.offset[letter],
                               static_cast<std::uint8_t>(48 + 2 * n),
                               static_cast<std::uint8_t>(49 + 2 * n)};
  const sim_TraceView memory = sim_ViewTrace(state, trace.handle, trace.mode);
  if (trace.mode == 1) {
    sim_DrawSingleTrace(window, memory, trace.connect != 0);
  } else {
    sim_DrawMinMaxTrace(window, memory, trace.flag4 != 0);
  }
}

// Line buffer row i (screen line i) goes to frame row 239 - i; points cover
// lines.
void sim_MergeTraces() {
  for (int i = 0; i < SCREENHEIGHT; ++i) {
    const std::uint8_t* pLine = &sLineBuffer[sim_At(0, i)];
    const std::uint8_t* pPoint = &sPointBuffer[sim_At(0, i)];
    std::uint8_t* pPixel = &sFrame[sim_At(0, SCREENHEIGHT - 1 - i)];
    for (int x = 0; x < SCREENWIDTH; ++x) {
      const std::uint8_t under = pLine[x] != 0 ? pLine[x] : pPixel[x];
      pPixel[x] = pPoint[x] != 0 ? pPoint[x] : under;
    }
  }
}

// ---------------------------------------------------------------------------
// Planes

// Byte b spread over eight bytes: byte k of the result is bit k of b.
constexpr std::array<std::uint64_t, 256> kSpreadBits = [] {
  std::array<std::uint64_t, 256> table{};
  for (unsigned b = 0; b < 256; ++b) {
    for (unsigned k = 0; k < 8; ++k) table[b] |= static_cast<std::uint64_t>((b >> k) & 1u) << (8 * k);
  }
  return table;
}();

// The values of the 16 pixels of one word position: plane k of the group
// gives bit k of each pixel's value.
std::array<std::uint8_t, 16> sim_WordValues(const std::array<std::uint16_t, 4>& words, unsigned count) {
  std::uint64_t low = 0;
  std::uint64_t high = 0;
  for (unsigned k = 0; k < count; ++k) {
    low |= kSpreadBits[words[k] & 0xFFu] << k;
    high |= kSpreadBits[words[k] >> 8] << k;
  }
  std::array<std::uint8_t, 16> values{};
  std::memcpy(values.data(), &low, 8);
  std::memcpy(values.data() + 8, &high, 8);
  return values;
}

// Draws planes p to p + count - 1, which share one colour entry, as one
// layer: the bits of the planes at a pixel form its value.
void sim_DrawPlaneGroup(const sim_ControllerState& state, unsigned p, unsigned count) {
  const sim_PlaneRegs& first = state.planes[p];
  const std::uint16_t mode = first.mode;
  if (mode == DRV_CHAM_PLANE_OFF) return;
  if (mode != DRV_CHAM_PLANE_TRANSPARENT && mode != DRV_CHAM_PLANE_OPAQUE) {
    IDB_FATAL("Invalid plane mode");
  }
  const int topLine = first.topLine;
  const int bottomLine = first.bottomLine;
  IDB_ASSERT(topLine >= bottomLine);
  IDB_ASSERT(topLine <= SCREENHEIGHT);

  const bool opaque = mode == DRV_CHAM_PLANE_OPAQUE;
  int leftColumn = 0;
  int rightColumn = SCREENWIDTH - 1;
  int wordsPerLine = kWordsPerFullLine;
  if (opaque) {
    leftColumn = first.leftColumn;
    rightColumn = first.rightColumn;
    IDB_ASSERT(leftColumn <= rightColumn);
    IDB_ASSERT(rightColumn <= SCREENWIDTH);
    wordsPerLine = rightColumn / 16 - leftColumn / 16 + 1;
  }
  const int firstColumn = opaque ? leftColumn / 16 * 16 : 0;
  const int lastColumn = std::min(rightColumn, SCREENWIDTH - 1);
  const int base = first.colorEntry * 4;
  const bool hidesTraces = opaque && count >= 2;
  const int traceLevel = state.traceLevel;

  std::array<sim_PlaneView, 4> planes{};
  for (unsigned k = 0; k < count; ++k) planes[k] = sim_ViewPlane(state, state.planes[p + k]);

  std::size_t row = 0;  // memory row: the top line first
  for (int line = topLine; line >= bottomLine; --line, ++row) {
    const int frameRow = SCREENHEIGHT - 1 - line;
    if (frameRow < 0 || frameRow >= SCREENHEIGHT) continue;
    std::uint8_t* pPixels = &sFrame[sim_At(0, frameRow)];
    for (int w = 0; w < wordsPerLine; ++w) {
      const int wordColumn = firstColumn + 16 * w;
      const int from = std::max(wordColumn, leftColumn);
      const int to = std::min(wordColumn + 15, lastColumn);
      if (from > to) continue;
      std::array<std::uint16_t, 4> words{};
      for (unsigned k = 0; k < count; ++k) words[k] = planes[k].Word(row * wordsPerLine + w);
      if (!opaque && (words[0] | words[1] | words[2] | words[3]) == 0) continue;
      const std::array<std::uint8_t, 16> values = sim_WordValues(words, count);
      for (int x = from; x <= to; ++x) {
        const unsigned value = values[x - wordColumn];
        if (!opaque && value == 0) continue;
        // Only 64 colour-table entries exist; a larger sum wraps as in the
        // controller's 6-bit index.
        pPixels[x] = static_cast<std::uint8_t>((base + value) & 0x3F);
        if (sDrawingOver) sLayers.keep[sim_At(x, frameRow)] = 0;
        if (hidesTraces && value != 0 && static_cast<int>(p + value) > traceLevel) {
          sLineBuffer[sim_At(x, line)] = 0;
          sPointBuffer[sim_At(x, line)] = 0;
          sLayers.keep[sim_At(x, frameRow)] = 0;
        }
      }
    }
  }
}

void sim_DrawTraces(const sim_ControllerState& state) {
  sLineBuffer.fill(0);
  sPointBuffer.fill(0);
  for (unsigned n = 0; n < DRV_CHAM_NR_OF_TRACES; ++n) {
    const DRV_CHAM_HANDLE handle = state.traces[n].handle;
    if (handle != DRV_CHAM_INVALID_HANDLE && handle != DRV_CHAM_NO_HANDLE) sim_DrawTrace(state, n);
  }
}

// The merge of a full composition: the frame so far becomes the under
// layer, and the planes drawn from now on the over layer.
void sim_MergeKeepingLayers() {
  sLayers.under = sFrame;
  sim_MergeTraces();
  sLayers.tracesMerged = true;
  sDrawingOver = true;
}

void sim_Compose(const sim_ControllerState& state) {
  sFrame.fill(0);
  sLayers.keep.fill(0xFF);
  sLayers.tracesMerged = false;
  sDrawingOver = false;
  const unsigned traceLevel = state.traceLevel;

  sim_DrawTraces(state);

  bool merged = false;
  unsigned p = 0;
  while (p < DRV_CHAM_NR_OF_PLANES) {
    if (!merged && p >= traceLevel + 1u) {
      sim_MergeKeepingLayers();
      merged = true;
    }
    if (state.planes[p].handle == DRV_CHAM_INVALID_HANDLE) {
      ++p;
      continue;
    }
    const std::uint8_t colorEntry = state.planes[p].colorEntry;
    unsigned nrOfPlanesWithSameColor = 1;
    while (p + nrOfPlanesWithSameColor < DRV_CHAM_NR_OF_PLANES) {
      const sim_PlaneRegs& next = state.planes[p + nrOfPlanesWithSameColor];
      if (next.handle == DRV_CHAM_INVALID_HANDLE || next.colorEntry != colorEntry) break;
      ++nrOfPlanesWithSameColor;
    }
    IDB_ASSERT(nrOfPlanesWithSameColor <= 4);
    sim_DrawPlaneGroup(state, p, nrOfPlanesWithSameColor);
    p += nrOfPlanesWithSameColor;
  }
  // A level inside the last group of planes is passed by the loop without a
  // merge; the traces still belong over the planes drawn so far.
  if (!merged && traceLevel < kTraceLevelNone) sim_MergeKeepingLayers();
  // Traces that are never merged leave the whole frame under them.
  if (!sLayers.tracesMerged) sLayers.under = sFrame;
  // A covered pixel is the frame's whatever the traces do.
  for (std::size_t i = 0; i < sFrame.size(); ++i) {
    if (sLayers.keep[i] == 0) sLayers.under[i] = sFrame[i];
  }
  sDrawingOver = false;
  sLayers.valid = true;
}

// The frame of the last full composition's registers and planes with the
// traces of `state`: each pixel is the new traces' point, else their line,
// where the layers let them through, else the under layer. Row by row
// without branches, so that the compiler can use vector instructions.
void sim_ComposeTraces(const sim_ControllerState& state) {
  if (!sLayers.tracesMerged) {
    sFrame = sLayers.under;
    return;
  }
  sim_DrawTraces(state);
  for (int i = 0; i < SCREENHEIGHT; ++i) {
    const std::uint8_t* pLine = &sLineBuffer[sim_At(0, i)];
    const std::uint8_t* pPoint = &sPointBuffer[sim_At(0, i)];
    const std::size_t row = sim_At(0, SCREENHEIGHT - 1 - i);
    const std::uint8_t* pKeep = &sLayers.keep[row];
    const std::uint8_t* pUnder = &sLayers.under[row];
    std::uint8_t* pPixel = &sFrame[row];
    for (int x = 0; x < SCREENWIDTH; ++x) {
      const std::uint8_t point = pPoint[x] & pKeep[x];
      const std::uint8_t line = pLine[x] & pKeep[x];
      // 0xFF where there is no point (no line), 0 where there is one.
      const auto noPoint = static_cast<std::uint8_t>((point == 0) * 0xFF);
      const auto noLine = static_cast<std::uint8_t>((line == 0) * 0xFF);
      pPixel[x] = static_cast<std::uint8_t>(point | (noPoint & (line | (noLine & pUnder[x]))));
    }
  }
}

}  // namespace

bool sim_TakeFrameInputs() {
  const sim_ControllerState state = sim_ReadController();
  const bool registers = !sLastInputs.valid || !(state == sLastInputs.state);
  const bool planes = sim_UpdateCopy(state.pPlaneMemory, sLastInputs.planeMemory.data(), DRV_CHAM_PLANE_MEMORY_SIZE);
  const bool traces = sim_UpdateCopy(state.pTraceMemory, sLastInputs.traceMemory.data(), DRV_CHAM_TRACE_MEMORY_SIZE);
  if (!registers && !planes && !traces) return false;
  sLastInputs.state = state;
  sLastInputs.valid = true;
  sLastInputs.composed = false;
  if (registers || planes) sLastInputs.planesChanged = true;
  return true;
}

bool sim_FrameInputsUnchanged() {
  if (!sLastInputs.valid) return false;
  const sim_ControllerState state = sim_ReadController();
  if (!(state == sLastInputs.state)) return false;
  // The traces first: a new sweep changes them, and a difference ends the
  // look at its first block.
  return sim_SameAsCopy(state.pTraceMemory, sLastInputs.traceMemory.data(), DRV_CHAM_TRACE_MEMORY_SIZE) &&
         sim_SameAsCopy(state.pPlaneMemory, sLastInputs.planeMemory.data(), DRV_CHAM_PLANE_MEMORY_SIZE);
}

void sim_ForgetFrameInputs() {
  sLastInputs.valid = false;
  sLastInputs.planesChanged = true;
}

const std::uint8_t* sim_ComposedFrame() {
  if (!sLastInputs.composed) {
    if (sLastInputs.planesChanged || !sLayers.valid) {
      sim_Compose(sLastInputs.state);
      sLastInputs.planesChanged = false;
    } else {
      sim_ComposeTraces(sLastInputs.state);
    }
    sLastInputs.composed = true;
  }
  return sFrame.data();
}

std::uint8_t sim_FramePixel(int x, int row) {
  return sim_InScreen(x, row) ? sim_ComposedFrame()[sim_At(x, row)] : 0;
}
