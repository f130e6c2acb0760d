// ios_name.cpp - the check of a whole 8.3 file name given from outside.
#include <cctype>
#include <cstring>

#include "ios_fs.h"

// Accepts one to eight characters, optionally followed by a dot and one to three more, all
// letters, digits or listed marks; pName must not be null.
bool IOS_IsPlainFileName(const char* pName) {
  const char* pDot = std::strchr(pName, '.');
  const std::size_t length = std::strlen(pName);
  const std::size_t body = pDot != nullptr ? static_cast<std::size_t>(pDot - pName) : length;
  const std::size_t ext = pDot != nullptr ? length - body - 1 : 0;
  if (body < 1 || body > 8 || (pDot != nullptr && (ext < 1 || ext > 3))) {
    return false;
  }
  // Only the first dot is skipped: "A.B.C" passes the length test (extension "B.C", three
  // characters) and fails here.
  for (const char* p = pName; *p != '\0'; ++p) {
    const auto ch = static_cast<unsigned char>(*p);
    if (p == pDot) {
      continue;
    }
    if (!(std::isalnum(ch) || std::strchr("_-$~!#%&'(){}^@`", ch) != nullptr)) {
      return false;
    }
  }
  return true;
}
