// ios_fs_names.cpp - 8.3 file names and the byte fields of a block.
#include <cstring>
#include <string_view>

#include "ios_fs_local.h"

namespace {

// Room for eight characters, a dot and three more; the parser neither stores nor checks what comes
// after the twelfth character.
constexpr std::size_t kNameCharsRead = 12;

char ios_ToUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Characters an 8.3 name cannot hold: separators, the drive colon, blanks,
// control characters and the DOS wildcard and reserved characters.
bool ios_IsNameChar(char c) {
  // Where char is signed, bytes from 0x80 up would be negative and fail the next test as control
  // characters.
  const auto u = static_cast<unsigned char>(c);
  if (u <= 0x20 || u == 0x7F) return false;
  return std::string_view("\"*+,/:;<=>?[\\]|").find(c) == std::string_view::npos;
}

}  // namespace

std::uint16_t ios_Get16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t ios_Get32(const std::uint8_t* p) {
  // Widening before the shift matters: a top byte of 0x80 or more shifted by 24 would not fit a
  // signed int.
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

void ios_Put16(std::uint8_t* p, std::uint16_t value) {
  p[0] = static_cast<std::uint8_t>(value);
  p[1] = static_cast<std::uint8_t>(value >> 8);
}

void ios_Put32(std::uint8_t* p, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

bool ios_ParseFileName(const char* pFileName, ios_FileName* pName) {
  // Unused positions must stay blank, since names are compared over all eleven characters. The
  // result is overwritten even when the name is refused.
  pName->chars.fill(' ');
  std::size_t nameChars = 0;
  std::size_t extensionChars = 0;
  bool inExtension = false;
  for (std::size_t i = 0; i < kNameCharsRead && pFileName[i] != '\0'; ++i) {
    const char c = pFileName[i];
    if (c == '.') {
      inExtension = true;  // the first dot starts the extension, further dots are skipped
      continue;
    }
    if (!ios_IsNameChar(c)) return false;
    // A ninth character without a dot starts the extension: "ABCDEFGHIJ" becomes "ABCDEFGH.IJ".
    if (!inExtension && nameChars == ios_NAME_CHARS) inExtension = true;
    if (!inExtension) {
      // Surplus extension characters are checked above but dropped here, so "a.text" gives
      // "A.TEX".
      pName->chars[nameChars++] = ios_ToUpper(c);
    } else if (extensionChars < ios_EXTENSION_CHARS) {
      pName->chars[ios_NAME_CHARS + extensionChars++] = ios_ToUpper(c);
    }
  }
  // ".TXT" has no name part and is refused.
  return nameChars > 0;
}

// The buffer needs up to 13 bytes: 8 + dot + 3 + terminator.
void ios_FormatFileName(const ios_FileName& name, char* pBuffer) {
  char* p = pBuffer;
  for (std::size_t i = 0; i < ios_NAME_CHARS; ++i) {
    if (name.chars[i] != ' ') *p++ = name.chars[i];
  }
  char* const pDot = p;
  *p++ = '.';
  for (std::size_t i = ios_NAME_CHARS; i < name.chars.size(); ++i) {
    if (name.chars[i] != ' ') *p++ = name.chars[i];
  }
  if (p == pDot + 1) p = pDot;  // no extension, no dot
  *p = '\0';
}

bool ios_IsHostFileName(const char* pFileName) {
  const std::string_view name(pFileName);
  if (name.empty() || name == "." || name == "..") return false;
  // Checks the whole string, because the parser would miss a separator after its twelfth
  // character.
  for (const char c : name) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '/' || c == '\\' || u < 0x20 || u == 0x7F) return false;
  }
  ios_FileName parsed{};
  return ios_ParseFileName(pFileName, &parsed);
}
