// dis_traces.cpp - trace slots bound to the controller's trace channels,
// the trace-group windows and the two colours of each trace.
#include <cstring>

#include "dis_local.h"
#include "idb.h"

namespace {

// Manages a fixed set of trace slots, each tied to one controller channel whose handle is also the
// address of its point memory. dis_InitDriver has to run before dis_StartupDriver, which allocates
// a channel for each slot; creating and deleting traces afterwards only claims and releases slots.
// Colours are kept in the slot because the controller ties them to channel numbers, which can move
// when priorities change. Their values come from dis_ColorValue and so follow the current colour
// mode.
std::array<DIS_TRACE_INFO, DIS_MAX_NR_OF_TRACES> sTraceInfo{};

// Each channel owns two neighbouring entries from here on: channel 3 uses 48 + 6 = 54 and 55.
constexpr std::uint8_t kTraceColorBase = 48;

// Controller lines of the groups after start-up.
constexpr std::uint16_t kLetterAFirstCol = 9;
// Last columns are inclusive, so 9 to 309 covers 301 columns.
constexpr std::uint16_t kLetterALastCol = 309;
constexpr std::uint16_t kLetterBFirstCol = 9;
constexpr std::uint16_t kLetterBLastCol = 19;
constexpr std::uint8_t kGroupAMainMinY = 22;
constexpr std::uint8_t kGroupAMainMaxY = 222;
constexpr std::uint8_t kGroupASubMinY = 22;
constexpr std::uint8_t kGroupASubMaxY = 25;

// The slot must already have its channel, which it gets in dis_StartupDriver.
void dis_WriteSlotColors(const DIS_TRACE_INFO& slot) {
  DRV_ChamSetTraceColorA(slot.hChamTrace, dis_ColorValue(slot.colorA));
  DRV_ChamSetTraceColorB(slot.hChamTrace, dis_ColorValue(slot.colorB));
}

// A handle the caller created; the check keeps a wrong one from reading
// beyond the slot table.
DIS_TRACE_INFO& dis_Slot(DIS_TRACE_HANDLE hTrace) {
  IDB_ASSERT(hTrace < DIS_MAX_NR_OF_TRACES);
  return sTraceInfo[hTrace];
}

}  // namespace

// Forgets the channel handles without giving them back to the controller, so it belongs before the
// allocation in dis_StartupDriver.
void dis_InitTraces() {
  for (auto& slot : sTraceInfo) slot = {DRV_CHAM_NO_HANDLE, 0, 0, 0};
}

void dis_WriteTraceColors() {
  for (const auto& slot : sTraceInfo) {
    if (slot.used) dis_WriteSlotColors(slot);
  }
}

void dis_GetTracePalette(std::uint16_t* pPalette) {
  for (const auto& slot : sTraceInfo) {
    // The test is on the channel and not on the used flag, so a deleted trace still contributes
    // its last colours. Before start-up no slot has a channel and the palette stays untouched.
    if (slot.hChamTrace == DRV_CHAM_NO_HANDLE) continue;
    // The value read back serves as the channel number that selects the palette pair; numbers
    // beyond the trace count are skipped to stay within the trace entries.
    const std::uint16_t t = DRV_ChamGetTracePriority(slot.hChamTrace);
    if (t >= DIS_MAX_NR_OF_TRACES) continue;
    pPalette[kTraceColorBase + 2 * t] = dis_ColorValue(slot.colorA);
    pPalette[kTraceColorBase + 2 * t + 1] = dis_ColorValue(slot.colorB);
  }
}

void dis_InitDriver() {
  dis_InitLayers();
  dis_InitTraces();
}

// Sets the default group windows, then gives each slot a hidden channel before the trace display
// is switched on, so nothing shows until a trace is enabled.
void dis_StartupDriver() {
  DRV_ChamSetGroupFirstCol(DRV_CHAM_TRACE_GROUPA_MAIN, kLetterAFirstCol);
  DRV_ChamSetGroupLastCol(DRV_CHAM_TRACE_GROUPA_MAIN, kLetterALastCol);
  DRV_ChamSetGroupFirstCol(DRV_CHAM_TRACE_GROUPB_MAIN, kLetterBFirstCol);
  DRV_ChamSetGroupLastCol(DRV_CHAM_TRACE_GROUPB_MAIN, kLetterBLastCol);
  DRV_ChamSetGroupMinY(DRV_CHAM_TRACE_GROUPA_MAIN, kGroupAMainMinY);
  DRV_ChamSetGroupMaxY(DRV_CHAM_TRACE_GROUPA_MAIN, kGroupAMainMaxY);
  DRV_ChamSetGroupSubMinY(DRV_CHAM_TRACE_GROUPA_SUB, kGroupASubMinY);
  DRV_ChamSetGroupSubMaxY(DRV_CHAM_TRACE_GROUPA_SUB, kGroupASubMaxY);

  for (auto& slot : sTraceInfo) {
    slot.hChamTrace = DRV_ChamAllocTrace(DRV_TRACE_TYPE_MINMAX);
    IDB_ASSERT(slot.hChamTrace != DRV_CHAM_NO_HANDLE);
    DRV_ChamSetTraceVisible(slot.hChamTrace, 0);
  }
  DRV_ChamSetTraceDisplay(1);

  // Has to be the first trace created, because DIS_CreateTrace accepts the dummy priority only in
  // slot 0. Later traces then start at slot 1.
  const DIS_TRACE_HANDLE hDummy = DIS_CreateTrace(DIS_TRACE_GROUP_A_MAIN, DIS_DUMMY_TRACE_PRIO);
  DIS_EnableTrace(hDummy, 1);
}

// Takes the lowest free slot and returns its number as the handle. The new trace stays hidden
// until DIS_EnableTrace, and it starts with the colours last stored in the slot until
// DIS_SetTraceColors replaces them.
DIS_TRACE_HANDLE DIS_CreateTrace(std::uint8_t groupSelect, std::uint8_t priority) {
  unsigned hTrace = 0;
  while (hTrace < DIS_MAX_NR_OF_TRACES && sTraceInfo[hTrace].used) ++hTrace;
  IDB_ASSERT(!((hTrace != 0) && (priority == DIS_DUMMY_TRACE_PRIO)));
  if (hTrace >= DIS_MAX_NR_OF_TRACES) IDB_FATAL("FALSE");

  DIS_TRACE_INFO& slot = sTraceInfo[hTrace];
  slot.used = 1;
  DRV_ChamSetTraceGroup(slot.hChamTrace, groupSelect);
  DRV_ChamSetTracePriority(slot.hChamTrace, priority);
  // The channels of the other traces may have moved: their colour registers
  // go with the channel numbers, so every used trace gets its colours back.
  dis_WriteTraceColors();

  // Clears the points left by an earlier trace in this slot. Mode 1 holds one byte per point and
  // mode 2 holds two, so the length depends on the mode.
  switch (DRV_ChamGetTraceMode(slot.hChamTrace)) {
    case 1:
      std::memset(reinterpret_cast<void*>(slot.hChamTrace), 0, DIS_TRACE_POINTS);
      break;
    case 2:
      std::memset(reinterpret_cast<void*>(slot.hChamTrace), 0, 2 * DIS_TRACE_POINTS);
      break;
    default:
      IDB_FATAL("FALSE");
  }
  return static_cast<DIS_TRACE_HANDLE>(hTrace);
}

// Hides the trace and frees the slot, but keeps the channel and the colours for the next trace
// that takes it. Deleting a free slot fails the check.
void DIS_DeleteTrace(DIS_TRACE_HANDLE hTrace) {
  IDB_ASSERT(hTrace < DIS_MAX_NR_OF_TRACES);
  IDB_ASSERT(sTraceInfo[hTrace].used);
  DRV_ChamSetTraceVisible(sTraceInfo[hTrace].hChamTrace, 0);
  sTraceInfo[hTrace].used = 0;
}

void DIS_DeleteAllTraces() {
  for (unsigned hTrace = 0; hTrace < DIS_MAX_NR_OF_TRACES; ++hTrace) {
    // Free slots are skipped because DIS_DeleteTrace stops on them. The dummy trace in slot 0 is
    // deleted like the others.
    if (sTraceInfo[hTrace].used) DIS_DeleteTrace(static_cast<DIS_TRACE_HANDLE>(hTrace));
  }
}

// Places a group's window, with x and y counted from 0. The main and sub group of a letter share
// their columns, so setting one also moves the other sideways; only the vertical limits are
// separate.
void DIS_SetTraceGroupWindow(std::uint8_t groupId, std::int16_t x, std::int16_t y,
                             std::int16_t width, std::int16_t height) {
  IDB_ASSERT((groupId == DIS_TRACE_GROUP_A_MAIN) || (groupId == DIS_TRACE_GROUP_B_MAIN) || (groupId == DIS_TRACE_GROUP_A_SUB) || (groupId == DIS_TRACE_GROUP_B_SUB));
  IDB_ASSERT((x >= 0) && (x < DRV_CHAM_PLANE_MAX_WIDTH));
  IDB_ASSERT((y >= 0) && (y < DRV_CHAM_PLANE_MAX_HEIGTH));
  IDB_ASSERT(( (x + width) <= DRV_CHAM_PLANE_MAX_WIDTH ));
  IDB_ASSERT(( (y + height) <= DRV_CHAM_PLANE_MAX_HEIGTH));

  const bool letterA = groupId == DIS_TRACE_GROUP_A_MAIN || groupId == DIS_TRACE_GROUP_A_SUB;
  // The column registers are addressed through the letter's main group, even when a sub group is
  // being set.
  const std::uint8_t letterGroup = letterA ? DRV_CHAM_TRACE_GROUPA_MAIN : DRV_CHAM_TRACE_GROUPB_MAIN;
  DRV_ChamSetGroupFirstCol(letterGroup, static_cast<std::uint16_t>(x));
  DRV_ChamSetGroupLastCol(letterGroup, static_cast<std::uint16_t>(x + width - 1));

  const auto minY = static_cast<std::uint8_t>(y + DRV_CHAM_LINE_OFFSET);
  // Both limits are inclusive: a height of 201 puts maxY 200 lines above minY in number, the same
  // span as 22 to 222 at start-up.
  const auto maxY = static_cast<std::uint8_t>(y + height + DRV_CHAM_LINE_OFFSET - 1);
  if (groupId == DIS_TRACE_GROUP_A_MAIN || groupId == DIS_TRACE_GROUP_B_MAIN) {
    // The group number goes to the controller unchanged, so the DIS group constants must equal the
    // controller's.
    DRV_ChamSetGroupMinY(groupId, minY);
    DRV_ChamSetGroupMaxY(groupId, maxY);
  } else {
    DRV_ChamSetGroupSubMinY(groupId, minY);
    DRV_ChamSetGroupSubMaxY(groupId, maxY);
  }
}

void DIS_SetTraceGroupLevel(std::uint8_t group, std::uint8_t level) {
  DRV_ChamSetGroupLevel(group, level);
}

void DIS_SetTraceGroupOffset(std::uint8_t group, std::uint16_t offset) {
  DRV_ChamSetGroupOffset(group, offset);
}

std::uint16_t DIS_GetTraceGroupOffset(std::uint8_t group) { return DRV_ChamGetGroupOffset(group); }

void DIS_SetTracePriority(DIS_TRACE_HANDLE hTrace, std::uint8_t priority) {
  IDB_ASSERT(hTrace < DIS_MAX_NR_OF_TRACES);
  DRV_ChamSetTracePriority(sTraceInfo[hTrace].hChamTrace, priority);
  // A new priority can shift other traces to different channels, so the colours of all used traces
  // are written again, as in DIS_CreateTrace.
  dis_WriteTraceColors();
}

void DIS_EnableTrace(DIS_TRACE_HANDLE hTrace, std::uint8_t on) {
  DRV_ChamSetTraceVisible(dis_Slot(hTrace).hChamTrace, on ? 1 : 0);
}

void DIS_SetTraceCycle(DIS_TRACE_HANDLE hTrace, std::uint8_t on) {
  IDB_ASSERT(hTrace < DIS_MAX_NR_OF_TRACES);
  DRV_ChamSetTraceFlag4(sTraceInfo[hTrace].hChamTrace, on ? 1 : 0);
}

void DIS_SetTraceDotJoin(DIS_TRACE_HANDLE hTrace, std::uint8_t on) {
  DRV_ChamSetTraceConnect(dis_Slot(hTrace).hChamTrace, on ? 1 : 0);
}

// The pointer leads straight into the channel's memory, so writes through it change the trace
// itself. The length is DIS_TRACE_POINTS bytes, or twice that in mode 2.
std::uint8_t* DIS_GetTraceMemory(DIS_TRACE_HANDLE hTrace) {
  return reinterpret_cast<std::uint8_t*>(dis_Slot(hTrace).hChamTrace);
}

void DIS_GetTraceValue(DIS_TRACE_HANDLE hTrace, std::uint16_t pointIndex, std::uint8_t* pValue) {
  IDB_ASSERT(pValue != NULL);
  IDB_ASSERT(pointIndex < DIS_TRACE_POINTS);
  *pValue = DIS_GetTraceMemory(hTrace)[pointIndex];
}

// Expects the two-byte layout with the minimum first: point 5 is read from bytes 10 and 11.
// DIS_GetTraceValue instead takes the point number directly as the byte offset.
void DIS_GetTraceMinMax(DIS_TRACE_HANDLE hTrace, std::uint16_t pointIndex, std::uint8_t* pMinValue,
                        std::uint8_t* pMaxValue) {
  IDB_ASSERT((pMinValue != NULL) && ( pMaxValue != NULL));
  IDB_ASSERT(pointIndex < DIS_TRACE_POINTS);
  const std::uint8_t* pMemory = DIS_GetTraceMemory(hTrace);
  *pMinValue = pMemory[2 * pointIndex];
  *pMaxValue = pMemory[2 * pointIndex + 1];
}

// Storing the colours as well as writing them lets dis_WriteTraceColors restore them after
// channels move or a colour value changes.
void DIS_SetTraceColors(DIS_TRACE_HANDLE hTrace, std::uint8_t colorA, std::uint8_t colorB) {
  DIS_TRACE_INFO& slot = dis_Slot(hTrace);
  slot.colorA = colorA;
  slot.colorB = colorB;
  dis_WriteSlotColors(slot);
}
