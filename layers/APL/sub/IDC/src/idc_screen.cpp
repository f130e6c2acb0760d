// idc_screen.cpp - the displayed screen as a PNG image (the remote query of
// the screen) and as the two print planes (the print functions).
#include "idb.h"
#include "idc_local.h"
#include "imc_measurement_time.h"
#include "isc.h"
#include "lib_time.h"
#include "png_capture.h"
#include "wim.h"

void IDC_GetScreenPng(std::uint8_t* pFile, std::uint32_t capacity, std::uint16_t* pSize) {
  IDB_ASSERT(pFile != NULL);
  IDB_ASSERT(pSize != NULL);
  const std::uint8_t* pImage = WIM_GetScreenImage();
  // Without a finished measurement (standby, no sweep yet) the image
  // carries the time of now: a capture needs a creation time.
  LIB_TIME creationTime = IMC_GetMeasurementTime();
  if (LIB_TimeCompare(creationTime, LIB_TimeMake(0, 0)) == 0) LIB_GetSystemTime(&creationTime);
  PNG_SetCreationTime(creationTime.seconds, creationTime.milliseconds);
  *pSize = PNG_CreateScreenImage(pImage, pFile, capacity);
}

void IDC_GetScreenPrintPlanes(std::uint8_t** ppBlack, std::uint8_t** ppGrey) {
  const std::uint8_t* pImage = WIM_GetScreenImage();
  WIM_BuildPrintPlanes(pImage, ISC_IsEpsonPrinter());
  WIM_GetPrintPlanes(ppBlack, ppGrey);
}
