// uim_kojac.cpp - texts of the two-byte fonts: one-byte texts converted to
// pairs, pair texts copied and filled in.
#include <cstdarg>
#include <cstdio>

#include "idb.h"
#include "uim_format.h"
#include "uim_kojac_code.h"

namespace {

// The pairs of "%d" and "%s" in a pair text.
constexpr char kPercent = static_cast<char>(UIM_KojacAsciiGlyph('%'));
constexpr char kD = static_cast<char>(UIM_KojacAsciiGlyph('d'));
constexpr char kS = static_cast<char>(UIM_KojacAsciiGlyph('s'));

// A pair text ends at a first byte 0 (and, so that nothing is read past a
// C string's end, at a second byte 0).
bool uim_IsEnd(const char* p) { return p[0] == 0 || p[1] == 0; }

bool uim_IsPair(const char* p, char second) {
  return p[0] == static_cast<char>(UIM_KOJAC_ASCII_PAGE) && p[1] == second;
}

void uim_CheckRoom(std::size_t at, std::size_t needed, std::size_t capacity) {
  IDB_ASSERT_MSG(at + needed <= capacity && at + needed <= MAX_LENGTH_KOJAC_STRING,
                 "strlen(dst) < MAX_LENGTH_KOJAC_STRING");
}

}  // namespace

std::size_t UIM_AsciiToKojac(char* dst, std::size_t capacity, const char* src) {
  IDB_ASSERT_MSG(dst != NULL, "dst != NULL");
  IDB_ASSERT_MSG(src != NULL, "scr != NULL");
  std::size_t i = 0;
  for (; src[i] != '\0'; ++i) {
    IDB_ASSERT_MSG(i < MAX_LENGTH_ASCII_TO_KOJAC - 1, "i < MAX_LENGTH_ASCII_TO_KOJAC");
    const auto c = static_cast<std::uint8_t>(src[i]);
    IDB_ASSERT_MSG(c >= UIM_KOJAC_FIRST_ASCII, "Character >= 0x20");
    IDB_ASSERT_MSG(c <= UIM_KOJAC_LAST_ASCII, "Character <= 0xFE");
    uim_CheckRoom(2 * i, 2, capacity);
    dst[2 * i] = static_cast<char>(UIM_KOJAC_ASCII_PAGE);
    dst[2 * i + 1] = static_cast<char>(UIM_KojacAsciiGlyph(c));
  }
  return 2 * i;
}

std::size_t UIM_FormatKojacText(char* dst, std::size_t capacity, const char* format, ...) {
  IDB_ASSERT_MSG(dst != NULL, "dst != NULL");
  IDB_ASSERT_MSG(format != NULL, "scr != NULL");
  va_list arguments;
  va_start(arguments, format);
  std::size_t length = 0;
  const char* p = format;
  while (!uim_IsEnd(p)) {
    if (uim_IsPair(p, kPercent)) {
      p += 2;
      char text[MAX_LENGTH_ASCII_TO_KOJAC] = {};
      if (!uim_IsEnd(p) && uim_IsPair(p, kD)) {
        std::snprintf(text, sizeof text, "%d", va_arg(arguments, int));
      } else if (!uim_IsEnd(p) && uim_IsPair(p, kS)) {
        const char* pArgument = va_arg(arguments, const char*);
        IDB_ASSERT(pArgument != NULL);
        std::snprintf(text, sizeof text, "%s", pArgument);
      } else {
        continue;  // the percent pair is dropped, the pair after it copied
      }
      p += 2;
      IDB_ASSERT_MSG(length <= capacity, "strlen(dst) < MAX_LENGTH_KOJAC_STRING");
      length += UIM_AsciiToKojac(dst + length, capacity - length, text);
      continue;
    }
    uim_CheckRoom(length, 2, capacity);
    dst[length++] = p[0];
    dst[length++] = p[1];
    p += 2;
  }
  va_end(arguments);
  uim_CheckRoom(length, 1, capacity);
  dst[length] = '\0';
  return length;
}

std::size_t UIM_CopyKojacText(char* dst, std::size_t capacity, const char* src) {
  IDB_ASSERT_MSG(dst != NULL, "dst != NULL");
  IDB_ASSERT_MSG(src != NULL, "scr != NULL");
  std::size_t i = 0;
  for (; !uim_IsEnd(src + i); i += 2) {
    IDB_ASSERT_MSG(i + 3 <= capacity && i < MAX_LENGTH_KOJAC_STRING, "i < MAX_LENGTH_KOJAC_STRING");
    dst[i] = src[i];
    dst[i + 1] = src[i + 1];
  }
  uim_CheckRoom(i, 1, capacity);
  dst[i] = '\0';
  return i;
}
