// uim_format.cpp - values with an engineering prefix and texts cut to a width.
#include "uim_format.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "apl_util.h"
#include "gdr.h"
#include "idb.h"

namespace {

// Turns numbers into short texts with an engineering prefix and cuts texts to a pixel width.
// UIM_FormatValue and UIM_GetEngineeringFactor share one prefix table and its lookup, so a
// displayed value and the factor reported for it agree. The text functions work in the caller's
// buffer and assert when it cannot hold the result.
struct uim_PREFIX {
  double factor;
  const char* pPrefix;
};

// Looked up from the top; micro is the font's 0xB5.
constexpr std::array<uim_PREFIX, 17> kPrefixes = {{
    {1e24, "Y"},
    {1e21, "Z"},
    {1e18, "E"},
    {1e15, "P"},
    {1e12, "T"},
    {1e9, "G"},
    {1e6, "M"},
    {1e3, "k"},
    {1.0, ""},
    {1e-3, "m"},
    {1e-6, "\xB5"},
    {1e-9, "n"},
    {1e-12, "p"},
    {1e-15, "f"},
    {1e-18, "a"},
    {1e-21, "z"},
    {1e-24, "y"},
}};

// Relies on the table falling from large to small: the first factor not above the magnitude wins,
// so 2500 gets 1e3 and 0.00025 gets 1e-6. Null means the magnitude lies below 1e-24.
const uim_PREFIX* uim_PrefixFor(double magnitude) {
  for (const uim_PREFIX& prefix : kPrefixes) {
    if (prefix.factor <= magnitude) return &prefix;
  }
  return nullptr;
}

// snprintf returns the length of the full text without its terminator, so 8 characters in a buffer
// of 8 already count as cut off.
void uim_CheckWritten(int written, std::size_t capacity) {
  IDB_ASSERT_MSG(written >= 0 && static_cast<std::size_t>(written) < capacity,
                 "value text of %d characters in a buffer of %u", written,
                 static_cast<unsigned>(capacity));
}

}  // namespace

void UIM_FormatValue(char* p, std::size_t capacity, std::uint8_t Precision, double value,
                     const char* pUnit) {
  IDB_ASSERT_MSG(p != NULL, "p != NULL");
  IDB_ASSERT_MSG(Precision <= 10, "Precision <= 10");
  IDB_ASSERT(pUnit != NULL);
  IDB_ASSERT(capacity > 0);
  const double a = std::fabs(value);
  int written = 0;
  if (APL_F64_IsSmaller(a, 1e-300)) {
    written = std::snprintf(p, capacity, "0 %s", pUnit);
  } else if (APL_F64_IsGreater(a, 1e300)) {
    written = std::snprintf(p, capacity, "%cINF %s", value >= 0 ? '+' : '-', pUnit);
  } else {
    const bool exponent =
        APL_F64_IsSmallerOrEqual(a, 1e-24) || APL_F64_IsGreaterOrEqual(a, 1e27);
    // Stays null in the exponent case, so the lines below must test exponent before they use it.
    const uim_PREFIX* pPrefix = exponent ? nullptr : uim_PrefixFor(a);
    IDB_ASSERT(exponent || pPrefix != nullptr);
    const double shown = exponent ? value : value / pPrefix->factor;
    const char* pPrefixText = exponent ? "" : pPrefix->pPrefix;
    // A box sized for a field's usual values also takes its extremes (a
    // sign, an exponent): the text loses digits at its end until it fits.
    for (int digits = std::max<int>(Precision, 1); digits > 0; --digits) {
      // With -1.234567e9, "Hz", Precision 6 and capacity 10, the tries are 12, 11 and 10
      // characters long until "-1.23 GHz" with 9 fits.
      written = std::snprintf(p, capacity, "%.*g %s%s", digits, shown, pPrefixText, pUnit);
      if (written >= 0 && static_cast<std::size_t>(written) < capacity) break;
    }
  }
  uim_CheckWritten(written, capacity);
}

double UIM_GetEngineeringFactor(double value) {
  const double a = std::fabs(value);
  if (a < 1e-300 || a > 1e300 || a <= 1e-24 || a >= 1e27) return 1.0;
  const uim_PREFIX* pPrefix = uim_PrefixFor(a);
  // A NaN passes the range test above, finds no prefix and gets 1.
  return pPrefix != nullptr ? pPrefix->factor : 1.0;
}

void UIM_FitText(char* buf, std::size_t capacity, std::uint32_t MaxNameLength) {
  IDB_ASSERT_MSG(buf != NULL, "buf != NULL");
  IDB_ASSERT(capacity > 0);
  const TXT_FONT* pFont = GDR_GetDefaultFont();
  if (TXT_GetStringWidth(buf, pFont) <= MaxNameLength) return;
  const std::uint32_t dots = TXT_GetStringWidth("...", pFont);
  // Keeps the unsigned subtraction below from wrapping to a huge width.
  IDB_ASSERT_MSG(MaxNameLength > dots, "MaxNameLength > 0");
  const std::uint32_t room = MaxNameLength - dots;
  // Room for the dots and the terminator inside the buffer as well.
  std::size_t length = std::min(std::strlen(buf), capacity >= 4 ? capacity - 4 : 0);
  buf[length] = '\0';
  while (length > 0 && TXT_GetStringWidth(buf, pFont) > room) buf[--length] = '\0';
  IDB_ASSERT(length + 4 <= capacity);
  // The fourth byte is the terminator: with capacity 16 the text keeps at most 12 characters, and
  // the dots and terminator fill bytes 12 to 15.
  std::memcpy(buf + length, "...", 4);
}
