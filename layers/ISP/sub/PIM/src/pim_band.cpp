// pim_band.cpp - renders a document's records into the raster band.
//
// Page rows count upwards from the bottom of the paper; bands are taken
// from the top of the page down, and band row 0 is the band's highest page
// row. A record's row r lies at its base row + r x scaleY.
#include <algorithm>

#include "pim_local.h"

namespace {

// Black sets each dot of a pixel's block that lies inside the band. Grey sets the dots of a sparse
// grid, so both colours share one bit per dot.
constexpr std::int32_t kColourBlack = 0;
constexpr std::int32_t kColourGrey = 1;

// The job the pixel routine draws into (the font code's callback has no
// context of its own).
PIM_PRINT_JOB* spDrawJob = nullptr;
// Text is drawn in this colour too, so pim_RenderScreen has to put it back to black after the grey
// plane.
std::int32_t sDrawColour = kColourBlack;

// Polled before each character, before each group of screen rows and at the end of a band, so a
// stop or abort takes effect without waiting for the whole page.
bool pim_Interrupted(const PIM_PRINT_JOB& job) {
  return job.state == pim_STATE_STOP || job.state == pim_STATE_ABORT;
}

// Sets the dot block of record pixel (x, y); dots outside the band or the
// paper are clipped.
void pim_DrawPixel(std::int32_t x, std::int32_t y, std::int32_t colour) {
  PIM_JOB_DESCRIPTOR& job = *spDrawJob->pJobDescriptor;
  PIM_PRINT_BAND& band = job.printBand;
  // A grey step of 1 gives a grid of 2: a dot is set where both its column and its page row are
  // even, one dot in four.
  const std::int32_t step = spDrawJob->pDriver->greyStep + 1;
  const std::int32_t column0 = job.xPos + x * band.scaleX;
  const std::int32_t row0 = job.yPos + y * band.scaleY;
  const std::int32_t bandTop = band.yPos + band.height;
  for (std::int32_t dy = 0; dy < band.scaleY; ++dy) {
    const std::int32_t pageRow = row0 + dy;
    if (pageRow < band.yPos || pageRow >= bandTop) continue;
    // Page rows grow upwards and buffer rows downwards. With yPos 32 and height 16 the band's top
    // is 48, so page row 47 goes to band row 0 and page row 32 to band row 15.
    const std::int32_t bandRow = bandTop - 1 - pageRow;
    for (std::int32_t dx = 0; dx < band.scaleX; ++dx) {
      const std::int32_t column = column0 + dx;
      if (column >= band.width * 8) continue;
      // The grid is tested on page coordinates, not band rows, so the grey pattern runs on
      // unbroken from one band to the next.
      if (colour == kColourGrey && (column % step != 0 || pageRow % step != 0)) continue;
      const std::int32_t index = column / 8 + bandRow * band.width;
      if (index >= pim_BAND_BUFFER_SIZE) continue;
      // The leftmost dot is the high bit: column 10 is byte 1, mask 0x20. Dots are only ORed in,
      // which is why the buffer must be cleared before a new band.
      band.buffer[static_cast<std::size_t>(index)] |= static_cast<std::uint8_t>(0x80u >> (column % 8));
    }
  }
}

// The colour handed over by the font code is ignored; sDrawColour decides.
void pim_DrawFontPixel(std::int32_t x, std::int32_t y, std::int32_t) { pim_DrawPixel(x, y, sDrawColour); }

struct pim_TextRef {
  std::uint32_t font;
  std::uint32_t string;
};

// The two text kinds keep their font and string handles at different offsets, so the kind must be
// known before either is read. The results are handles for pim_ResolveFont and pim_ResolveString,
// not pointers.
pim_TextRef pim_TextRefs(const std::uint8_t* pRecord, std::uint32_t kind) {
  if (kind == pim_KIND_TEXT) return {pim_Read32(pRecord + pim_REC_TEXT_FONT), pim_Read32(pRecord + pim_REC_TEXT_STRING)};
  return {pim_Read32(pRecord + pim_REC_POS_FONT), pim_Read32(pRecord + pim_REC_POS_STRING)};
}

// Draws row `row` of the string at the record's position; false when a stop
// or abort arrived.
bool pim_DrawTextRow(PIM_PRINT_JOB& job, const TXT_FONT& font, const char* pString, std::int32_t x0,
                     std::uint16_t row) {
  PIM_JOB_DESCRIPTOR& desc = *job.pJobDescriptor;
  // xPos serves as the pen: it starts at the record's left edge for each row and moves on by the
  // scaled width of each character.
  desc.xPos = static_cast<std::uint16_t>(x0);
  const bool twoByte = TXT_GetFontType(&font) == TXT_KOJAC_FONT;
  const auto* p = reinterpret_cast<const std::uint8_t*>(pString);
  while (p[0] != 0) {
    if (pim_Interrupted(job)) return false;
    std::uint16_t character = p[0];
    if (twoByte) {
      // A lead byte without its second byte ends the string here; stepping on by two would pass
      // the terminator.
      if (p[1] == 0) break;
      // The lead byte counts from 1, so that it cannot be mistaken for the terminator: bytes 2 and
      // 5 give character 1 * 256 + 5 = 261.
      character = static_cast<std::uint16_t>((p[0] - 1) * 256 + p[1]);
      p += 2;
    } else {
      p += 1;
    }
    const std::uint8_t width = TXT_GetCharWidth(character, &font);
    // Only one font row is asked for, by giving the same row as lower and upper limit. A width of
    // 0 would make the right limit -1, hence the test.
    if (width > 0) TXT_RenderCharacter(character, &font, 0, row, width - 1, row, pim_DrawFontPixel);
    desc.xPos = static_cast<std::uint16_t>(desc.xPos + width * desc.printBand.scaleX);
  }
  return true;
}

// Draws rows from the record's saved row downwards until the next one belongs to a lower band. The
// saved row makes the next band carry on where this one ended. Rows above the paper are clipped
// dot by dot but still counted down.
bool pim_RenderText(PIM_PRINT_JOB& job, std::uint8_t* pRecord, std::uint32_t kind, std::int32_t base,
                    std::int32_t x0) {
  PIM_JOB_DESCRIPTOR& desc = *job.pJobDescriptor;
  const pim_TextRef refs = pim_TextRefs(pRecord, kind);
  const TXT_FONT& font = pim_ResolveFont(job.hDocument, refs.font);
  const char* pString = pim_ResolveString(job.hDocument, refs.string);
  const std::int32_t sY = desc.printBand.scaleY;
  for (;;) {
    const std::uint16_t row = pim_Read16(pRecord + pim_REC_ROWS_LEFT);
    IDB_TRACE_LINE(pim_TRACE_CODE, "Text: line %d", row);
    desc.yPos = static_cast<std::uint16_t>(base);
    if (!pim_DrawTextRow(job, font, pString, x0, row)) return false;
    // Page row at which the next text row starts. With base 100, scale 2 and row 14 it is 126: a
    // band starting at 128 stops here with 13 saved, and the band below goes on from there.
    const std::int32_t due = base + row * sY - sY;
    if (row == 0) {
      // The done mark must go with the freeing of the string: pim_RenderBand skips done records
      // before it measures their text.
      pim_Write8(pRecord + pim_REC_DONE, 1);
      pim_FreeString(job.hDocument, refs.string);
      return true;
    }
    pim_Write16(pRecord + pim_REC_ROWS_LEFT, static_cast<std::uint16_t>(row - 1));
    if (due < desc.printBand.yPos) return true;
  }
}

// Planes are stored column by column, with row 0 in the high bit of a column's first byte: row 10
// is byte 1, mask 0x20. A null plane draws nothing.
void pim_DrawPlaneRows(const std::uint8_t* pPlane, std::int32_t lowest, std::int32_t highest) {
  if (pPlane == nullptr) return;
  for (std::int32_t column = 0; column < pim_SCREEN_WIDTH; ++column) {
    const std::uint8_t* pColumn = pPlane + column * pim_PLANE_BYTES_PER_COLUMN;
    for (std::int32_t row = lowest; row <= highest; ++row) {
      if (pColumn[row / 8] & (0x80u >> (row % 8))) pim_DrawPixel(column, row, sDrawColour);
    }
  }
}

bool pim_RenderScreen(PIM_PRINT_JOB& job, std::uint8_t* pRecord, std::int32_t base, std::int32_t x0) {
  if (pim_Interrupted(job)) return false;
  PIM_JOB_DESCRIPTOR& desc = *job.pJobDescriptor;
  const std::int32_t sY = desc.printBand.scaleY;
  const std::int32_t rowsLeft = pim_Read16(pRecord + pim_REC_ROWS_LEFT);
  IDB_TRACE_LINE(pim_TRACE_CODE, "Screen: line %d", rowsLeft);
  // Rows above the band's top lie above the paper (the bands above took
  // the rest): they are dropped, so the group starts at the band's top row
  // and keeps pace with the bands below.
  const std::int32_t bandTop = desc.printBand.yPos + desc.printBand.height;
  // With base 100, scale 2 and a band of rows 128 to 143, the highest row that fits is (143 - 100)
  // / 2 = 21.
  const std::int32_t highest = std::min(rowsLeft, (bandTop - 1 - base) / sY);
  std::int32_t lowest = std::max(highest - 7, 0);
  // If only rows up to 20 are left in that example, 20 - 7 = 13 would start at page row 126, below
  // the band. The group is cut to rows 14 to 20, and 13 is saved for the next band.
  if (base + lowest * sY < desc.printBand.yPos) lowest = (desc.printBand.yPos - base) / sY;
  if (lowest > highest) return true;
  desc.xPos = static_cast<std::uint16_t>(x0);
  desc.yPos = static_cast<std::uint16_t>(base);
  sDrawColour = kColourBlack;
  pim_DrawPlaneRows(pim_ResolvePlane(job.hDocument, pim_Read32(pRecord + pim_REC_BLACK)), lowest, highest);
  sDrawColour = kColourGrey;
  pim_DrawPlaneRows(pim_ResolvePlane(job.hDocument, pim_Read32(pRecord + pim_REC_GREY)), lowest, highest);
  sDrawColour = kColourBlack;
  // Row 0 is the last one; saving lowest - 1 for it would wrap to 65535.
  if (lowest == 0) {
    pim_Write8(pRecord + pim_REC_DONE, 1);
  } else {
    pim_Write16(pRecord + pim_REC_ROWS_LEFT, static_cast<std::uint16_t>(lowest - 1));
  }
  return true;
}

}  // namespace

// Fixes the raster geometry from paper and driver and places the first band at the top of the
// page. The document's paper size must be set by then.
void pim_SetupFirstBand(PIM_PRINT_JOB& job) {
  const pim_Document& document = pim_GetDocument(job.hDocument);
  PIM_JOB_DESCRIPTOR& desc = *job.pJobDescriptor;
  PIM_PRINT_BAND& band = desc.printBand;
  // Whole dots per layout pixel: 59 dots per cm give 2, 31 give 1.
  band.scaleX = static_cast<std::uint8_t>(job.pDriver->dotsPerCmX / 28);
  band.scaleY = static_cast<std::uint8_t>(job.pDriver->dotsPerCmY / 28);
  IDB_ASSERT_MSG(band.scaleX <= pim_MAX_SCALE_VALUE, "pJobDescriptor->printBand.scaleX <= pim_MAX_SCALE_VALUE");
  IDB_ASSERT_MSG(band.scaleY <= pim_MAX_SCALE_VALUE, "pJobDescriptor->printBand.scaleY <= pim_MAX_SCALE_VALUE");
  desc.bandsDone = 0;
  band.width = static_cast<std::uint16_t>(document.paperSizeX * job.pDriver->dotsPerCmX / 8);
  band.height = static_cast<std::uint16_t>(band.scaleY * 8);
  IDB_ASSERT(band.width * band.height <= pim_BAND_BUFFER_SIZE);
  band.buffer.fill(0);
  std::uint32_t totalYpixels = document.paperSizeY * job.pDriver->dotsPerCmY;
  // Rounded up to whole bands so that the bands end exactly at row 0: 20 cm at 59 dots is 1180
  // rows, which becomes 74 bands of 16, or 1184.
  totalYpixels = (totalYpixels + band.height - 1) / band.height * band.height;
  IDB_ASSERT_MSG((totalYpixels % band.height) == 0, "(totalYpixels %% pJobDescriptor->printBand.height) == 0");
  band.yPos = static_cast<std::uint16_t>(totalYpixels - band.height);
  // Counted in units of eight dot rows, not in bands: 1184 rows give 148 for one copy. The
  // PostScript driver multiplies by 8 to get the rows back.
  desc.bandCountTotal = static_cast<std::uint16_t>(totalYpixels / 8 * document.copies);
}

// Moves down one band; false means the band at the bottom of the page was the current one. The
// progress function is called only when the whole percentage rises, and before the band is moved.
bool pim_NextBand(std::uint8_t, PIM_PRINT_JOB& job) {
  PIM_JOB_DESCRIPTOR& desc = *job.pJobDescriptor;
  PIM_PRINT_BAND& band = desc.printBand;
  if (band.yPos == 0) return false;
  ++desc.bandsDone;
  const std::uint32_t newProgress = desc.bandsDone * 100u / desc.bandCountTotal;
  if (newProgress > job.progress) {
    IDB_ASSERT_MSG(newProgress <= UINT8_MAX, "newProgress <= UINT8_MAX");
    job.progress = static_cast<std::uint8_t>(newProgress);
    if (job.progressFunction != nullptr) job.progressFunction(PIM_EVENT_PROGRESS);
  }
  band.buffer.fill(0);
  // The height is limited first, so the subtraction below cannot pass row 0.
  band.height = std::min(band.height, band.yPos);
  band.yPos = static_cast<std::uint16_t>(band.yPos - band.height);
  return true;
}

// Walks the records by their size bytes up to the end marker and draws those that touch the band.
// False means a stop or abort came, so the band may be incomplete.
bool pim_RenderBand(PIM_PRINT_JOB& job) {
  spDrawJob = &job;
  PIM_JOB_DESCRIPTOR& desc = *job.pJobDescriptor;
  const PIM_PRINT_BAND& band = desc.printBand;
  const PIM_PRINTER_DRIVER& driver = *job.pDriver;
  std::uint8_t* pBuffer = pim_GetDocument(job.hDocument).pInstructions;
  bool leading = true;  // records before the first one still to print
  for (std::uint32_t at = desc.currentInstruction; pim_Read8(pBuffer + at + pim_REC_END) == 0;
       at += pim_Read8(pBuffer + at + pim_REC_SIZE)) {
    std::uint8_t* pRecord = pBuffer + at;
    if (pim_Read8(pRecord + pim_REC_DONE)) {
      // Only an unbroken run of done records at the front moves the starting point for later
      // bands. A done record behind an unfinished one is merely skipped.
      if (leading) desc.currentInstruction = at + pim_Read8(pRecord + pim_REC_SIZE);
      continue;
    }
    leading = false;
    const std::uint32_t kind = pim_Read32(pRecord + pim_REC_KIND);
    // Positions are in tenths of a centimetre: y 25 at 59 dots per cm is 1475 / 10 = 147 dots. The
    // character offsets below are in layout pixels and take the scale instead.
    std::int32_t yDots = pim_Read16(pRecord + pim_REC_Y) * driver.dotsPerCmY / 10;
    std::int32_t x0 = pim_Read16(pRecord + pim_REC_X) * driver.dotsPerCmX / 10;
    if (kind == pim_KIND_TEXT_AT_CHAR_POS) {
      yDots += pim_Read16(pRecord + pim_REC_Y_OFFSET) * band.scaleY;
      x0 += pim_Read16(pRecord + pim_REC_X_OFFSET) * band.scaleX;
    }
    // An even base keeps the two dot rows of a pixel at scale 2 inside one band, since bands then
    // start at multiples of 16. Thus 147 becomes 146.
    const std::int32_t base = yDots & ~1;
    std::int32_t height = pim_SCREEN_HEIGHT * band.scaleY;
    if (kind != pim_KIND_SCREEN) {
      const pim_TextRef refs = pim_TextRefs(pRecord, kind);
      height = pim_TextHeight(&pim_ResolveFont(job.hDocument, refs.font),
                              pim_ResolveString(job.hDocument, refs.string)) * band.scaleY;
    }
    // Both ranges are half open, so a record that merely touches the band's edge is left for the
    // neighbouring band.
    if (!(base < band.yPos + band.height && base + height > band.yPos)) continue;
    const bool going = kind == pim_KIND_SCREEN ? pim_RenderScreen(job, pRecord, base, x0)
                                               : pim_RenderText(job, pRecord, kind, base, x0);
    if (!going) return false;
  }
  return !pim_Interrupted(job);
}
