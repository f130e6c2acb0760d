// pim.h - printing: print documents, the print job and its task, and the
// printer drivers that write "c:\tmp\print.prt".
//
// A document is a list of layout records (text, text with a pixel offset,
// a copy of the screen's print planes). A job binds a document to a driver
// and a progress function; "PIMMTASK" renders the document band by band
// from the top of the page down while the printer port holds the outside
// line.
#pragma once

#include <cstdint>

#include "kvx_types.h"
#include "txt.h"

inline constexpr std::uint8_t PIM_MAX_DOCUMENTS = 2;
inline constexpr std::uint8_t PIM_MAX_PRINT_JOBS = 1;
inline constexpr std::uint16_t PIM_LAYOUT_BUFFER_SIZE = 1400;

// Printer types.
inline constexpr std::uint8_t PIM_PRINTER_EPSON = 0;
inline constexpr std::uint8_t PIM_PRINTER_LASERJET = 1;
inline constexpr std::uint8_t PIM_PRINTER_DESKJET = 2;
inline constexpr std::uint8_t PIM_PRINTER_POSTSCRIPT = 3;

// Controls of PIM_ControlPrintJob.
inline constexpr std::uint32_t PIM_JOB_START = 1;
inline constexpr std::uint32_t PIM_JOB_STOP = 2;
inline constexpr std::uint32_t PIM_JOB_ABORT = 3;

// Events of the progress function.
inline constexpr std::uint32_t PIM_EVENT_STOPPED = 1;
inline constexpr std::uint32_t PIM_EVENT_ABORTED = 2;
inline constexpr std::uint32_t PIM_EVENT_FINISHED = 3;
inline constexpr std::uint32_t PIM_EVENT_PROGRESS = 4;

// A record that does not fit the document: nothing written.
inline constexpr STATUS PIM_DOCUMENT_FULL = 1;

using PIM_PROGRESS_FUNCTION = void (*)(std::uint32_t event);
using PIM_PRINTER_STATE_FUNCTION = void (*)();

// Documents. Handles are 1 and 2; 0 means none.
std::uint8_t PIM_CreateDocument();
void PIM_DestroyDocument(std::uint8_t hDocument);
// The append functions return OK, or PIM_DOCUMENT_FULL (with a trace line) when the
// record and the end marker behind it would not fit the document's buffer.
STATUS PIM_PrintString(std::uint8_t hDocument, std::uint16_t x, std::uint16_t y,
                       const TXT_FONT* pFont, const char* pString);
STATUS PIM_PrintStringAtCharPos(std::uint8_t hDocument, std::uint16_t x, std::uint16_t y,
                                std::uint16_t xOffset, std::uint16_t yOffset,
                                const TXT_FONT* pFont, const char* pString);
// The planes are not copied: they must stay valid until the job ends.
STATUS PIM_PrintScreen(std::uint8_t hDocument, std::uint16_t x, std::uint16_t y,
                       const std::uint8_t* pBlack, const std::uint8_t* pGrey);
void PIM_SetupPaperSize(std::uint8_t hDocument, std::uint8_t paperSizeX, std::uint8_t paperSizeY);

// The busy flag and the application's function told of each change.
void PIM_SetupPrinterStateChangedFunction(PIM_PRINTER_STATE_FUNCTION function);
// The function installed (null: none yet; the test menu then installs its own).
PIM_PRINTER_STATE_FUNCTION PIM_QueryPrinterStateChangedFunction();
void PIM_SignalPrinterBusy();
void PIM_SignalPrinterIdle();
std::uint8_t PIM_QueryPrinterBusy();

// The print job.
std::uint8_t PIM_CreatePrintJob();
void PIM_SetupPrintJob(std::uint8_t hPrintJob, std::uint8_t hDocument, std::uint8_t printerType,
                       PIM_PROGRESS_FUNCTION progressFunction);
void PIM_ControlPrintJob(std::uint8_t hPrintJob, std::uint32_t control);
std::uint8_t PIM_QueryProgress(std::uint8_t hPrintJob);
void PIM_DestroyPrintJob(std::uint8_t hPrintJob);

// Adds the sub's test menu "PIM" to the test tool; returns 0.
int PIM_RegisterTestMenu();
