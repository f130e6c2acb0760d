// drv_cham_planes.cpp - the controller's 12 bit planes: allocation in the
// plane memory, priorities and the five registers of each plane.
#include <array>

#include "drv_cham_local.h"
#include "idb.h"

namespace {

// Manages the bit planes, whose number is also their priority. DRV_ChamAllocPlane takes a free
// number and the first sufficiently long run of free blocks in the plane memory, and returns the
// address of that run as the handle. The other functions turn the handle back into the current
// number with drv_ChamGetPlaneNr and then read or write that plane's entry in sDrvCham. Since the
// handle is an address, it survives DRV_ChamSetPlanePriority, which moves whole entries between
// numbers. DRV_ChamInit must have created the plane memory before the first allocation.
constexpr unsigned kModeShift = 7;
constexpr unsigned kColorEntryShift = 9;
constexpr unsigned kColorEntryWidth = 4;

// Blocks of 1024 bytes that a plane of this size occupies.
std::uint32_t drv_ChamBlocksOf(std::uint16_t width, std::uint16_t height) {
  // A plane of 320 by 240 counts (320 + 15) / 8 = 41 bytes a line, 9840 bytes in all, and so 10
  // blocks. DRV_ChamGetPlaneSize uses the same formula for its bytes; keep the two in step.
  const std::uint32_t bytes = (width + 15u) / 8u * height;
  return (bytes + DRV_CHAM_PLANE_BLOCK_SIZE - 1) / DRV_CHAM_PLANE_BLOCK_SIZE;
}

bool drv_ChamPlaneEnabled(unsigned planeNr) { return (sDrvCham.planeEnable >> planeNr) & 1u; }

void drv_ChamSetPlaneEnabled(unsigned planeNr, bool on) {
  drv_ChamSetBits(sDrvCham.planeEnable, static_cast<std::uint16_t>(1u << planeNr), on);
}

// Looks the plane up and checks that the handle names one.
drv_ChamPlane& drv_ChamPlaneOf(DRV_CHAM_HANDLE handle) {
  const std::uint16_t planeNr = drv_ChamGetPlaneNr(handle);
  IDB_ASSERT((planeNr < DRV_CHAM_NR_OF_PLANES ));
  return sDrvCham.planes[planeNr];
}

// Register writers: in this system register and shadow are one variable.
void drv_ChamWritePlaneControl(unsigned planeNr, std::uint16_t value) {
  IDB_ASSERT(( planeNr <= 11 ));
  sDrvCham.planes[planeNr].regs.control = value;
}

}  // namespace

std::uint16_t drv_ChamGetPlaneNr(DRV_CHAM_HANDLE handle) {
  for (unsigned nr = 0; nr < DRV_CHAM_NR_OF_PLANES; ++nr) {
    // The enable bit is tested first so that the handle left in an unused entry cannot match.
    if (drv_ChamPlaneEnabled(nr) && sDrvCham.planes[nr].handle == handle) {
      return static_cast<std::uint16_t>(nr);
    }
  }
  // Larger than any plane number, so the range assertions of the callers catch an unknown handle.
  return 0xFFFF;
}

DRV_CHAM_HANDLE DRV_ChamAllocPlane(std::uint16_t planeMode, std::uint8_t planePriority,
                                   std::uint16_t planeWidth, std::uint16_t planeHeight) {
  IDB_ASSERT((planeMode & ~drv_CHAM_PLANE_PLANE_MODE_MSK) == 0x00);
  IDB_ASSERT((planePriority < DRV_CHAM_NR_OF_PLANES));
  IDB_ASSERT((planeWidth <= DRV_CHAM_PLANE_MAX_WIDTH));
  IDB_ASSERT((planeHeight <= DRV_CHAM_PLANE_MAX_HEIGTH));
  // The two failures differ: DRV_CHAM_INVALID_HANDLE means the priority is taken,
  // DRV_CHAM_NO_HANDLE at the end means no gap is large enough.
  if (drv_ChamPlaneEnabled(planePriority)) return DRV_CHAM_INVALID_HANDLE;

  // The block map is rebuilt on each call from the enabled planes, their first block and their
  // size. No separate free list has to be kept, and clearing an enable bit is enough to release
  // blocks.
  std::array<bool, DRV_CHAM_NR_OF_PLANE_BLOCKS> used{};
  for (unsigned nr = 0; nr < DRV_CHAM_NR_OF_PLANES; ++nr) {
    if (!drv_ChamPlaneEnabled(nr)) continue;
    const drv_ChamPlane& plane = sDrvCham.planes[nr];
    const std::uint32_t first = plane.regs.control & drv_CHAM_PLANE_FIRST_BLOCK_MSK;
    const std::uint32_t count = drv_ChamBlocksOf(plane.width, plane.height);
    // The second condition keeps the index inside the map.
    for (std::uint32_t b = first; b < first + count && b < DRV_CHAM_NR_OF_PLANE_BLOCKS; ++b) {
      used[b] = true;
    }
  }

  const std::uint32_t needed = drv_ChamBlocksOf(planeWidth, planeHeight);
  // First fit: with blocks 0 to 9 taken, a plane of 10 blocks starts at block 10 if 10 to 19 are
  // free. The loop bound keeps the run inside the memory.
  for (std::uint32_t first = 0; first + needed <= DRV_CHAM_NR_OF_PLANE_BLOCKS; ++first) {
    bool free = true;
    for (std::uint32_t b = first; b < first + needed && free; ++b) free = !used[b];
    if (!free) continue;

    drv_ChamSetPlaneEnabled(planePriority, true);
    // The block number takes bits 0 to 6 and the mode bits 7 and 8, so they combine without a
    // shift. The colour entry becomes 0, while the columns and lines keep what this entry last
    // held.
    drv_ChamWritePlaneControl(planePriority, static_cast<std::uint16_t>(first | planeMode));
    drv_ChamPlane& plane = sDrvCham.planes[planePriority];
    plane.width = planeWidth;
    plane.height = planeHeight;
    // Block 10 lies 10 * 1024 = 10240 bytes into the plane memory. The memory is not cleared for
    // the new plane.
    plane.handle = reinterpret_cast<DRV_CHAM_HANDLE>(DRV_ChamGetPlaneMemory()) +
                   first * DRV_CHAM_PLANE_BLOCK_SIZE;
    return plane.handle;
  }
  return DRV_CHAM_NO_HANDLE;
}

void DRV_ChamFreePlane(DRV_CHAM_HANDLE handle) {
  const std::uint16_t planeNr = drv_ChamGetPlaneNr(handle);
  IDB_ASSERT((planeNr < DRV_CHAM_NR_OF_PLANES));
  drv_ChamPlane& plane = sDrvCham.planes[planeNr];
  // Clears the mode bits but leaves the first block and the colour entry in the register.
  drv_ChamWritePlaneControl(planeNr,
                            static_cast<std::uint16_t>(plane.regs.control & ~drv_CHAM_PLANE_PLANE_MODE_MSK));
  drv_ChamSetPlaneEnabled(planeNr, false);
  plane.handle = DRV_CHAM_NO_HANDLE;
}

// Unlike the other queries by handle, this one does not assert; an unknown handle gives 0xFFFF.
std::uint16_t DRV_ChamGetPlanePriority(DRV_CHAM_HANDLE handle) { return drv_ChamGetPlaneNr(handle); }

DRV_CHAM_HANDLE DRV_ChamGetPlaneHandle(std::uint16_t planeNr) {
  // The range test must come first, as the number is used as a shift count and an index.
  if (planeNr >= DRV_CHAM_NR_OF_PLANES || !drv_ChamPlaneEnabled(planeNr)) {
    return DRV_CHAM_INVALID_HANDLE;
  }
  return sDrvCham.planes[planeNr].handle;
}

// Moves a plane to a new priority. The planes between the old and the new
// number shift by one towards the old number, so their order is kept.
void DRV_ChamSetPlanePriority(DRV_CHAM_HANDLE handle, std::uint8_t newPriority) {
  IDB_ASSERT((newPriority < DRV_CHAM_NR_OF_PLANES));
  IDB_ASSERT_MSG(drv_ChamGetPlaneNr(handle) < DRV_CHAM_NR_OF_PLANES,
                 "(GetPlaneNr(handle) < DRV_CHAM_NR_OF_PLANES)");
  const int oldPriority = drv_ChamGetPlaneNr(handle);
  if (newPriority == oldPriority) return;

  // A copy, not a reference: the shifting below overwrites the entry at the old number.
  const drv_ChamPlane moved = sDrvCham.planes[oldPriority];
  auto& planes = sDrvCham.planes;
  // A free target needs no shifting. The plane changes its number, the old entry is emptied and
  // the planes in between stay where they are.
  if (!drv_ChamPlaneEnabled(newPriority)) {
    planes[oldPriority] = {{}, 0, 0, DRV_CHAM_NO_HANDLE};
    drv_ChamSetPlaneEnabled(oldPriority, false);
    drv_ChamSetPlaneEnabled(newPriority, true);
  } else if (newPriority < oldPriority) {
    // Moving plane 3 to 1 copies 2 to 3 and then 1 to 2, starting at the vacated end so that each
    // entry is read before it is overwritten. The counter is signed because it ends at -1 when the
    // new priority is 0.
    for (int count = oldPriority - 1; count >= newPriority; --count) {
      IDB_ASSERT((count >= 0) && ((count + 1) < DRV_CHAM_NR_OF_PLANES));
      planes[count + 1] = planes[count];
      // The enable bit travels with the entry, so an unused number between the two shifts along as
      // well.
      drv_ChamSetPlaneEnabled(count + 1, drv_ChamPlaneEnabled(count));
    }
  } else {
    for (int count = oldPriority + 1; count <= newPriority; ++count) {
      IDB_ASSERT((count >= 1) && (count < DRV_CHAM_NR_OF_PLANES));
      planes[count - 1] = planes[count];
      drv_ChamSetPlaneEnabled(count - 1, drv_ChamPlaneEnabled(count));
    }
  }
  planes[newPriority] = moved;
  drv_ChamSetPlaneEnabled(newPriority, true);
}

void DRV_ChamSetPlaneMode(DRV_CHAM_HANDLE handle, std::uint16_t planeMode) {
  IDB_ASSERT((planeMode & ~drv_CHAM_PLANE_PLANE_MODE_MSK) == 0x00);
  const std::uint16_t planeNr = drv_ChamGetPlaneNr(handle);
  IDB_ASSERT((planeNr < DRV_CHAM_NR_OF_PLANES ));
  const std::uint16_t control = sDrvCham.planes[planeNr].regs.control;
  // The mode is passed already in place, at bits 7 and 8, and DRV_ChamGetPlaneMode returns it in
  // the same form.
  drv_ChamWritePlaneControl(
      planeNr, static_cast<std::uint16_t>((control & ~drv_CHAM_PLANE_PLANE_MODE_MSK) | planeMode));
}

std::uint16_t DRV_ChamGetPlaneMode(DRV_CHAM_HANDLE handle) {
  return drv_ChamPlaneOf(handle).regs.control & drv_CHAM_PLANE_PLANE_MODE_MSK;
}

void DRV_ChamSetPlaneColorEntry(DRV_CHAM_HANDLE handle, std::uint8_t colorEntry) {
  IDB_ASSERT((colorEntry <= drv_CHAM_PLANE_COLOR_ENTRY_MAX));
  const std::uint16_t planeNr = drv_ChamGetPlaneNr(handle);
  IDB_ASSERT((planeNr < DRV_CHAM_NR_OF_PLANES ));
  std::uint16_t control = sDrvCham.planes[planeNr].regs.control;
  // Changes a local copy, which is then written back whole. Entry 5 on a plane at block 10 with
  // mode 0x0080 gives 0x0A8A.
  drv_ChamSetField(control, kColorEntryShift, kColorEntryWidth, colorEntry);
  drv_ChamWritePlaneControl(planeNr, control);
}

std::uint8_t DRV_ChamGetPlaneColorEntry(DRV_CHAM_HANDLE handle) {
  return static_cast<std::uint8_t>(
      drv_ChamGetField(drv_ChamPlaneOf(handle).regs.control, kColorEntryShift, kColorEntryWidth));
}

void DRV_ChamSetPlaneLeftCol(DRV_CHAM_HANDLE handle, std::uint16_t leftCol) {
  // Only the upper bound is checked; left and right are not compared, so either can be set first.
  IDB_ASSERT((leftCol <= drv_CHAM_PLANE_COL_MAX ));
  drv_ChamPlaneOf(handle).regs.leftCol = leftCol;
}
std::uint16_t DRV_ChamGetPlaneLeftCol(DRV_CHAM_HANDLE handle) {
  return drv_ChamPlaneOf(handle).regs.leftCol;
}

void DRV_ChamSetPlaneRightCol(DRV_CHAM_HANDLE handle, std::uint16_t rightCol) {
  IDB_ASSERT((rightCol <= drv_CHAM_PLANE_COL_MAX ));
  drv_ChamPlaneOf(handle).regs.rightCol = rightCol;
}
std::uint16_t DRV_ChamGetPlaneRightCol(DRV_CHAM_HANDLE handle) {
  return drv_ChamPlaneOf(handle).regs.rightCol;
}

void DRV_ChamSetPlaneTopLine(DRV_CHAM_HANDLE handle, std::int16_t topLine) {
  const int chamTopLine = topLine + DRV_CHAM_LINE_OFFSET;
  IDB_ASSERT((chamTopLine >= drv_CHAM_PLANE_LINE_MIN ) && (chamTopLine <= drv_CHAM_PLANE_LINE_MAX ));
  drv_ChamPlaneOf(handle).regs.topLine = static_cast<std::uint16_t>(chamTopLine);
}
std::int16_t DRV_ChamGetPlaneTopLine(DRV_CHAM_HANDLE handle) {
  // Gives -8 for a plane whose top line is still 0 from the reset.
  return static_cast<std::int16_t>(drv_ChamPlaneOf(handle).regs.topLine - DRV_CHAM_LINE_OFFSET);
}

void DRV_ChamSetPlaneBottomLine(DRV_CHAM_HANDLE handle, std::int16_t bottomLine) {
  const int chamBottomLine = bottomLine + DRV_CHAM_LINE_OFFSET;
  IDB_ASSERT((chamBottomLine >= drv_CHAM_PLANE_LINE_MIN ) && (chamBottomLine <= drv_CHAM_PLANE_LINE_MAX ));
  drv_ChamPlaneOf(handle).regs.bottomLine = static_cast<std::uint16_t>(chamBottomLine);
}
std::int16_t DRV_ChamGetPlaneBottomLine(DRV_CHAM_HANDLE handle) {
  return static_cast<std::int16_t>(drv_ChamPlaneOf(handle).regs.bottomLine - DRV_CHAM_LINE_OFFSET);
}

std::uint16_t DRV_ChamGetPlaneWidth(DRV_CHAM_HANDLE handle) { return drv_ChamPlaneOf(handle).width; }
std::uint16_t DRV_ChamGetPlaneHeight(DRV_CHAM_HANDLE handle) { return drv_ChamPlaneOf(handle).height; }

std::uint32_t DRV_ChamGetPlaneSize(DRV_CHAM_HANDLE handle) {
  const drv_ChamPlane& plane = drv_ChamPlaneOf(handle);
  // The bytes of the image itself, not rounded up to blocks: 9840 for 320 by 240, although that
  // plane occupies 10240.
  return (plane.width + 15u) / 8u * plane.height;
}
