// pim_itt.cpp - the test menu "PIM": test documents printed through the
// printer drivers from scripts.
//
// The test keeps the current document, the current print job and a done
// flag that the job's progress function sets when the job has ended.
#include <cstdio>

#include "idb.h"
#include "ios_fs.h"
#include "isp_subs.h"
#include "isp_upcalls.h"
#include "itt.h"
#include "krn.h"
#include "mss.h"
#include "pim.h"
#include "stm.h"

namespace {

std::uint8_t sMainOnceFlags = 0;

std::uint8_t sDocument = 0;
std::uint8_t sJob = 0;
volatile bool sDone = false;

constexpr std::size_t kTextBuffer = 80;

// The fonts "loadfonts" registers: a plain font directory, and the
// picture font in a font-directory store of the UI resources, whose
// directory follows the store's UI header as the UI resource loader reads
// it.
constexpr char kSymbolFontFile[] = "symbol.fff";
constexpr char kPictureFontStore[] = "PICTURE.PFD";
constexpr std::uint32_t kUiStoreHeaderSize = 36;

int pim_MainCommand() {
  static constexpr ITT_PHASE_ROUTINES kRoutines{
      PIM_Init,
      PIM_Startup,
      PIM_Background,
      [](CONTROL_TYPE control) { PIM_Calibrate(control); },
      PIM_Shutdown};
  return ITT_RunMainCommand(kRoutines, &sMainOnceFlags);
}

constexpr ITT_KEYWORD kFonts[] = {{"large", 0}, {"medium", 1}, {"small", 2}, {"", 0}};
constexpr ITT_KEYWORD kPrinters[] = {{"epson", PIM_PRINTER_EPSON},
                                     {"laserjet", PIM_PRINTER_LASERJET},
                                     {"deskjet", PIM_PRINTER_DESKJET},
                                     {"postscript", PIM_PRINTER_POSTSCRIPT},
                                     {"", 0}};

// The font attributes (id, attribute, height, style) of the three sizes.
struct pim_FontAttributes {
  std::uint8_t id;
  std::uint8_t attribute;
  std::uint8_t height;
  std::uint8_t style;
};
constexpr pim_FontAttributes kFontAttributes[] = {{3, 2, 32, 18}, {2, 2, 17, 8}, {1, 1, 12, 7}};
constexpr pim_FontAttributes kPictureFont{2, 1, 18, 11};

void pim_Print(const char* pFormat, auto... args) {
  char line[ITT_LINE_SIZE];
  std::snprintf(line, sizeof line, pFormat, args...);
  ITT_OutputText(line);
}

bool pim_HaveDocument() {
  if (sDocument == 0) ITT_OutputText("invalid handle");
  return sDocument != 0;
}

bool pim_HaveJob() {
  if (sJob == 0) ITT_OutputText("invalid handle");
  return sJob != 0;
}

// The job's progress: its end (stopped, aborted, finished) sets the done
// flag, a step prints the progress.
void pim_Progress(std::uint32_t event) {
  if (event == PIM_EVENT_PROGRESS) {
    pim_Print("Printer progress %d%%", static_cast<int>(PIM_QueryProgress(sJob)));
  } else if (event >= PIM_EVENT_STOPPED && event <= PIM_EVENT_FINISHED) {
    sDone = true;
  }
}

int pim_CreateDocumentCommand() {
  sDocument = PIM_CreateDocument();
  return 0;
}

int pim_DestroyDocumentCommand() {
  if (pim_HaveDocument()) {
    PIM_DestroyDocument(sDocument);
    sDocument = 0;
  }
  return 0;
}

// "prtstr <x> <y> <large | medium | small> <string>", x and y in mm.
int pim_PrintStringCommand() {
  std::uint16_t x = 0;
  std::uint16_t y = 0;
  std::uint32_t size = 0;
  char text[kTextBuffer] = {};
  if (int result = ITT_GetParameter(ITT_PT_UINT16, 1, &x); result != 0) return result;
  if (int result = ITT_GetParameter(ITT_PT_UINT16, 2, &y); result != 0) return result;
  if (int result = ITT_GetParameter(ITT_PT_ENUMERATION, 3, &size, kFonts); result != 0) return result;
  if (int result = ITT_GetParameter(ITT_PT_STRING, 4, text, sizeof text); result != 0) return result;
  if (!pim_HaveDocument()) return 0;
  const pim_FontAttributes& font = kFontAttributes[size];
  PIM_PrintString(sDocument, x, y, GDR_FindFont(font.id, font.attribute, font.height, font.style),
                  text);
  return 0;
}

// A script that runs without the application layer has neither its
// printer-state function nor its opened printer port: the job then reports
// to a function that does nothing, and the port is opened here.
void pim_PrinterStateChanged() {}

int pim_CreateJobCommand() {
  if (PIM_QueryPrinterStateChangedFunction() == nullptr) {
    PIM_SetupPrinterStateChangedFunction(pim_PrinterStateChanged);
  }
  if (MSS_GetComPort(PIM_PORT).open == 0) {
    MSS_OpenComPort(PIM_PORT);
  }
  sJob = PIM_CreatePrintJob();
  return 0;
}

int pim_SetupJobCommand() {
  std::uint32_t printer = 0;
  if (ITT_GetParameter(ITT_PT_ENUMERATION, 1, &printer, kPrinters) != 0) {
    ITT_OutputText("Printer driver name expected");
    return 0;
  }
  if (pim_HaveJob() && pim_HaveDocument()) {
    PIM_SetupPrintJob(sJob, sDocument, static_cast<std::uint8_t>(printer), pim_Progress);
  }
  return 0;
}

int pim_DestroyJobCommand() {
  if (pim_HaveJob()) {
    PIM_DestroyPrintJob(sJob);
    sJob = 0;
  }
  return 0;
}

// "startprt [TRUE | FALSE]": with FALSE the command waits, a tick at a
// time, until the job has ended (the test time-out bounds the wait).
int pim_StartPrintCommand() {
  std::uint8_t noWait = 1;
  ITT_GetParameter(ITT_PT_BOOLEAN, 1, &noWait);
  if (!pim_HaveJob()) return 0;
  sDone = false;
  PIM_ControlPrintJob(sJob, PIM_JOB_START);
  if (noWait == 0) {
    while (!sDone) {
      KRN_Sleep(1);
    }
  }
  return 0;
}

int pim_StopPrintCommand() {
  if (pim_HaveJob()) PIM_ControlPrintJob(sJob, PIM_JOB_STOP);
  return 0;
}

int pim_AbortPrintCommand() {
  if (pim_HaveJob()) PIM_ControlPrintJob(sJob, PIM_JOB_ABORT);
  return 0;
}

int pim_QueryProgressCommand() {
  if (pim_HaveJob()) pim_Print("Printer progress %d%%", static_cast<int>(PIM_QueryProgress(sJob)));
  return 0;
}

// "loadfonts": the symbol fonts and the picture font from FLASH; both stay
// open, as the directories are read in place.
int pim_LoadFontsCommand() {
  const IOS_HANDLE hFile = IOS_Open(IOS_H_FLASH, kSymbolFontFile, IOS_READ_ONLY);
  IDB_ASSERT_MSG(hFile != INVALID_HANDLE, "%s", "hFile != INVALID_HANDLE");
  const TXT_FONT_DIRECTORY symbols{IOS_GetFileDataAddress(hFile),
                                   IOS_GetFileSize(IOS_GetFileEntry(hFile))};
  GDR_AddFontDirectory(&symbols);
  const STM_HANDLE hStore = STM_OpenStore(IOS_H_FLASH, kPictureFontStore, IOS_READ_ONLY);
  IDB_ASSERT_MSG(hStore != INVALID_HANDLE, "%s", "hStore != INVALID_HANDLE");
  STM_STORE_PROPERTIES store{};
  STM_QueryStoreProperties(INVALID_HANDLE, nullptr, hStore, &store);
  const std::uint32_t dataSize = store.size - STM_HEADER_SIZE;
  IDB_ASSERT_MSG(dataSize > kUiStoreHeaderSize, "%s", "picture font store too short");
  const TXT_FONT_DIRECTORY pictures{store.pData + kUiStoreHeaderSize,
                                    dataSize - kUiStoreHeaderSize};
  GDR_AddFontDirectory(&pictures);
  return 0;
}

// "picture <x> <y>": character 1 of the picture font, a test picture.
int pim_PictureCommand() {
  std::uint16_t x = 0;
  std::uint16_t y = 0;
  if (int result = ITT_GetParameter(ITT_PT_UINT16, 1, &x); result != 0) return result;
  if (int result = ITT_GetParameter(ITT_PT_UINT16, 2, &y); result != 0) return result;
  if (!pim_HaveDocument()) return 0;
  static constexpr char kPicture[] = "\x01";
  PIM_PrintString(sDocument, x, y,
                  GDR_FindFont(kPictureFont.id, kPictureFont.attribute, kPictureFont.height,
                               kPictureFont.style),
                  kPicture);
  return 0;
}

constexpr ITT_MENU_ITEM kItems[] = {
    {pim_MainCommand, "MAIN", "Main Functions"},
    {pim_CreateDocumentCommand, "crtdoc", "crtdoc                      : Create document"},
    {pim_DestroyDocumentCommand, "destrdoc", "destrdoc                    : Destroy document"},
    {pim_PrintStringCommand, "prtstr", "prtstr <xPos, yPos, string> : Print string"},
    {pim_CreateJobCommand, "crtjob", "crtjob                      : Create job"},
    {pim_SetupJobCommand, "setupjob", "setupjob <driver>           : Setup print job"},
    {pim_DestroyJobCommand, "destrjob", "destroyjob                  : Destroy print job"},
    {pim_StartPrintCommand, "startprt", "startprt                    : Start printing"},
    {pim_StopPrintCommand, "stopprt", "stopprt                     : Stop printing"},
    {pim_AbortPrintCommand, "abortprt", "abortprt                    : Abort printing"},
    {pim_QueryProgressCommand, "queryprog", "queryprog                   : QueryProgress"},
    {pim_LoadFontsCommand, "loadfonts", "loadfonts                   : Load fonts"},
    {pim_PictureCommand, "picture", "picture <x> <y>             : Print test picture"},
    {nullptr, nullptr, nullptr},
};

constexpr ITT_MENU kMenu{kItems, "PIM", "Main Functions"};

}  // namespace

int PIM_RegisterTestMenu() { return ITT_AddMenu(&kMenu); }
