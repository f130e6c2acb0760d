// itt_token.cpp - the two tokenizers that cut command lines in place.
#include <cctype>
#include <cstring>

#include "itt_local.h"
#include "lib_unit.h"

namespace {

// Where the next call with a null text goes on (null: at the end).
char* sTokenNext = nullptr;
char* sWordNext = nullptr;

bool itt_IsDelimiter(char ch, const char* pDelimiters) {
  return ch != '\0' && std::strchr(pDelimiters, ch) != nullptr;
}

// The byte an escape gives; `rpText` points behind the backslash and is
// moved behind the escape.
char itt_Escape(char*& rpText) {
  const char ch = *rpText++;
  switch (ch) {
    case '0':
      return '\0';
    case 'a':
      return '\a';
    case 'b':
      return '\b';
    case 'f':
      return '\f';
    case 'n':
      return '\n';
    case 'r':
      return '\r';
    case 't':
      return '\t';
    case 'v':
      return '\v';
    case 'x':
    case 'X': {
      std::int32_t error = 0;
      const std::uint8_t value = LIB_HexStrToUInt8(rpText, &error);
      while (std::isxdigit(static_cast<unsigned char>(*rpText)) != 0) {
        ++rpText;
      }
      return static_cast<char>(value);
    }
    default:
      return ch;
  }
}

// The start of the next token: behind the delimiters from `pText`, or from
// the saved position when it is null. Null at the end of the text, which
// also clears the saved position.
char* itt_SkipToToken(char* pText, char*& rpNext, const char* pDelimiters) {
  char* pRead = pText != nullptr ? pText : rpNext;
  if (pRead == nullptr) {
    return nullptr;
  }
  while (itt_IsDelimiter(*pRead, pDelimiters)) {
    ++pRead;
  }
  if (*pRead == '\0') {
    rpNext = nullptr;
    return nullptr;
  }
  return pRead;
}

}  // namespace

char* ITT_GetToken(char* pText, const char* pDelimiters) {
  char* pRead = itt_SkipToToken(pText, sTokenNext, pDelimiters);
  if (pRead == nullptr) {
    return nullptr;
  }
  char* pToken = pRead;
  char* pWrite = pRead;
  bool quoted = false;
  bool escapePending = false;
  char* pCursor = pRead;
  while (*pCursor != '\0') {
    const char ch = *pCursor;
    if (!quoted && itt_IsDelimiter(ch, pDelimiters)) {
      break;
    }
    if (ch == '"') {
      quoted = !quoted;
      ++pCursor;
    } else if (quoted && ch == '\\') {
      ++pCursor;
      if (*pCursor == '\0') {
        escapePending = true;
        break;
      }
      // The escape's text is at least as long as the byte it gives, so the
      // write position never passes the read position.
      *pWrite++ = itt_Escape(pCursor);
    } else {
      *pWrite++ = ch;
      ++pCursor;
    }
  }
  if (*pCursor != '\0') {
    *pCursor = '\0';
    sTokenNext = pCursor + 1;  // behind the delimiter
  } else {
    sTokenNext = nullptr;
  }
  *pWrite = '\0';
  if (quoted) {
    ITT_OutputText("!Warning: string not closed");
  }
  if (escapePending) {
    ITT_OutputText("!Warning: escape still active");
  }
  return pToken;
}

char* ITT_GetWord(char* pText, const char* pDelimiters) {
  char* pRead = itt_SkipToToken(pText, sWordNext, pDelimiters);
  if (pRead == nullptr) {
    return nullptr;
  }
  char* pWord = pRead;
  while (*pRead != '\0' && !itt_IsDelimiter(*pRead, pDelimiters)) {
    ++pRead;
  }
  if (*pRead != '\0') {
    *pRead = '\0';
    sWordNext = pRead + 1;
  } else {
    sWordNext = nullptr;
  }
  return pWord;
}
