// drv_cham_groups.cpp - the controller's trace groups and colour table.
#include <atomic>

#include "drv_cham_local.h"
#include "idb.h"

namespace {

// Keeps the register values of the trace groups, the allocation of their memories and the colour
// table, all in the shared sDrvCham. A group setter looks up its register through
// drv_ChamMainGroup or drv_ChamSubYLimits, checks the value where a range is enforced and then
// stores it, often as one field of a packed 16-bit word; the getters unpack the same field. Main
// groups have a full register set, sub groups just the Y limits. DRV_ChamInit must run before
// DRV_ChamAllocGroup, whose handle is the address of a memory created there. Colour changes raise
// an atomic counter that another thread can poll.
constexpr unsigned kLevelShift = 9;
constexpr unsigned kLevelWidth = 4;
// The offset fills bits 0 to 8 and the level starts at bit 9, so this width and kLevelShift must
// change together.
constexpr unsigned kOffsetWidth = 9;
constexpr unsigned kPositionWidth = 9;

// Returns a reference into sDrvCham, so a setter writes the register itself. The assertion comes
// before the indexing because the array holds the two main groups and nothing for the sub groups.
drv_ChamMainGroupRegs& drv_ChamMainGroup(std::uint8_t groupId) {
  IDB_ASSERT((groupId <= DRV_CHAM_TRACE_GROUPB_MAIN));
  return sDrvCham.mainGroups[groupId];
}

// Sub group numbers follow the main ones, so the first sub group's number is subtracted to index
// the array: group 2 uses entry 0 and group 3 entry 1.
std::uint16_t& drv_ChamSubYLimits(std::uint8_t groupId) {
  IDB_ASSERT((groupId <= DRV_CHAM_TRACE_GROUPB_SUB));
  IDB_ASSERT((groupId >= DRV_CHAM_TRACE_GROUPA_SUB));
  return sDrvCham.subYLimits[groupId - DRV_CHAM_TRACE_GROUPA_SUB];
}

// Both Y limits share one word, and the field write leaves the other limit alone. A minimum of 8
// and a maximum of 247 are stored as 0xF708.
void drv_ChamSetLow(std::uint16_t& reg, std::uint8_t value) { drv_ChamSetField(reg, 0, 8, value); }
void drv_ChamSetHigh(std::uint16_t& reg, std::uint8_t value) { drv_ChamSetField(reg, 8, 8, value); }
std::uint8_t drv_ChamLow(std::uint16_t reg) { return static_cast<std::uint8_t>(reg & 0xFF); }
std::uint8_t drv_ChamHigh(std::uint16_t reg) { return static_cast<std::uint8_t>(reg >> 8); }

}  // namespace

void DRV_ChamSetGroupFirstCol(std::uint8_t groupId, std::uint16_t firstCol) {
  drv_ChamMainGroupRegs& group = drv_ChamMainGroup(groupId);
  IDB_ASSERT(firstCol <= drv_CHAM_GROUP_COL_MAX);
  group.firstCol = firstCol;
}
std::uint16_t DRV_ChamGetGroupFirstCol(std::uint8_t groupId) {
  return drv_ChamMainGroup(groupId).firstCol;
}

void DRV_ChamSetGroupLastCol(std::uint8_t groupId, std::uint16_t lastCol) {
  drv_ChamMainGroupRegs& group = drv_ChamMainGroup(groupId);
  IDB_ASSERT(lastCol <= drv_CHAM_GROUP_COL_MAX);
  group.lastCol = lastCol;
}
std::uint16_t DRV_ChamGetGroupLastCol(std::uint8_t groupId) {
  return drv_ChamMainGroup(groupId).lastCol;
}

// Y limits are nominally drv_CHAM_GROUP_Y_MIN to drv_CHAM_GROUP_Y_MAX; the
// controller takes any byte, and so does the driver.
void DRV_ChamSetGroupMinY(std::uint8_t groupId, std::uint8_t minY) {
  drv_ChamSetLow(drv_ChamMainGroup(groupId).yLimits, minY);
}
void DRV_ChamSetGroupMaxY(std::uint8_t groupId, std::uint8_t maxY) {
  drv_ChamSetHigh(drv_ChamMainGroup(groupId).yLimits, maxY);
}
std::uint8_t DRV_ChamGetGroupMinY(std::uint8_t groupId) {
  return drv_ChamLow(drv_ChamMainGroup(groupId).yLimits);
}
std::uint8_t DRV_ChamGetGroupMaxY(std::uint8_t groupId) {
  return drv_ChamHigh(drv_ChamMainGroup(groupId).yLimits);
}

void DRV_ChamSetGroupSubMinY(std::uint8_t groupId, std::uint8_t minY) {
  drv_ChamSetLow(drv_ChamSubYLimits(groupId), minY);
}
void DRV_ChamSetGroupSubMaxY(std::uint8_t groupId, std::uint8_t maxY) {
  drv_ChamSetHigh(drv_ChamSubYLimits(groupId), maxY);
}
std::uint8_t DRV_ChamGetGroupSubMinY(std::uint8_t groupId) {
  return drv_ChamLow(drv_ChamSubYLimits(groupId));
}
std::uint8_t DRV_ChamGetGroupSubMaxY(std::uint8_t groupId) {
  return drv_ChamHigh(drv_ChamSubYLimits(groupId));
}

void DRV_ChamSetGroupOffset(std::uint8_t groupId, std::uint16_t offset) {
  drv_ChamMainGroupRegs& group = drv_ChamMainGroup(groupId);
  IDB_ASSERT(offset <= drv_CHAM_GROUP_OFFSET_MAX);
  // Offset 300 with level 5 gives 5 * 512 + 300 = 0x0B2C; changing the offset leaves the level
  // bits as they are.
  drv_ChamSetField(group.offsetLevel, 0, kOffsetWidth, offset);
}
std::uint16_t DRV_ChamGetGroupOffset(std::uint8_t groupId) {
  return static_cast<std::uint16_t>(
      drv_ChamGetField(drv_ChamMainGroup(groupId).offsetLevel, 0, kOffsetWidth));
}

void DRV_ChamSetGroupLevel(std::uint8_t groupId, std::uint8_t level) {
  drv_ChamMainGroupRegs& group = drv_ChamMainGroup(groupId);
  // The four-bit field could hold 15, so the limit of 11 is enforced here and not by the field
  // width.
  IDB_ASSERT(level <= drv_CHAM_GROUP_LEVEL_MAX);
  drv_ChamSetField(group.offsetLevel, kLevelShift, kLevelWidth, level);
}
std::uint8_t DRV_ChamGetGroupLevel(std::uint8_t groupId) {
  return static_cast<std::uint8_t>(
      drv_ChamGetField(drv_ChamMainGroup(groupId).offsetLevel, kLevelShift, kLevelWidth));
}

void DRV_ChamSetGroupPosition(std::uint8_t groupId, std::int16_t position) {
  drv_ChamMainGroupRegs& group = drv_ChamMainGroup(groupId);
  IDB_ASSERT((position >= drv_CHAM_GROUP_POS_MIN) && (position <= drv_CHAM_GROUP_POS_MAX));
  // The register holds nine-bit two's complement: -1 is stored as 0x1FF and -256 as 0x100. A
  // reader has to extend the sign from bit 8.
  group.position = static_cast<std::uint16_t>(position) & ((1u << kPositionWidth) - 1u);
}
void DRV_ChamSetGroupPosition2(std::uint8_t groupId, std::int16_t position) {
  drv_ChamMainGroupRegs& group = drv_ChamMainGroup(groupId);
  IDB_ASSERT((position >= drv_CHAM_GROUP_POS_MIN) && (position <= drv_CHAM_GROUP_POS_MAX));
  group.position2 = static_cast<std::uint16_t>(position) & ((1u << kPositionWidth) - 1u);
}

DRV_CHAM_HANDLE DRV_ChamAllocGroup(std::uint8_t groupId, std::uint16_t groupWidth,
                                   std::uint16_t groupHeight) {
  IDB_ASSERT((groupId <= DRV_CHAM_TRACE_GROUPB_SUB));
  IDB_ASSERT((groupWidth <= DRV_CHAM_PLANE_MAX_WIDTH));
  IDB_ASSERT((groupHeight <= DRV_CHAM_PLANE_MAX_HEIGTH));
  // Widening to 32 bits first keeps the product of two 16-bit sizes out of signed int arithmetic.
  IDB_ASSERT_MSG((DRV_CHAM_GROUP_SIZE <= std::uint32_t{groupWidth} * groupHeight),
                 "( DRV_CHAM_GROUP_SIZE <= (groupWidth*groupHeight) )");
  // One bit per group marks it as taken; a second request for the same group is refused and
  // changes nothing.
  if ((sDrvCham.groupAllocated >> groupId) & 1u) return DRV_CHAM_INVALID_HANDLE;
  sDrvCham.groupAllocated = static_cast<std::uint8_t>(sDrvCham.groupAllocated | (1u << groupId));
  std::uint8_t* pMemory =
      (groupId == DRV_CHAM_TRACE_GROUPA_MAIN) ? DRV_ChamGetGroupMemoryA() : DRV_ChamGetGroupMemoryB();
  sDrvCham.groupAlloc[groupId] = {groupWidth, groupHeight, reinterpret_cast<DRV_CHAM_HANDLE>(pMemory)};
  return sDrvCham.groupAlloc[groupId].memory;
}

void DRV_ChamFreeGroup(DRV_CHAM_HANDLE groupMemory) {
  unsigned groupNr = 0;
  // The allocated bit is tested along with the handle because a freed entry keeps its old memory
  // value. An unknown handle runs to the end, groupNr 4, and trips the assertion below.
  while (groupNr < sDrvCham.groupAlloc.size() &&
         !(((sDrvCham.groupAllocated >> groupNr) & 1u) &&
           sDrvCham.groupAlloc[groupNr].memory == groupMemory)) {
    ++groupNr;
  }
  IDB_ASSERT((groupNr <= DRV_CHAM_TRACE_GROUPB_MAIN));
  sDrvCham.groupAllocated = static_cast<std::uint8_t>(sDrvCham.groupAllocated & ~(1u << groupNr));
}

// ---------------------------------------------------------------------------
// Colour table

namespace {

// Changes of the colour table, counted for a host thread that reads the
// table only when it changed.
std::atomic<std::uint32_t> sClutChanges{0};

}  // namespace

// The count wraps to 0 after 2^32 changes, so a reader should compare it for inequality with its
// last value.
void drv_ChamClutChanged() { sClutChanges.fetch_add(1, std::memory_order_relaxed); }

std::uint32_t DRV_ChamGetClutChangeCount() { return sClutChanges.load(std::memory_order_relaxed); }

void DRV_ChamSetClutEntry(std::uint8_t clutIndex, std::uint16_t RGBColor) {
  IDB_ASSERT(( clutIndex < DRV_CHAM_NR_OF_CLUT_ENTRIES ));
  IDB_ASSERT(( RGBColor <= 0x0FFF ));
  // Writing the colour already there is not counted, which spares the host thread a needless read
  // of the table.
  if (sDrvCham.clut[clutIndex] == RGBColor) return;
  sDrvCham.clut[clutIndex] = RGBColor;
  drv_ChamClutChanged();
}

std::uint16_t DRV_ChamGetClutEntry(std::uint8_t clutIndex) {
  IDB_ASSERT(( clutIndex < DRV_CHAM_NR_OF_CLUT_ENTRIES ));
  return sDrvCham.clut[clutIndex];
}

// The pointer leads into sDrvCham itself, so later colour changes show through it.
const std::uint16_t* DRV_ChamGetClut() { return sDrvCham.clut.data(); }
