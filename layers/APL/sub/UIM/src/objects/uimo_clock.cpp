// uimo_clock.cpp - the typed value text of the time and date boxes
// (uimo_clock_local.h).
#include "gdi.h"
#include "gdr.h"
#include "idb.h"
#include "ios_kbd.h"
#include "uim_entry.h"
#include "uimo_clock_local.h"
#include "wim.h"

namespace {
constexpr std::uint8_t kTextColor = 53;
constexpr std::uint8_t kFieldColor = 54;
constexpr std::int16_t kCellWidth = 6;
constexpr std::int16_t kFirstCellX = 4;

bool IsDigit(std::uint8_t key) { return key >= KEY_0 && key <= KEY_9; }

void Put(std::span<char> buf, std::size_t i, char c) {
  IDB_ASSERT_MSG(i < buf.size(), "i < BUF_SIZE");
  buf[i] = c;
}
}  // namespace

// The cursor indexes `positions`, not the text: with positions {0, 1, 3, 4}, cursor 2 writes
// buf[3] and the separator at 2 is never touched.
uimo_CLOCK_STEP uimo_ClockCursorKey(std::span<char> buf, std::span<const std::uint8_t> positions,
                                    std::size_t* pCursor, std::uint8_t key) {
  const std::size_t cursor = *pCursor;
  IDB_ASSERT(cursor < positions.size());
  if (key == KEY_ENTER) return uimo_CLOCK_STEP::Accepted;
  if (key == KEY_BACK) {
    Put(buf, positions[cursor], UIMO_CLOCK_PLACEHOLDER);
    // At the first position the cursor stays at 0, but the step still counts as moved because the
    // text changed.
    if (cursor > 0) *pCursor = cursor - 1;
    return uimo_CLOCK_STEP::Moved;
  }
  if (!IsDigit(key)) return uimo_CLOCK_STEP::Stay;
  // The key code is stored as the character itself, which relies on KEY_0 to KEY_9 being the codes
  // of '0' to '9'.
  Put(buf, positions[cursor], static_cast<char>(key));
  if (cursor + 1 == positions.size()) return uimo_CLOCK_STEP::Accepted;
  *pCursor = cursor + 1;
  return uimo_CLOCK_STEP::Moved;
}

// `cursor` is a local copy, so the new position reaches the caller only through the returned
// state: with firstCursor 3 and cursor 1, a digit that is not the last gives 3 + 2 = 5.
std::uint8_t uimo_ClockType(std::span<char> buf, std::span<const std::uint8_t> positions,
                            std::size_t cursor, std::uint8_t key, std::uint8_t state,
                            std::uint8_t firstCursor, std::uint8_t done, ISM_TIMER_HANDLE hTimer) {
  switch (uimo_ClockCursorKey(buf, positions, &cursor, key)) {
    case uimo_CLOCK_STEP::Accepted:
      UIM_KeepEntryObject();
      ISM_StartTimer(hTimer);
      return done;
    case uimo_CLOCK_STEP::Moved:
      return static_cast<std::uint8_t>(firstCursor + cursor);
    case uimo_CLOCK_STEP::Stay:
      break;
  }
  return state;
}

// The text must end in a non-digit such as the terminator. A separator or the placeholder also
// stops the loop, so "07:30" gives 7.
unsigned uimo_ClockNumberAt(const char* p) {
  unsigned value = 0;
  for (; *p >= '0' && *p <= '9'; ++p) value = value * 10 + static_cast<unsigned>(*p - '0');
  return value;
}

// Bit i of `highlight` belongs to text[i], so `length` must not exceed 32, the width of the mask.
void uimo_ClockPaintValue(const char* text, std::size_t length, std::uint32_t highlight) {
  const std::int16_t height = WIM_GetActiveWindowHeight();
  UIM_PaintEntryField(nullptr);
  GDR_SetAreaClear(0);
  GDR_SetJustification(GDR_VJUSTIFICATION_CENTERED, GDR_HJUSTIFICATION_LEFT);
  for (std::size_t i = 0; i < length; ++i) {
    // Character 2 gets x 16 to 21: 6 * 2 + 4, then five more pixels.
    const auto x1 = static_cast<std::int16_t>(kCellWidth * static_cast<std::int16_t>(i) + kFirstCellX);
    const auto x2 = static_cast<std::int16_t>(x1 + kCellWidth - 1);
    const auto y2 = static_cast<std::int16_t>(height - 3);
    const bool inverted = ((highlight >> i) & 1u) != 0;
    if (inverted) {
      GDR_SetPenColor(kTextColor);
      GDI_DrawFilledRectangle(x1, 1, x2, y2);
    }
    GDR_SetTextColor(inverted ? kFieldColor : kTextColor);
    GDR_SetBackgroundColor(inverted ? kTextColor : kFieldColor);
    // Drawing one character at a time keeps the columns fixed whatever the glyph widths.
    const char cell[2] = {text[i], '\0'};
    GDI_DrawTextInArea(x1, 1, x2, y2, cell);
  }
}
