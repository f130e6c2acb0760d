// drv_cham_main.cpp - life cycle and memories of the display controller.
#include <cstdio>
#include <cstdlib>
#include <new>

#include "drv_cham_local.h"
#include "idb.h"

// Owns the driver's single state object and takes it through its life cycle. DRV_ChamInit resets
// the state, loads the initial register values, allocates the five memories and then derives a
// base register from each address; DRV_ChamClose resets again and releases the memories. The other
// driver functions work on this same object, and the handles they give out for planes and groups
// are addresses inside these memories, so they mean nothing after a close or another init.
drv_ChamState sDrvCham{};

namespace {

// Allocates one of the controller's memories, zero-filled; the process cannot
// go on without it.
template <typename T>
std::unique_ptr<T[]> drv_ChamAllocMemory(std::size_t elements, const char* pName) {
  try {
    // make_unique value-initialises the array, which is what fills it with zeros.
    return std::make_unique<T[]>(elements);
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "display controller: cannot allocate the %s\n", pName);
    std::exit(1);
  }
}

// Writes a base register: bits 17 to 21 of the memory's address, its number
// in 128 KB steps. The controller takes a new base only while the display is
// disabled.
void drv_ChamWriteBase(std::uint16_t& baseReg, const void* pMemory) {
  IDB_ASSERT_MSG((sDrvCham.dispCtrl & drv_CHAM_CTLDSP_DISP_ENABLE_MSK) == 0x00,
                 "(drv_iorwChamDispCtrl & drv_CHAM_CTLDSP_DISP_ENABLE_MSK) == 0x00");
  // An address of 0x00A60000 gives 0x53 after the shift and 0x13 after the mask. Addresses 4 MB
  // apart therefore share a number.
  baseReg = static_cast<std::uint16_t>((reinterpret_cast<std::uintptr_t>(pMemory) >> 17) & 0x1F);
}

}  // namespace

void DRV_ChamReset() {
  drv_ChamState& s = sDrvCham;
  // Clears the display enable bit too, which lets the base registers be written afterwards. The
  // clock, adapter, trace control, decay and wait state registers keep their values here.
  s.dispCtrl = 0;
  s.planeBase = s.traceBase = s.groupABase = s.groupBBase = s.screenBase = 0;
  s.groupAllocated = 0;
  for (auto& group : s.groupAlloc) group = {0, 0, DRV_CHAM_NO_HANDLE};
  for (auto& group : s.mainGroups) group = {};
  s.subYLimits = {};
  s.planeEnable = 0;
  for (auto& plane : s.planes) plane = {{}, 0, 0, DRV_CHAM_NO_HANDLE};
  s.traceEnable = 0;
  s.traceControl = {};
  s.traceHandles.fill(DRV_CHAM_NO_HANDLE);
  s.clut = {};
  // Counted even if the table was already all zero, so a polling thread reads it again after every
  // reset.
  drv_ChamClutChanged();
}

void DRV_ChamInit() {
  drv_ChamState& s = sDrvCham;
  DRV_ChamReset();
  // Bit 0 of 0x021C is clear, so the display stays disabled and the assertion in drv_ChamWriteBase
  // holds below.
  s.dispCtrl = drv_CHAM_DISPCTRL_INIT;
  s.clock = drv_CHAM_CLOCK_INIT;
  s.adapter = drv_CHAM_ADAPTER_INIT;
  s.traceCtrl = drv_CHAM_TRACECTRL_INIT;
  s.decay = drv_CHAM_DECAY_INIT;
  s.waitStates = drv_CHAM_WAITSTATES_INIT;

  // The size is in bytes and the elements are 16-bit words, hence the division. On a repeated init
  // the assignment releases the previous memory.
  s.planeMemory = drv_ChamAllocMemory<std::uint16_t>(DRV_CHAM_PLANE_MEMORY_SIZE / 2, "plane memory");
  s.traceMemory = drv_ChamAllocMemory<std::uint16_t>(DRV_CHAM_TRACE_MEMORY_SIZE / 2, "trace memory");
  s.groupMemoryA = drv_ChamAllocMemory<std::uint8_t>(DRV_CHAM_GROUP_SIZE, "group memory A");
  s.groupMemoryB = drv_ChamAllocMemory<std::uint8_t>(DRV_CHAM_GROUP_SIZE, "group memory B");
  s.screenImage = drv_ChamAllocMemory<std::uint8_t>(DRV_CHAM_SCREEN_IMAGE_SIZE, "screen image");

  drv_ChamWriteBase(s.planeBase, s.planeMemory.get());
  drv_ChamWriteBase(s.traceBase, s.traceMemory.get());
  drv_ChamWriteBase(s.groupABase, s.groupMemoryA.get());
  drv_ChamWriteBase(s.groupBBase, s.groupMemoryB.get());
  drv_ChamWriteBase(s.screenBase, s.screenImage.get());
}

void DRV_ChamStartup() {}

void DRV_ChamClose() {
  // Drops the handles and enable bits first, so no plane or group still refers to a memory when it
  // is released.
  DRV_ChamReset();
  sDrvCham.planeMemory.reset();
  sDrvCham.traceMemory.reset();
  sDrvCham.groupMemoryA.reset();
  sDrvCham.groupMemoryB.reset();
  sDrvCham.screenImage.reset();
}

std::uint8_t* DRV_ChamGetPlaneMemory() {
  return reinterpret_cast<std::uint8_t*>(sDrvCham.planeMemory.get());
}
std::uint8_t* DRV_ChamGetTraceMemory() {
  return reinterpret_cast<std::uint8_t*>(sDrvCham.traceMemory.get());
}
// Null before DRV_ChamInit and after DRV_ChamClose, as are the other memory getters.
std::uint8_t* DRV_ChamGetGroupMemoryA() { return sDrvCham.groupMemoryA.get(); }
std::uint8_t* DRV_ChamGetGroupMemoryB() { return sDrvCham.groupMemoryB.get(); }
std::uint8_t* DRV_ChamGetScreenImage() { return sDrvCham.screenImage.get(); }

std::uint16_t DRV_ChamGetPlaneBase() { return sDrvCham.planeBase; }
std::uint16_t DRV_ChamGetTraceBase() { return sDrvCham.traceBase; }
std::uint16_t DRV_ChamGetGroupABase() { return sDrvCham.groupABase; }
std::uint16_t DRV_ChamGetGroupBBase() { return sDrvCham.groupBBase; }
std::uint16_t DRV_ChamGetScreenBase() { return sDrvCham.screenBase; }
