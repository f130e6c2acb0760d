// drv_cham.h - driver of the graphics and LCD controller.
//
// The controller owns five memories (plane memory, trace memory, two group
// memories, screen image), 12 bit planes, 8 trace channels, 4 trace groups
// and a 64-entry colour table of 12-bit colours. The driver hands out planes
// and trace channels and keeps every register's value in a shadow copy: the
// registers cannot be read back, so every query answers from the shadow.
//
// A handle of a plane or trace channel is the address of its memory;
// DRV_CHAM_INVALID_HANDLE (all bits set) is the invalid handle and
// DRV_CHAM_NO_HANDLE (null) means "no room". Every argument outside its range
// is an assertion whose text names the limit.
//
// The driver has no lock: its callers are firmware tasks, which the kernel
// runs one at a time; the simulated LCD reads the shadows from the window
// thread while it holds the kernel's processor.
#pragma once

#include <cstdint>

#include "kvx_types.h"

using DRV_CHAM_HANDLE = std::uintptr_t;

inline constexpr DRV_CHAM_HANDLE DRV_CHAM_INVALID_HANDLE = ~DRV_CHAM_HANDLE{0};
inline constexpr DRV_CHAM_HANDLE DRV_CHAM_NO_HANDLE = 0;

// Limits.
inline constexpr std::uint16_t DRV_CHAM_NR_OF_PLANES = 12;
inline constexpr std::uint16_t DRV_CHAM_NR_OF_TRACES = 8;
inline constexpr std::uint16_t DRV_CHAM_NR_OF_CLUT_ENTRIES = 64;
inline constexpr std::uint16_t DRV_CHAM_PLANE_MAX_WIDTH = 320;
inline constexpr std::uint16_t DRV_CHAM_PLANE_MAX_HEIGTH = 240;

// Memories.
inline constexpr std::uint32_t DRV_CHAM_PLANE_BLOCK_SIZE = 1024;
inline constexpr std::uint32_t DRV_CHAM_NR_OF_PLANE_BLOCKS = 120;
inline constexpr std::uint32_t DRV_CHAM_PLANE_MEMORY_SIZE =
    DRV_CHAM_PLANE_BLOCK_SIZE * DRV_CHAM_NR_OF_PLANE_BLOCKS;  // 122,880 bytes
inline constexpr std::uint32_t DRV_CHAM_TRACE_UNIT_SIZE = 512;
inline constexpr std::uint32_t DRV_CHAM_NR_OF_TRACE_UNITS = 16;
inline constexpr std::uint32_t DRV_CHAM_TRACE_MEMORY_SIZE =
    DRV_CHAM_TRACE_UNIT_SIZE * DRV_CHAM_NR_OF_TRACE_UNITS;  // 8192 bytes
inline constexpr std::uint32_t DRV_CHAM_GROUP_SIZE = 76800;
inline constexpr std::uint32_t DRV_CHAM_SCREEN_IMAGE_SIZE = 76800;

// Plane modes (bits 7 and 8 of plane control).
inline constexpr std::uint16_t DRV_CHAM_PLANE_OFF = 0;
inline constexpr std::uint16_t DRV_CHAM_PLANE_TRANSPARENT = 128;
inline constexpr std::uint16_t DRV_CHAM_PLANE_OPAQUE = 384;

// Trace groups.
inline constexpr std::uint8_t DRV_CHAM_TRACE_GROUPA_MAIN = 0;
inline constexpr std::uint8_t DRV_CHAM_TRACE_GROUPB_MAIN = 1;
inline constexpr std::uint8_t DRV_CHAM_TRACE_GROUPA_SUB = 2;
inline constexpr std::uint8_t DRV_CHAM_TRACE_GROUPB_SUB = 3;

// Trace types: 0 and 1 one byte per column, 2 a minimum and a maximum byte.
inline constexpr std::uint8_t DRV_TRACE_TYPE_MINMAX = 2;

// Controller line numbers are screen lines (0 = bottom) plus this.
inline constexpr std::int16_t DRV_CHAM_LINE_OFFSET = 8;

// ---------------------------------------------------------------------------
// Life cycle

// Resets the controller, writes the initial global registers, allocates the
// five memories (ending the process with exit code 1 when one cannot be had)
// and writes their base registers.
void DRV_ChamInit();
void DRV_ChamStartup();
// Resets the controller and releases the memories.
void DRV_ChamClose();
// Clears display control, the base registers, groups, planes, trace channels
// and the colour table's shadow.
void DRV_ChamReset();

std::uint8_t* DRV_ChamGetPlaneMemory();
std::uint8_t* DRV_ChamGetTraceMemory();
std::uint8_t* DRV_ChamGetGroupMemoryA();
std::uint8_t* DRV_ChamGetGroupMemoryB();
std::uint8_t* DRV_ChamGetScreenImage();

// Base registers: the memory's address in 128 KB steps (bits 17 to 21).
std::uint16_t DRV_ChamGetPlaneBase();
std::uint16_t DRV_ChamGetTraceBase();
std::uint16_t DRV_ChamGetGroupABase();
std::uint16_t DRV_ChamGetGroupBBase();
std::uint16_t DRV_ChamGetScreenBase();

// ---------------------------------------------------------------------------
// Display control register

void DRV_ChamSetDisplayEnable(std::uint8_t enable);
std::uint8_t DRV_ChamGetDisplayEnable();
void DRV_ChamSetDispCtrlBit1(std::uint8_t on);
std::uint8_t DRV_ChamGetDispCtrlBit1();
void DRV_ChamSetDisplayLines(std::uint16_t dispLines);  // 233 to 264
std::uint16_t DRV_ChamGetDisplayLines();
void DRV_ChamSetPrescaler(std::uint8_t prescaler);  // 0 to 15
std::uint8_t DRV_ChamGetPrescaler();
// A rising edge of the screen-copy bit.
void DRV_ChamStartScreenCopy();
void DRV_ChamSetInterrupt(std::uint8_t enable);
std::uint8_t DRV_ChamGetInterruptEnable();
void DRV_ChamAckInterrupt();
std::uint8_t DRV_ChamGetDispCtrlBit14();
// Bit 15 while the interrupt is enabled, else 0.
std::uint16_t DRV_ChamGetInterruptPending();

// ---------------------------------------------------------------------------
// Clock register

void DRV_ChamSetARate(std::uint8_t aRate);  // 0 to 31
std::uint8_t DRV_ChamGetARate();
void DRV_ChamSetBRate(std::uint8_t bRate);  // 0 to 15
std::uint8_t DRV_ChamGetBRate();
void DRV_ChamSetDataLow(std::uint8_t dataLow);  // 0 to 7
std::uint8_t DRV_ChamGetDataLow();
void DRV_ChamSetDataHigh(std::uint8_t dataHigh);  // 0 to 7
std::uint8_t DRV_ChamGetDataHigh();
void DRV_ChamSetClockBit15(std::uint8_t on);
std::uint8_t DRV_ChamGetClockBit15();

// ---------------------------------------------------------------------------
// Adapter register: six flags (bit 3 has no query) and the pre-data clock.

void DRV_ChamSetAdapterBit0(std::uint8_t on);
void DRV_ChamSetAdapterBit1(std::uint8_t on);
void DRV_ChamSetAdapterBit2(std::uint8_t on);
void DRV_ChamSetAdapterBit3(std::uint8_t on);
void DRV_ChamSetAdapterBit4(std::uint8_t on);
void DRV_ChamSetAdapterBit5(std::uint8_t on);
std::uint8_t DRV_ChamGetAdapterBit0();
std::uint8_t DRV_ChamGetAdapterBit1();
std::uint8_t DRV_ChamGetAdapterBit2();
std::uint8_t DRV_ChamGetAdapterBit4();
std::uint8_t DRV_ChamGetAdapterBit5();
void DRV_ChamSetPreDataClock(std::uint8_t data);  // 0 to 31
std::uint8_t DRV_ChamGetPreDataClock();

// ---------------------------------------------------------------------------
// Trace control register: six flags (bit 3 has no query; bit 5 is the trace
// display switch) and the print intensity.

void DRV_ChamSetTraceCtrlBit0(std::uint8_t on);
void DRV_ChamSetTraceCtrlBit1(std::uint8_t on);
void DRV_ChamSetTraceCtrlBit2(std::uint8_t on);
void DRV_ChamSetTraceCtrlBit3(std::uint8_t on);
void DRV_ChamSetTraceCtrlBit4(std::uint8_t on);
void DRV_ChamSetTraceDisplay(std::uint8_t on);
std::uint8_t DRV_ChamGetTraceCtrlBit0();
std::uint8_t DRV_ChamGetTraceCtrlBit1();
std::uint8_t DRV_ChamGetTraceCtrlBit2();
std::uint8_t DRV_ChamGetTraceCtrlBit4();
std::uint8_t DRV_ChamGetTraceDisplay();
void DRV_ChamSetPrintIntensity(std::uint8_t data);  // 0 to 6
std::uint8_t DRV_ChamGetPrintIntensity();

// ---------------------------------------------------------------------------
// Decay and wait-state registers

void DRV_ChamSetDecayMode(std::uint8_t decayMode);  // 0 to 3
std::uint8_t DRV_ChamGetDecayMode();
void DRV_ChamSetDecaySchedule(std::uint8_t schedule);  // 0 to 3
std::uint8_t DRV_ChamGetDecaySchedule();
void DRV_ChamSetDecayBit4(std::uint8_t on);
std::uint8_t DRV_ChamGetDecayBit4();
// Sets bit 5 and clears it again.
void DRV_ChamPulseDecayBit5();
void DRV_ChamSetDecayValue(std::uint8_t value);  // 4 bits, not checked
std::uint8_t DRV_ChamGetDecayValue();
std::uint8_t DRV_ChamGetDecayBit14();
std::uint8_t DRV_ChamGetDecayBit15();
void DRV_ChamSetWaitStates(std::uint8_t waitstates);  // 0 to 3
std::uint8_t DRV_ChamGetWaitStates();

// ---------------------------------------------------------------------------
// Planes (plane number = priority 0 to 11; a higher number lies on top)

// Returns the handle, DRV_CHAM_INVALID_HANDLE when the priority is in use, or
// DRV_CHAM_NO_HANDLE when the plane memory has no room.
DRV_CHAM_HANDLE DRV_ChamAllocPlane(std::uint16_t planeMode, std::uint8_t planePriority,
                                   std::uint16_t planeWidth, std::uint16_t planeHeight);
void DRV_ChamFreePlane(DRV_CHAM_HANDLE handle);
// The plane number of the enabled plane with this handle, else 0xFFFF.
std::uint16_t DRV_ChamGetPlanePriority(DRV_CHAM_HANDLE handle);
// The handle of an enabled plane, else DRV_CHAM_INVALID_HANDLE.
DRV_CHAM_HANDLE DRV_ChamGetPlaneHandle(std::uint16_t planeNr);
void DRV_ChamSetPlanePriority(DRV_CHAM_HANDLE handle, std::uint8_t newPriority);
void DRV_ChamSetPlaneMode(DRV_CHAM_HANDLE handle, std::uint16_t planeMode);
std::uint16_t DRV_ChamGetPlaneMode(DRV_CHAM_HANDLE handle);
void DRV_ChamSetPlaneColorEntry(DRV_CHAM_HANDLE handle, std::uint8_t colorEntry);  // 0 to 15
std::uint8_t DRV_ChamGetPlaneColorEntry(DRV_CHAM_HANDLE handle);
void DRV_ChamSetPlaneLeftCol(DRV_CHAM_HANDLE handle, std::uint16_t leftCol);
std::uint16_t DRV_ChamGetPlaneLeftCol(DRV_CHAM_HANDLE handle);
void DRV_ChamSetPlaneRightCol(DRV_CHAM_HANDLE handle, std::uint16_t rightCol);
std::uint16_t DRV_ChamGetPlaneRightCol(DRV_CHAM_HANDLE handle);
// Lines are screen lines 0 to 239; the registers hold them plus 8.
void DRV_ChamSetPlaneTopLine(DRV_CHAM_HANDLE handle, std::int16_t topLine);
std::int16_t DRV_ChamGetPlaneTopLine(DRV_CHAM_HANDLE handle);
void DRV_ChamSetPlaneBottomLine(DRV_CHAM_HANDLE handle, std::int16_t bottomLine);
std::int16_t DRV_ChamGetPlaneBottomLine(DRV_CHAM_HANDLE handle);
std::uint16_t DRV_ChamGetPlaneWidth(DRV_CHAM_HANDLE handle);
std::uint16_t DRV_ChamGetPlaneHeight(DRV_CHAM_HANDLE handle);
// Bytes of the plane's memory: (width + 15) / 8 x height.
std::uint32_t DRV_ChamGetPlaneSize(DRV_CHAM_HANDLE handle);

// ---------------------------------------------------------------------------
// Trace channels (channel number = priority 0 to 7)

// Returns the handle, or DRV_CHAM_NO_HANDLE when no channel or memory is free.
DRV_CHAM_HANDLE DRV_ChamAllocTrace(std::uint8_t traceType);
void DRV_ChamFreeTrace(DRV_CHAM_HANDLE handle);
// The channel number whose memory the handle is, else 0xFFFF.
std::uint16_t DRV_ChamGetTracePriority(DRV_CHAM_HANDLE handle);
// The handle of an enabled channel, else DRV_CHAM_INVALID_HANDLE.
DRV_CHAM_HANDLE DRV_ChamGetTraceHandle(std::uint16_t traceNr);
void DRV_ChamSetTracePriority(DRV_CHAM_HANDLE handle, std::uint8_t newPriority);
// Exchanges two channels when the first has the lower number.
bool DRV_ChamSwapTracePriority(DRV_CHAM_HANDLE handle1, DRV_CHAM_HANDLE handle2);
// Colour-table entries 48 + 2 x number (A) and 49 + 2 x number (B).
void DRV_ChamSetTraceColorA(DRV_CHAM_HANDLE handle, std::uint16_t rgbColor);
void DRV_ChamSetTraceColorB(DRV_CHAM_HANDLE handle, std::uint16_t rgbColor);
void DRV_ChamSetTraceFlag4(DRV_CHAM_HANDLE handle, std::uint8_t on);
std::uint8_t DRV_ChamGetTraceFlag4(DRV_CHAM_HANDLE handle);
void DRV_ChamSetTraceConnect(DRV_CHAM_HANDLE handle, std::uint8_t on);
std::uint8_t DRV_ChamGetTraceConnect(DRV_CHAM_HANDLE handle);
void DRV_ChamSetTraceVisible(DRV_CHAM_HANDLE handle, std::uint8_t on);
std::uint8_t DRV_ChamGetTraceVisible(DRV_CHAM_HANDLE handle);
void DRV_ChamSetTraceGroup(DRV_CHAM_HANDLE handle, std::uint8_t groupSelect);  // 0 to 3
std::uint8_t DRV_ChamGetTraceGroup(DRV_CHAM_HANDLE handle);
// 1 for a channel of one byte per column, 2 for a min/max channel.
std::uint8_t DRV_ChamGetTraceMode(DRV_CHAM_HANDLE handle);

// ---------------------------------------------------------------------------
// Trace groups. Groups 0 and 1 (main) own columns, offset, level and
// positions; groups 2 and 3 (sub) share those of group 0 and group 1 and have
// Y limits of their own. Y limits are controller line numbers.

void DRV_ChamSetGroupFirstCol(std::uint8_t groupId, std::uint16_t firstCol);
std::uint16_t DRV_ChamGetGroupFirstCol(std::uint8_t groupId);
void DRV_ChamSetGroupLastCol(std::uint8_t groupId, std::uint16_t lastCol);
std::uint16_t DRV_ChamGetGroupLastCol(std::uint8_t groupId);
void DRV_ChamSetGroupMinY(std::uint8_t groupId, std::uint8_t minY);
void DRV_ChamSetGroupMaxY(std::uint8_t groupId, std::uint8_t maxY);
std::uint8_t DRV_ChamGetGroupMinY(std::uint8_t groupId);
std::uint8_t DRV_ChamGetGroupMaxY(std::uint8_t groupId);
void DRV_ChamSetGroupSubMinY(std::uint8_t groupId, std::uint8_t minY);
void DRV_ChamSetGroupSubMaxY(std::uint8_t groupId, std::uint8_t maxY);
std::uint8_t DRV_ChamGetGroupSubMinY(std::uint8_t groupId);
std::uint8_t DRV_ChamGetGroupSubMaxY(std::uint8_t groupId);
void DRV_ChamSetGroupOffset(std::uint8_t groupId, std::uint16_t offset);  // 0 to 511
std::uint16_t DRV_ChamGetGroupOffset(std::uint8_t groupId);
// The trace channels are drawn above planes 0 to level (0 to 11).
void DRV_ChamSetGroupLevel(std::uint8_t groupId, std::uint8_t level);
std::uint8_t DRV_ChamGetGroupLevel(std::uint8_t groupId);
void DRV_ChamSetGroupPosition(std::uint8_t groupId, std::int16_t position);   // -256 to 255
void DRV_ChamSetGroupPosition2(std::uint8_t groupId, std::int16_t position);  // -256 to 255
// Returns the group's memory, or DRV_CHAM_INVALID_HANDLE when it is allocated.
DRV_CHAM_HANDLE DRV_ChamAllocGroup(std::uint8_t groupId, std::uint16_t groupWidth,
                                   std::uint16_t groupHeight);
void DRV_ChamFreeGroup(DRV_CHAM_HANDLE groupMemory);

// ---------------------------------------------------------------------------
// Colour table: 12-bit colours, red bits 0 to 3, green 4 to 7, blue 8 to 11.

void DRV_ChamSetClutEntry(std::uint8_t clutIndex, std::uint16_t RGBColor);
std::uint16_t DRV_ChamGetClutEntry(std::uint8_t clutIndex);
// The whole shadow table (64 entries), for the simulated LCD.
const std::uint16_t* DRV_ChamGetClut();
// Counts every change of the colour table; any thread may read it, without
// the kernel's processor.
std::uint32_t DRV_ChamGetClutChangeCount();
