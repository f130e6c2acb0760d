// pim_drivers.cpp - the PostScript, Epson 8-pin and PCL drivers: each turns
// the raster band into printer commands through the routines it is handed.
#include <algorithm>
#include <array>
#include <cstddef>

#include "pim_local.h"

namespace {

constexpr std::uint8_t kEsc = 0x1B;
constexpr std::uint8_t kFormFeed = 0x0C;
// Must hold the longest formatted line with its terminator; the PostScript image line takes about
// fifty characters.
constexpr std::uint32_t kLineSize = 96;

// ESC @ resets the printer and ESC 3 sets the line spacing, which decides how far the line feed
// after each band moves the paper. It has to match the eight rows of a band, or stripes would gap
// or overlap.
constexpr auto kEpsonBegin = std::to_array<std::uint8_t>({kEsc, '@', kEsc, '3', 24});
// The form feed comes before the reset, so the page is ejected while the job's settings still
// hold.
constexpr auto kEpsonEnd = std::to_array<std::uint8_t>({kFormFeed, kEsc, '@'});
// Incomplete by itself: the printer expects the two bytes of the column count straight after it,
// then the column data.
constexpr auto kEpsonBandHead = std::to_array<std::uint8_t>({kEsc, '*', 4});

// The resolution set here and the driver's dots per cm belong together: 150 / 2.54 is about 59.
// Raster mode is started once, and the rows of all bands then follow.
constexpr auto kPclBegin = std::to_array<std::uint8_t>({
    kEsc, 'E',                                   // reset
    kEsc, '&', 'l', '0', 'L',                    // perforation skip off
    kEsc, '&', 'l', '0', 'S',                    // simplex
    kEsc, '*', 'r', '0', 'F',                    // raster in logical orientation
    kEsc, '&', 'l', '0', 'O',                    // portrait
    kEsc, '&', 'l', '1', 'H',                    // paper from the tray
    kEsc, '(', 's', '2', 'Q',                    // print quality
    kEsc, '*', 'r', '2', 'Q',                    // raster quality
    kEsc, '*', 't', '1', '5', '0', 'R',          // 150 dots per inch
    0x0D,                                        // carriage return
    kEsc, '*', 'p', '+', '0', 'Y',               // cursor row
    kEsc, '*', 'p', '0', 'X',                    // cursor column
    kEsc, '*', 'r', '1', 'A',                    // start raster graphics
    kEsc, '*', 'b', '0', 'M'});                   // no compression
// Raster graphics are ended before the reset.
constexpr auto kPclEnd = std::to_array<std::uint8_t>({kEsc, '*', 'r', '0', 'B', kEsc, 'E'});

constexpr auto kPostScriptBegin = std::to_array<std::uint8_t>({'%', '!', 'P', 'S', '-', 'A', 'd', 'o',
                                                        'b', 'e', '-', '3', '.', '0', '\r', '\n'});
constexpr auto kPostScriptEnd = std::to_array<std::uint8_t>({'s', 'h', 'o', 'w', 'p', 'a', 'g', 'e', '\r', '\n'});

// Keeps a pointer to the table without copying it, so the table must have static storage, as those
// above do.
constexpr PIM_BYTES pim_Bytes(const auto& table) {
  return {table.data(), static_cast<std::uint16_t>(table.size())};
}

void pim_WriteBytes(const PIM_DEVICE_SETUP* pSetup, PIM_BYTES bytes) {
  IDB_ASSERT_MSG(bytes.pData != NULL, "pPrintSequence != NULL");
  for (std::uint16_t i = 0; i < bytes.size; ++i) pSetup->pWriteByte(bytes.pData[i]);
}

void pim_WriteText(const PIM_DEVICE_SETUP* pSetup, const char* pText) {
  while (*pText != '\0') pSetup->pWriteByte(static_cast<std::uint8_t>(*pText++));
}

// Fetched anew for each call, so the driver works on the job's current band and keeps no state of
// its own between calls.
const PIM_JOB_DESCRIPTOR& pim_Descriptor(std::uint8_t hPrintJob, const PIM_DEVICE_SETUP* pSetup) {
  const PIM_JOB_DESCRIPTOR* pJob = pSetup->pQueryJobDescriptor(hPrintJob);
  IDB_ASSERT(pJob != nullptr);
  return *pJob;
}

// Has to run before the setup pointer is used for anything else.
void pim_CheckCall(std::uint8_t phase, const PIM_DEVICE_SETUP* pSetup) {
  IDB_ASSERT_MSG(pSetup != NULL, "pDeviceSetup != NULL");
  IDB_ASSERT_MSG(phase == pim_PHASE_BEGIN || phase == pim_PHASE_BAND || phase == pim_PHASE_END, "error");
}

// What the Epson and PCL drivers do alike: the call checked, the driver's
// begin or end bytes, a form feed for a band that ends a page. The job's
// band when the call is a band to render, else null.
const PIM_PRINT_BAND* pim_BandToRender(std::uint8_t phase, std::uint8_t hPrintJob,
                                       const PIM_DEVICE_SETUP* pSetup,
                                       const PIM_PRINTER_DRIVER* pDriver) {
  pim_CheckCall(phase, pSetup);
  const PIM_JOB_DESCRIPTOR& job = pim_Descriptor(hPrintJob, pSetup);
  if (phase == pim_PHASE_BEGIN) {
    pim_WriteBytes(pSetup, pDriver->begin);
  } else if (phase == pim_PHASE_END) {
    pim_WriteBytes(pSetup, pDriver->end);
  } else if (job.pageEnd) {
    pSetup->pWriteByte(kFormFeed);
  } else {
    return &job.printBand;
  }
  return nullptr;
}

// The begin phase describes the whole page as a single one-bit image. The band phases then supply
// its rows as hex text in the same stream, from the top down, and the end phase shows the page.
// The rows sent must add up to the height announced at the start.
void pim_RenderPostScript(std::uint8_t phase, std::uint8_t hPrintJob, const PIM_DEVICE_SETUP* pSetup,
                          const PIM_PRINTER_DRIVER* pDriver) {
  pim_CheckCall(phase, pSetup);
  const PIM_JOB_DESCRIPTOR& job = pim_Descriptor(hPrintJob, pSetup);
  const PIM_PRINT_BAND& band = job.printBand;
  std::array<char, kLineSize> line{};
  const auto put = [&](const char* pText) { pim_WriteText(pSetup, pText); };
  if (phase == pim_PHASE_BEGIN) {
    const int width = band.width * 8;
    // Turns the count of eight-row units back into dot rows: 148 gives 1184.
    const int total = job.bandCountTotal * 8;
    pim_WriteBytes(pSetup, pDriver->begin);
    // Puts the image's top edge at 840 points: 1184 rows at scale 2 are 592 points high, so the
    // origin moves up by 248.
    pSetup->pFormat(line.data(), line.size(), "0 %d translate\r\n", 840 - total / band.scaleY);
    put(line.data());
    // The image fills a unit square, which is stretched here to one point per layout pixel: 1176
    // by 1184 dots at scale 2 become 588 by 592.
    pSetup->pFormat(line.data(), line.size(), "%d %d scale\r\n", width / band.scaleX, total / band.scaleY);
    put(line.data());
    pSetup->pFormat(line.data(), line.size(), "%d %d 1\r\n", width, total);
    put(line.data());
    // The negative height flips the image, so the first row sent is the top one, in the order the
    // bands come.
    pSetup->pFormat(line.data(), line.size(), "[%d 0 0 -%d 0 %d]\r\n", width, total, total);
    put(line.data());
    // The procedure reads one row of band.width bytes from the stream each time it is called, so
    // the hex data must follow directly after "image".
    pSetup->pFormat(line.data(), line.size(), "{currentfile %d string readhexstring pop}\r\nimage\r\n",
                    static_cast<int>(band.width));
    put(line.data());
  } else if (phase == pim_PHASE_BAND) {
    if (job.pageEnd) return pSetup->pWriteByte(kFormFeed);
    for (std::uint16_t row = 0; row < band.height; ++row) {
      for (std::uint16_t i = 0; i < band.width; ++i) {
        // A set bit means black in the band but white in the PostScript image, so the byte is
        // inverted: 0x80 is sent as 7f.
        pSetup->pFormat(line.data(), line.size(), "%02x", band.buffer[row * band.width + i] ^ 0xFFu);
        put(line.data());
      }
      // The line break only keeps the lines short; readhexstring skips characters that are not hex
      // digits.
      put("\r\n");
    }
  } else {
    pim_WriteBytes(pSetup, pDriver->end);
  }
}

// Turns the band's rows into print head columns: each byte sent holds up to eight dots lying one
// above the other.
void pim_RenderEpson(std::uint8_t phase, std::uint8_t hPrintJob, const PIM_DEVICE_SETUP* pSetup,
                     const PIM_PRINTER_DRIVER* pDriver) {
  const PIM_PRINT_BAND* pBand = pim_BandToRender(phase, hPrintJob, pSetup, pDriver);
  if (pBand == nullptr) return;
  const PIM_PRINT_BAND& band = *pBand;
  pim_WriteBytes(pSetup, pim_Bytes(kEpsonBandHead));
  const std::uint32_t dots = band.width * 8u;
  // The column count goes low byte first. A width of 77 bytes is 616 dots: 616 % 256 = 104 and 77
  // / 32 = 2, and 2 * 256 + 104 = 616.
  pSetup->pWriteByte(static_cast<std::uint8_t>(dots % 256));
  pSetup->pWriteByte(static_cast<std::uint8_t>(band.width / 32));
  // A column byte has room for eight rows; a ninth would be shifted out of it.
  const std::uint16_t rows = std::min<std::uint16_t>(band.height, pDriver->rowsPerPass);
  for (std::uint16_t i = 0; i < band.width; ++i) {
    for (int j = 7; j >= 0; --j) {
      std::uint8_t column = 0;
      for (std::uint16_t k = 0; k < rows; ++k) {
        // Bit j runs from 7, the leftmost dot of the byte, down to 0. The band's top row k = 0
        // goes to the high bit of the column.
        if (band.buffer[k * band.width + i] & (1u << j)) column |= static_cast<std::uint8_t>(0x80u >> k);
      }
      pSetup->pWriteByte(column);
    }
  }
  // Returns the head to the left edge and moves the paper on by the spacing set in kEpsonBegin,
  // ready for the next band.
  pSetup->pWriteByte(0x0D);
  pSetup->pWriteByte(0x0A);
}

// Sends each row as its own transfer: the byte count in the command, then exactly that many raw
// bytes. The band's bit order is used as it is, without inversion.
void pim_RenderPcl(std::uint8_t phase, std::uint8_t hPrintJob, const PIM_DEVICE_SETUP* pSetup,
                   const PIM_PRINTER_DRIVER* pDriver) {
  const PIM_PRINT_BAND* pBand = pim_BandToRender(phase, hPrintJob, pSetup, pDriver);
  if (pBand == nullptr) return;
  const PIM_PRINT_BAND& band = *pBand;
  std::array<char, kLineSize> head{};
  for (std::uint16_t row = 0; row < band.height; ++row) {
    // For a width of 147 this is ESC *b147W. A count that differs from the bytes sent would make
    // the printer take data for commands, or commands for data.
    pSetup->pFormat(head.data(), head.size(), "\033*b%uW", static_cast<unsigned>(band.width));
    pim_WriteText(pSetup, head.data());
    for (std::uint16_t i = 0; i < band.width; ++i) pSetup->pWriteByte(band.buffer[row * band.width + i]);
  }
}

}  // namespace

// 59 dots per cm give scale 2 and bands of 16 rows. The 0 for rows per pass has no effect here, as
// only pim_RenderEpson reads that field.
const PIM_PRINTER_DRIVER pim_POSTSCRIPT_DRIVER{59, 59, 1, 0, pim_Bytes(kPostScriptBegin),
                                               pim_Bytes(kPostScriptEnd), pim_RenderPostScript};
// 31 dots per cm give scale 1, so a band is eight rows high and fits one pass of the head. A scale
// of 2 would make bands of 16 rows, of which pim_RenderEpson prints only the first eight.
const PIM_PRINTER_DRIVER pim_EPSON_DRIVER{31, 31, 1, 8, pim_Bytes(kEpsonBegin), pim_Bytes(kEpsonEnd),
                                          pim_RenderEpson};
// Has the same resolution as the PostScript driver, hence the same band geometry; only the
// commands around the raster differ.
const PIM_PRINTER_DRIVER pim_PCL_DRIVER{59, 59, 1, 0, pim_Bytes(kPclBegin), pim_Bytes(kPclEnd),
                                        pim_RenderPcl};
