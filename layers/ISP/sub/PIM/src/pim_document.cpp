// pim_document.cpp - print documents: layout records in a 1400-byte buffer.
//
// A record's reference fields hold handles into the document's own table
// (font, string copy, plane), so that the record keeps 32-bit fields.
#include <cstddef>
#include <cstring>

#include "pim_local.h"
#include "sin.h"

namespace {

// More references than records with two fields can fill a buffer with.
constexpr std::size_t kMaxReferences = PIM_LAYOUT_BUFFER_SIZE / pim_TEXT_RECORD_SIZE * 2;

// An entry holds one of the three: a font by value, a string copy owned by the document, or a
// plane that still belongs to the caller.
struct pim_Reference {
  TXT_FONT font;
  char* pString;              // scratch copy, freed when printed
  const std::uint8_t* pPlane;
};

// A document's handle is its index in the array plus 1. The references only grow while the
// document lives, so handles written into records stay valid.
struct pim_LayoutTable {
  std::uint8_t used;
  pim_Document document;
  std::array<pim_Reference, kMaxReferences> references;
  std::uint32_t referenceCount;
};

std::array<pim_LayoutTable, PIM_MAX_DOCUMENTS> pim_layoutTables{};

// The range is checked before the array is indexed, and the used flag after it, so a handle of a
// destroyed document fails the assertion until its slot is taken again.
pim_LayoutTable& pim_Table(std::uint8_t hDocument) {
  IDB_ASSERT(hDocument >= 1 && hDocument <= PIM_MAX_DOCUMENTS);
  IDB_ASSERT_MSG(pim_layoutTables[hDocument - 1].used, "pim_layoutTables[hDocument - 1].used");
  return pim_layoutTables[hDocument - 1];
}

// Handles start at 1, so a zero field in a record fails the assertion instead of naming the first
// entry.
pim_Reference& pim_Reference_(std::uint8_t hDocument, std::uint32_t handle) {
  pim_LayoutTable& table = pim_Table(hDocument);
  IDB_ASSERT(handle >= 1 && handle <= table.referenceCount);
  return table.references[handle - 1];
}

// The count after the increment is the handle: the first entry goes to index 0 and returns 1.
std::uint32_t pim_AddReference(pim_LayoutTable& table, const pim_Reference& reference) {
  IDB_ASSERT(table.referenceCount < table.references.size());
  table.references[table.referenceCount] = reference;
  return ++table.referenceCount;
}

// The end of the document's records, or null when `size` bytes and the end
// marker behind them do not fit.
std::uint8_t* pim_FindEnd(pim_LayoutTable& table, std::uint8_t size) {
  std::uint16_t at = 0;
  std::uint8_t* pBuffer = table.document.pInstructions;
  while (pim_Read8(pBuffer + at + pim_REC_END) == 0) at += pim_Read8(pBuffer + at + pim_REC_SIZE);
  // The extra byte is for the end marker. With 1370 bytes used, a record of 29 just fits (1400),
  // while one of 30 is refused (1401).
  if (at + size + 1u > PIM_LAYOUT_BUFFER_SIZE) {
    IDB_TRACE_LINE(pim_TRACE_CODE, "layout record refused: document full");
    return nullptr;
  }
  return pBuffer + at;
}

// Writes the fields common to all kinds. The new record's cleared end byte replaces the old
// marker, and a new marker goes behind the record, so `size` must already have passed pim_FindEnd.
// The caller fills in the fields of its kind afterwards.
void pim_WriteHead(std::uint8_t* pRecord, std::uint8_t kind, std::uint16_t rowsLeft,
                   std::uint8_t size, std::uint16_t x, std::uint16_t y) {
  pim_Write8(pRecord + pim_REC_END, 0);
  pim_Write8(pRecord + pim_REC_DONE, 0);
  pim_Write32(pRecord + pim_REC_KIND, kind);
  pim_Write16(pRecord + pim_REC_ROWS_LEFT, rowsLeft);
  pim_Write8(pRecord + pim_REC_SIZE, size);
  pim_Write16(pRecord + pim_REC_X, x);
  pim_Write16(pRecord + pim_REC_Y, y);
  // pim_FindEnd and pim_RenderBand both walk until they meet this byte.
  pim_Write8(pRecord + size + pim_REC_END, 1);
}

// The caller may change or release its string once this returns. The copy belongs to the reference
// entry, until pim_FreeString or PIM_DestroyDocument gives it back.
char* pim_CopyString(const char* pString) {
  const std::size_t length = std::strlen(pString);
  // The allocation size is 16 bits wide and includes the terminator, so 65534 characters are the
  // longest string accepted.
  IDB_ASSERT(length < UINT16_MAX);
  auto* pCopy = static_cast<char*>(SIN_AllocScratchMemory(static_cast<std::uint16_t>(length + 1), 1));
  std::memcpy(pCopy, pString, length + 1);
  return pCopy;
}

// Shared by both text calls. Room is checked before anything is written, referenced or allocated,
// so a refused record leaves the document as it was.
STATUS pim_AppendText(std::uint8_t hDocument, std::uint8_t kind, std::uint16_t x, std::uint16_t y,
                      std::uint16_t xOffset, std::uint16_t yOffset, const TXT_FONT* pFont,
                      const char* pString) {
  pim_LayoutTable& table = pim_Table(hDocument);
  IDB_ASSERT(pString != NULL);
  IDB_ASSERT(pFont != nullptr);
  const std::uint8_t size = kind == pim_KIND_TEXT ? pim_TEXT_RECORD_SIZE : pim_POS_RECORD_SIZE;
  std::uint8_t* pRecord = pim_FindEnd(table, size);
  if (pRecord == nullptr) return PIM_DOCUMENT_FULL;
  const std::uint16_t height = pim_TextHeight(pFont, pString);
  // Rows are numbered from 0 at the bottom and printed from the top, so a height of 16 starts at
  // row 15. Height 0 is kept at 0, as subtracting 1 would wrap to 65535.
  pim_WriteHead(pRecord, kind, static_cast<std::uint16_t>(height == 0 ? 0 : height - 1), size, x, y);
  // The font descriptor is copied, so the caller's TXT_FONT object need not outlive the call.
  const std::uint32_t font = pim_AddReference(table, {*pFont, nullptr, nullptr});
  const std::uint32_t text = pim_AddReference(table, {{}, pim_CopyString(pString), nullptr});
  if (kind == pim_KIND_TEXT) {
    pim_Write32(pRecord + pim_REC_TEXT_FONT, font);
    pim_Write32(pRecord + pim_REC_TEXT_STRING, text);
  } else {
    pim_Write16(pRecord + pim_REC_X_OFFSET, xOffset);
    pim_Write16(pRecord + pim_REC_Y_OFFSET, yOffset);
    pim_Write32(pRecord + pim_REC_POS_FONT, font);
    pim_Write32(pRecord + pim_REC_POS_STRING, text);
  }
  return OK;
}

}  // namespace

std::uint8_t pim_Read8(const std::uint8_t* p) { return p[0]; }
// Low byte first, so 0x34 0x12 reads as 0x1234. Going byte by byte lets a field lie at any address
// in the packed buffer.
std::uint16_t pim_Read16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
std::uint32_t pim_Read32(const std::uint8_t* p) {
  // The bytes are widened before the shift; as a plain int, a top byte of 0x80 or more would be
  // shifted into the sign bit.
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
void pim_Write8(std::uint8_t* p, std::uint8_t value) { p[0] = value; }
void pim_Write16(std::uint8_t* p, std::uint16_t value) {
  p[0] = static_cast<std::uint8_t>(value);
  p[1] = static_cast<std::uint8_t>(value >> 8);
}
void pim_Write32(std::uint8_t* p, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// For a TXT_KOJAC_FONT the first character's height counts for the whole string; an empty or
// cut-off string falls back to the font's height. pim_AppendText takes the starting row from this
// value and pim_RenderBand the overlap with the band, so both must get the same result.
std::uint16_t pim_TextHeight(const TXT_FONT* pFont, const char* pString) {
  if (TXT_GetFontType(pFont) == TXT_KOJAC_FONT) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(pString);
    if (p[0] == 0 || p[1] == 0) return TXT_GetFontHeight(pFont);
    return TXT_GetCharHeight(static_cast<std::uint16_t>((p[0] - 1) * 256 + p[1]), pFont);
  }
  return TXT_GetFontHeight(pFont);
}

// Forgets all documents without freeing their buffers or string copies, so it belongs before the
// first PIM_CreateDocument.
void pim_InitDocuments() { pim_layoutTables = {}; }

const pim_Document& pim_GetDocument(std::uint8_t hDocument) { return pim_Table(hDocument).document; }

const TXT_FONT& pim_ResolveFont(std::uint8_t hDocument, std::uint32_t handle) {
  return pim_Reference_(hDocument, handle).font;
}

const char* pim_ResolveString(std::uint8_t hDocument, std::uint32_t handle) {
  return pim_Reference_(hDocument, handle).pString;
}

const std::uint8_t* pim_ResolvePlane(std::uint8_t hDocument, std::uint32_t handle) {
  return pim_Reference_(hDocument, handle).pPlane;
}

// Clearing the pointer keeps PIM_DestroyDocument from freeing the same copy again. A second call
// for the same handle does nothing.
void pim_FreeString(std::uint8_t hDocument, std::uint32_t handle) {
  pim_Reference& reference = pim_Reference_(hDocument, handle);
  if (reference.pString == nullptr) return;
  SIN_FreeScratchMemory(reference.pString);
  reference.pString = nullptr;
}

// Takes the first free slot and returns 0 when both are in use. A new document has A4 portrait
// size and one copy.
std::uint8_t PIM_CreateDocument() {
  for (std::uint8_t i = 0; i < PIM_MAX_DOCUMENTS; ++i) {
    pim_LayoutTable& table = pim_layoutTables[i];
    if (table.used) continue;
    table = {};
    table.used = 1;
    table.document.copies = 1;
    table.document.paperSizeX = pim_A4_PORTRAIT_X;
    table.document.paperSizeY = pim_A4_PORTRAIT_Y;
    table.document.pInstructions =
        static_cast<std::uint8_t*>(SIN_AllocScratchMemory(PIM_LAYOUT_BUFFER_SIZE, 1));
    // An empty document is just an end marker. It must be there before the first append, because
    // pim_FindEnd searches for it.
    pim_Write8(table.document.pInstructions + pim_REC_END, 1);
    return static_cast<std::uint8_t>(i + 1);
  }
  return 0;
}

// String copies of records never printed go back to the scratch pool too.
void PIM_DestroyDocument(std::uint8_t hDocument) {
  pim_LayoutTable& table = pim_Table(hDocument);
  for (std::uint32_t i = 0; i < table.referenceCount; ++i) {
    if (table.references[i].pString != nullptr) SIN_FreeScratchMemory(table.references[i].pString);
  }
  SIN_FreeScratchMemory(table.document.pInstructions);
  // Clears the used flag as well, which frees the slot for the next PIM_CreateDocument.
  table = {};
}

STATUS PIM_PrintString(std::uint8_t hDocument, std::uint16_t x, std::uint16_t y,
                       const TXT_FONT* pFont, const char* pString) {
  return pim_AppendText(hDocument, pim_KIND_TEXT, x, y, 0, 0, pFont, pString);
}

// x and y are tenths of a centimetre, while the offsets are layout pixels multiplied by the
// driver's scale. An x offset of 8 moves the text 16 dots at scale 2.
STATUS PIM_PrintStringAtCharPos(std::uint8_t hDocument, std::uint16_t x, std::uint16_t y,
                                std::uint16_t xOffset, std::uint16_t yOffset,
                                const TXT_FONT* pFont, const char* pString) {
  return pim_AppendText(hDocument, pim_KIND_TEXT_AT_CHAR_POS, x, y, xOffset, yOffset, pFont, pString);
}

// Uses two references, one per plane. Either plane may be null, as pim_DrawPlaneRows then draws
// nothing for it.
STATUS PIM_PrintScreen(std::uint8_t hDocument, std::uint16_t x, std::uint16_t y,
                       const std::uint8_t* pBlack, const std::uint8_t* pGrey) {
  pim_LayoutTable& table = pim_Table(hDocument);
  std::uint8_t* pRecord = pim_FindEnd(table, pim_SCREEN_RECORD_SIZE);
  if (pRecord == nullptr) return PIM_DOCUMENT_FULL;
  pim_WriteHead(pRecord, pim_KIND_SCREEN, pim_SCREEN_HEIGHT - 1, pim_SCREEN_RECORD_SIZE, x, y);
  pim_Write32(pRecord + pim_REC_BLACK, pim_AddReference(table, {{}, nullptr, pBlack}));
  pim_Write32(pRecord + pim_REC_GREY, pim_AddReference(table, {{}, nullptr, pGrey}));
  return OK;
}

// Sizes are whole centimetres with A4 portrait as the upper limit. pim_SetupFirstBand reads them,
// so a change after that call does not alter the bands of the running page.
void PIM_SetupPaperSize(std::uint8_t hDocument, std::uint8_t paperSizeX, std::uint8_t paperSizeY) {
  pim_LayoutTable& table = pim_Table(hDocument);
  IDB_ASSERT_MSG(paperSizeX <= pim_A4_PORTRAIT_X, "paperSizeX <= pim_A4_PORTRAIT_X");
  IDB_ASSERT_MSG(paperSizeY <= pim_A4_PORTRAIT_Y, "paperSizeY <= pim_A4_PORTRAIT_Y");
  table.document.paperSizeX = paperSizeX;
  table.document.paperSizeY = paperSizeY;
}
