// pim_local.h - shared between the files of the PIM sub.
#pragma once

#include <array>
#include <cstdint>

#include "idb.h"
#include "pim.h"

// The document's records, little-endian at these offsets.
inline constexpr std::uint8_t pim_KIND_TEXT = 1;
inline constexpr std::uint8_t pim_KIND_TEXT_AT_CHAR_POS = 2;
inline constexpr std::uint8_t pim_KIND_SCREEN = 3;
inline constexpr std::uint16_t pim_REC_END = 0;
inline constexpr std::uint16_t pim_REC_DONE = 1;
inline constexpr std::uint16_t pim_REC_KIND = 4;
inline constexpr std::uint16_t pim_REC_ROWS_LEFT = 8;
inline constexpr std::uint16_t pim_REC_SIZE = 10;
inline constexpr std::uint16_t pim_REC_X = 12;
inline constexpr std::uint16_t pim_REC_Y = 14;
inline constexpr std::uint16_t pim_REC_TEXT_FONT = 16;  // kind 1
inline constexpr std::uint16_t pim_REC_TEXT_STRING = 20;
inline constexpr std::uint16_t pim_REC_X_OFFSET = 16;   // kind 2
inline constexpr std::uint16_t pim_REC_Y_OFFSET = 18;
inline constexpr std::uint16_t pim_REC_POS_FONT = 20;
inline constexpr std::uint16_t pim_REC_POS_STRING = 24;
inline constexpr std::uint16_t pim_REC_BLACK = 16;      // kind 3
inline constexpr std::uint16_t pim_REC_GREY = 20;
inline constexpr std::uint8_t pim_TEXT_RECORD_SIZE = 24;
inline constexpr std::uint8_t pim_POS_RECORD_SIZE = 28;
inline constexpr std::uint8_t pim_SCREEN_RECORD_SIZE = 24;

inline constexpr std::uint8_t pim_A4_PORTRAIT_X = 19;
inline constexpr std::uint8_t pim_A4_PORTRAIT_Y = 27;
inline constexpr std::uint8_t pim_MAX_SCALE_VALUE = 2;
inline constexpr std::int32_t pim_SCREEN_WIDTH = 320;
inline constexpr std::int32_t pim_SCREEN_HEIGHT = 240;
inline constexpr std::int32_t pim_PLANE_BYTES_PER_COLUMN = pim_SCREEN_HEIGHT / 8;

std::uint8_t pim_Read8(const std::uint8_t* p);
std::uint16_t pim_Read16(const std::uint8_t* p);
std::uint32_t pim_Read32(const std::uint8_t* p);
void pim_Write8(std::uint8_t* p, std::uint8_t value);
void pim_Write16(std::uint8_t* p, std::uint16_t value);
void pim_Write32(std::uint8_t* p, std::uint32_t value);

// A document's view for the print process.
struct pim_Document {
  std::uint8_t copies;
  std::uint8_t paperSizeX;
  std::uint8_t paperSizeY;
  std::uint8_t* pInstructions;
};
const pim_Document& pim_GetDocument(std::uint8_t hDocument);
// What a record's reference field stands for.
const TXT_FONT& pim_ResolveFont(std::uint8_t hDocument, std::uint32_t handle);
const char* pim_ResolveString(std::uint8_t hDocument, std::uint32_t handle);
const std::uint8_t* pim_ResolvePlane(std::uint8_t hDocument, std::uint32_t handle);
// Frees the string copy of a printed record.
void pim_FreeString(std::uint8_t hDocument, std::uint32_t handle);
// A text record's height in rows: a two-byte font's string is as high as
// its first glyph.
std::uint16_t pim_TextHeight(const TXT_FONT* pFont, const char* pString);
void pim_InitDocuments();

// ---------------------------------------------------------------------------
// The job descriptor: 2272 bytes of scratch memory.

inline constexpr std::uint16_t pim_BAND_BUFFER_SIZE = 2242;
inline constexpr std::uint16_t pim_JOB_DESCRIPTOR_SIZE = 2272;

struct PIM_PRINT_BAND {
  std::uint16_t yPos;    // lowest page row of the band
  std::uint16_t height;  // rows
  std::uint16_t width;   // bytes per row
  std::array<std::uint8_t, pim_BAND_BUFFER_SIZE> buffer;  // rows top first, MSB leftmost
  std::uint8_t scaleX;
  std::uint8_t scaleY;
};

struct PIM_JOB_DESCRIPTOR {
  std::uint8_t pageEnd;
  std::uint16_t xPos;
  std::uint16_t yPos;
  std::uint16_t bandCountTotal;
  std::uint32_t currentInstruction;  // offset into the document's buffer
  std::uint16_t bandsDone;
  PIM_PRINT_BAND printBand;
};
static_assert(sizeof(PIM_PRINT_BAND) == 2250);
static_assert(sizeof(PIM_JOB_DESCRIPTOR) <= pim_JOB_DESCRIPTOR_SIZE);

PIM_JOB_DESCRIPTOR* PIM_QueryJobDescriptor(std::uint8_t hPrintJob);

// ---------------------------------------------------------------------------
// Drivers

// The output routines handed to a driver, in this order.
struct PIM_DEVICE_SETUP {
  void (*pWriteByte)(std::uint8_t byte);
  PIM_JOB_DESCRIPTOR* (*pQueryJobDescriptor)(std::uint8_t hPrintJob);
  int (*pFormat)(char* pBuffer, std::uint32_t size, const char* pFormat, ...)
      __attribute__((format(printf, 3, 4)));
};

inline constexpr std::uint8_t pim_PHASE_BEGIN = 0;
inline constexpr std::uint8_t pim_PHASE_BAND = 1;
inline constexpr std::uint8_t pim_PHASE_END = 3;

struct PIM_PRINTER_DRIVER;
using PIM_RENDER_FUNCTION = void (*)(std::uint8_t phase, std::uint8_t hPrintJob,
                                     const PIM_DEVICE_SETUP* pDeviceSetup,
                                     const PIM_PRINTER_DRIVER* pDriver);

struct PIM_BYTES {
  const std::uint8_t* pData;
  std::uint16_t size;
};

struct PIM_PRINTER_DRIVER {
  std::uint8_t dotsPerCmX;
  std::uint8_t dotsPerCmY;
  std::uint8_t greyStep;
  std::uint8_t rowsPerPass;  // 0: not a pass printer
  PIM_BYTES begin;
  PIM_BYTES end;
  PIM_RENDER_FUNCTION render;
};

extern const PIM_PRINTER_DRIVER pim_POSTSCRIPT_DRIVER;
extern const PIM_PRINTER_DRIVER pim_EPSON_DRIVER;
extern const PIM_PRINTER_DRIVER pim_PCL_DRIVER;

inline constexpr IDB_TRACE_CODE pim_TRACE_CODE = 0x2300;

// ---------------------------------------------------------------------------
// The job and the print process

inline constexpr std::uint32_t pim_STATE_NONE = 0;
inline constexpr std::uint32_t pim_STATE_START = 2;
inline constexpr std::uint32_t pim_STATE_STOP = 3;
inline constexpr std::uint32_t pim_STATE_ABORT = 4;

struct PIM_PRINT_JOB {
  std::uint8_t used;
  std::uint32_t state;
  std::uint8_t hDocument;
  PIM_JOB_DESCRIPTOR* pJobDescriptor;
  const PIM_PRINTER_DRIVER* pDriver;
  PIM_PROGRESS_FUNCTION progressFunction;
  std::uint8_t progress;
};

PIM_PRINT_JOB& pim_GetJob(std::uint8_t hPrintJob);
void pim_InitJobs();
void pim_InitProcess();
void pim_StartTask();
void pim_PostStart();

// Sets up the first band; the next band (false when the page is done).
void pim_SetupFirstBand(PIM_PRINT_JOB& job);
bool pim_NextBand(std::uint8_t hPrintJob, PIM_PRINT_JOB& job);
// Draws the records that meet the band; false when a stop or abort arrived.
bool pim_RenderBand(PIM_PRINT_JOB& job);
// The job entry whatever its state (for the print process's search).
const PIM_PRINT_JOB& pim_GetJobIfUsed(std::uint8_t hPrintJob);
