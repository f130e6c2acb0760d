// drv_cham_traces.cpp - the controller's 8 trace channels: allocation in the
// trace memory, priorities, control bits and colours.
#include <array>
#include <utility>

#include "drv_cham_local.h"
#include "idb.h"

namespace {

// Hands out, orders and configures the controller's trace channels. A handle is the address of a
// channel's block in trace memory, while the channel number is its priority. The number can change
// under a handle, so the setters and getters look it up from the handle first. Each channel has an
// enable bit, a control word and a stored handle in sDrvCham, and these have to change together.
// Calls that change a channel assert that its handle is still allocated.
constexpr std::uint8_t kTraceColorBase = 48;

bool drv_ChamTraceEnabled(unsigned traceNr) { return (sDrvCham.traceEnable >> traceNr) & 1u; }

void drv_ChamSetTraceEnabled(unsigned traceNr, bool on) {
  const auto mask = static_cast<std::uint8_t>(1u << traceNr);
  // The complement is computed as an int, so the cast trims it back to the eight enable bits. For
  // channel 2 the mask is 4, and the other seven bits keep their value.
  sDrvCham.traceEnable =
      static_cast<std::uint8_t>(on ? (sDrvCham.traceEnable | mask) : (sDrvCham.traceEnable & ~mask));
}

// The address a channel's control register points at.
DRV_CHAM_HANDLE drv_ChamTraceAddress(std::uint16_t control) {
  // Min/max slots are twice as wide, so the slot number counts in different steps per mode:
  // min/max slot 3 starts at unit 6, the same address as plain slot 6. Addresses can serve as
  // handles only because allocation never lets two enabled channels share a unit.
  const std::uint32_t slot = control & drv_CHAM_TRACE_SLOT_MSK;
  const std::uint32_t unit = (control & drv_CHAM_TRACE_MINMAX_MSK) ? 2 * DRV_CHAM_TRACE_UNIT_SIZE
                                                                   : DRV_CHAM_TRACE_UNIT_SIZE;
  return reinterpret_cast<DRV_CHAM_HANDLE>(DRV_ChamGetTraceMemory()) + slot * unit;
}

// Register writer: register and shadow are one variable in this system.
void drv_ChamWriteTraceControl(unsigned traceNr, std::uint16_t value) {
  IDB_ASSERT(( traceNr <= 7 ));
  sDrvCham.traceControl[traceNr] = value;
}

// Looks the channel up and checks that the handle names one.
std::uint16_t drv_ChamCheckedTraceNr(DRV_CHAM_HANDLE handle) {
  const std::uint16_t traceNr = drv_ChamGetTraceNr(handle);
  // An unknown handle comes back as 0xFFFF, which has to be caught here before the number serves
  // as an array index.
  IDB_ASSERT((traceNr < DRV_CHAM_NR_OF_TRACES));
  return traceNr;
}

// Changes the masked bits in a copy of the whole control word and writes it back, so slot, mode
// and the other flags survive. Any nonzero `on` sets the bits.
void drv_ChamSetTraceBits(DRV_CHAM_HANDLE handle, std::uint16_t mask, std::uint8_t on) {
  const std::uint16_t traceNr = drv_ChamCheckedTraceNr(handle);
  std::uint16_t control = sDrvCham.traceControl[traceNr];
  drv_ChamSetBits(control, mask, on != 0);
  drv_ChamWriteTraceControl(traceNr, control);
}

std::uint8_t drv_ChamGetTraceBits(DRV_CHAM_HANDLE handle, std::uint16_t mask) {
  return (sDrvCham.traceControl[drv_ChamCheckedTraceNr(handle)] & mask) ? 1 : 0;
}

void drv_ChamWriteTraceColor(DRV_CHAM_HANDLE handle, unsigned which, std::uint16_t rgbColor) {
  const std::uint16_t traceNr = drv_ChamCheckedTraceNr(handle);
  // Each number owns two neighbouring entries, A then B: channel 3 has 48 + 6 = 54 and 55, and the
  // eight channels together fill 48 to 63.
  DRV_ChamSetClutEntry(static_cast<std::uint8_t>(kTraceColorBase + 2 * traceNr + which), rgbColor);
}

}  // namespace

std::uint16_t drv_ChamGetTraceNr(DRV_CHAM_HANDLE handle) {
  for (unsigned nr = 0; nr < DRV_CHAM_NR_OF_TRACES; ++nr) {
    // The enable test is essential: a freed channel keeps its slot bits, and the address they give
    // may already belong to a newer channel.
    if (drv_ChamTraceEnabled(nr) && drv_ChamTraceAddress(sDrvCham.traceControl[nr]) == handle) {
      return static_cast<std::uint16_t>(nr);
    }
  }
  return 0xFFFF;
}

DRV_CHAM_HANDLE DRV_ChamAllocTrace(std::uint8_t traceType) {
  IDB_ASSERT((traceType <= DRV_TRACE_TYPE_MINMAX));

  // Occupancy is rebuilt from the enabled control words on each call, counted in plain-trace
  // units, so there is no separate free list to keep in step.
  std::array<bool, DRV_CHAM_NR_OF_TRACE_UNITS> used{};
  for (unsigned nr = 0; nr < DRV_CHAM_NR_OF_TRACES; ++nr) {
    if (!drv_ChamTraceEnabled(nr)) continue;
    const std::uint16_t control = sDrvCham.traceControl[nr];
    const unsigned slot = control & drv_CHAM_TRACE_SLOT_MSK;
    if (control & drv_CHAM_TRACE_MINMAX_MSK) {
      if (2 * slot + 1 < used.size()) used[2 * slot] = used[2 * slot + 1] = true;
    } else {
      used[slot] = true;
    }
  }

  // Every free channel number finds the same slot, so the lowest free number
  // decides; without a free slot there is nothing to hand out.
  for (unsigned nr = 0; nr < DRV_CHAM_NR_OF_TRACES; ++nr) {
    if (drv_ChamTraceEnabled(nr)) continue;
    std::uint16_t control = 0xFFFF;
    if (traceType == DRV_TRACE_TYPE_MINMAX) {
      for (unsigned slot = 0; slot < DRV_CHAM_NR_OF_TRACE_UNITS / 2; ++slot) {
        // A min/max trace needs an aligned pair. If only units 1 and 2 are free, no slot fits,
        // although two neighbouring units are available.
        if (!used[2 * slot] && !used[2 * slot + 1]) {
          control = static_cast<std::uint16_t>(slot | drv_CHAM_TRACE_MINMAX_MSK);
          break;
        }
      }
    } else {
      for (unsigned slot = 0; slot < DRV_CHAM_NR_OF_TRACE_UNITS; ++slot) {
        if (!used[slot]) {
          control = static_cast<std::uint16_t>(slot);
          break;
        }
      }
    }
    if (control == 0xFFFF) continue;
    // The control word is replaced as a whole, so a new channel starts with just its slot and
    // mode; it stays hidden until DRV_ChamSetTraceVisible is called.
    drv_ChamWriteTraceControl(nr, control);
    drv_ChamSetTraceEnabled(nr, true);
    sDrvCham.traceHandles[nr] = drv_ChamTraceAddress(control);
    return sDrvCham.traceHandles[nr];
  }
  return DRV_CHAM_NO_HANDLE;
}

void DRV_ChamFreeTrace(DRV_CHAM_HANDLE handle) {
  const std::uint16_t traceNr = drv_ChamGetTraceNr(handle);
  IDB_ASSERT((traceNr < DRV_CHAM_NR_OF_TRACES));
  // Only the visible bit is cleared and the slot bits remain. Lookup and allocation skip disabled
  // channels, so the units are free again as soon as the enable bit drops.
  drv_ChamWriteTraceControl(
      traceNr, static_cast<std::uint16_t>(sDrvCham.traceControl[traceNr] & ~drv_CHAM_TRACE_VISIBLE_MSK));
  drv_ChamSetTraceEnabled(traceNr, false);
  sDrvCham.traceHandles[traceNr] = DRV_CHAM_NO_HANDLE;
}

// Does not assert: a handle that is not allocated gives 0xFFFF, so check the result before using
// it as a number.
std::uint16_t DRV_ChamGetTracePriority(DRV_CHAM_HANDLE handle) { return drv_ChamGetTraceNr(handle); }

DRV_CHAM_HANDLE DRV_ChamGetTraceHandle(std::uint16_t traceNr) {
  if (traceNr >= DRV_CHAM_NR_OF_TRACES || !drv_ChamTraceEnabled(traceNr)) {
    return DRV_CHAM_INVALID_HANDLE;
  }
  return sDrvCham.traceHandles[traceNr];
}

// Moves a channel to a new number. The channels in between shift by one
// towards the old number; colour-table entries stay with the numbers.
void DRV_ChamSetTracePriority(DRV_CHAM_HANDLE handle, std::uint8_t newPriority) {
  const int orgPriority = drv_ChamGetTraceNr(handle);
  IDB_ASSERT((orgPriority < DRV_CHAM_NR_OF_TRACES));
  IDB_ASSERT((newPriority < DRV_CHAM_NR_OF_TRACES));
  if (newPriority == orgPriority) return;

  auto& control = sDrvCham.traceControl;
  auto& handles = sDrvCham.traceHandles;
  // Both values are saved first because the old entry is cleared or overwritten below, before they
  // are stored under the new number.
  const std::uint16_t movedControl = control[orgPriority];
  const DRV_CHAM_HANDLE movedHandle = handles[orgPriority];
  // A free target number takes the channel over directly: the old number becomes free and the
  // channels in between do not shift.
  if (!drv_ChamTraceEnabled(newPriority)) {
    drv_ChamWriteTraceControl(orgPriority, 0);
    drv_ChamSetTraceEnabled(orgPriority, false);
    handles[orgPriority] = DRV_CHAM_NO_HANDLE;
    drv_ChamSetTraceEnabled(newPriority, true);
  } else if (newPriority < orgPriority) {
    // Walks from the old number towards the new one, so each entry is copied before it is
    // overwritten. Moving 5 to 2 copies 4 to 5, 3 to 4 and 2 to 3. Enable bits travel along, so a
    // free number in between shifts too. The counter must be signed: with target 0 the loop ends
    // at -1.
    for (int count = orgPriority - 1; count >= newPriority; --count) {
      IDB_ASSERT(count >= 0);
      drv_ChamWriteTraceControl(count + 1, control[count]);
      handles[count + 1] = handles[count];
      drv_ChamSetTraceEnabled(count + 1, drv_ChamTraceEnabled(count));
    }
  } else {
    // The same walk upwards: moving 1 to 3 copies 2 to 1, then 3 to 2.
    for (int count = orgPriority + 1; count <= newPriority; ++count) {
      IDB_ASSERT(count >= 1);
      drv_ChamWriteTraceControl(count - 1, control[count]);
      handles[count - 1] = handles[count];
      drv_ChamSetTraceEnabled(count - 1, drv_ChamTraceEnabled(count));
    }
  }
  drv_ChamWriteTraceControl(newPriority, movedControl);
  handles[newPriority] = movedHandle;
  drv_ChamSetTraceEnabled(newPriority, true);
}

bool DRV_ChamSwapTracePriority(DRV_CHAM_HANDLE handle1, DRV_CHAM_HANDLE handle2) {
  const std::uint16_t priority1 = drv_ChamGetTraceNr(handle1);
  const std::uint16_t priority2 = drv_ChamGetTraceNr(handle2);
  IDB_ASSERT((priority1 < DRV_CHAM_NR_OF_TRACES));
  IDB_ASSERT((priority2 < DRV_CHAM_NR_OF_TRACES));
  // Swaps only if the first handle has the lower number; otherwise, also for equal handles,
  // nothing changes. Repeating a successful call therefore returns false. Both channels are
  // enabled, so the enable bits can stay as they are.
  if (priority1 >= priority2) return false;
  const std::uint16_t control1 = sDrvCham.traceControl[priority1];
  drv_ChamWriteTraceControl(priority1, sDrvCham.traceControl[priority2]);
  drv_ChamWriteTraceControl(priority2, control1);
  std::swap(sDrvCham.traceHandles[priority1], sDrvCham.traceHandles[priority2]);
  return true;
}

// The colour goes to the number the handle has at this moment. After a priority change it has to
// be written again if the trace is to keep it.
void DRV_ChamSetTraceColorA(DRV_CHAM_HANDLE handle, std::uint16_t rgbColor) {
  drv_ChamWriteTraceColor(handle, 0, rgbColor);
}
void DRV_ChamSetTraceColorB(DRV_CHAM_HANDLE handle, std::uint16_t rgbColor) {
  drv_ChamWriteTraceColor(handle, 1, rgbColor);
}

void DRV_ChamSetTraceFlag4(DRV_CHAM_HANDLE handle, std::uint8_t on) {
  drv_ChamSetTraceBits(handle, drv_CHAM_TRACE_FLAG4_MSK, on);
}
std::uint8_t DRV_ChamGetTraceFlag4(DRV_CHAM_HANDLE handle) {
  return drv_ChamGetTraceBits(handle, drv_CHAM_TRACE_FLAG4_MSK);
}
void DRV_ChamSetTraceConnect(DRV_CHAM_HANDLE handle, std::uint8_t on) {
  drv_ChamSetTraceBits(handle, drv_CHAM_TRACE_CONNECT_MSK, on);
}
std::uint8_t DRV_ChamGetTraceConnect(DRV_CHAM_HANDLE handle) {
  return drv_ChamGetTraceBits(handle, drv_CHAM_TRACE_CONNECT_MSK);
}
void DRV_ChamSetTraceVisible(DRV_CHAM_HANDLE handle, std::uint8_t on) {
  drv_ChamSetTraceBits(handle, drv_CHAM_TRACE_VISIBLE_MSK, on);
}
std::uint8_t DRV_ChamGetTraceVisible(DRV_CHAM_HANDLE handle) {
  return drv_ChamGetTraceBits(handle, drv_CHAM_TRACE_VISIBLE_MSK);
}

void DRV_ChamSetTraceGroup(DRV_CHAM_HANDLE handle, std::uint8_t groupSelect) {
  IDB_ASSERT((groupSelect <= DRV_CHAM_TRACE_GROUPB_SUB));
  const std::uint16_t traceNr = drv_ChamCheckedTraceNr(handle);
  std::uint16_t control = sDrvCham.traceControl[traceNr];
  drv_ChamSetField(control, drv_CHAM_TRACE_GROUP_SHIFT, 2, groupSelect);
  drv_ChamWriteTraceControl(traceNr, control);
}
std::uint8_t DRV_ChamGetTraceGroup(DRV_CHAM_HANDLE handle) {
  return static_cast<std::uint8_t>(drv_ChamGetField(
      sDrvCham.traceControl[drv_ChamCheckedTraceNr(handle)], drv_CHAM_TRACE_GROUP_SHIFT, 2));
}

std::uint8_t DRV_ChamGetTraceMode(DRV_CHAM_HANDLE handle) {
  // The mode is fixed by DRV_ChamAllocTrace and moves with the channel. The result, 2 or 1, equals
  // the number of memory units the trace occupies.
  return drv_ChamGetTraceBits(handle, drv_CHAM_TRACE_MINMAX_MSK) ? 2 : 1;
}
