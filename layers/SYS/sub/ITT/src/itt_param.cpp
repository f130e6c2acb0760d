// itt_param.cpp - conversion of a command's arguments.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "itt_local.h"

namespace {

// The keyword tables carry no count: a row with an empty name ends each of them, and
// itt_FindKeyword stops there. A new keyword must go above that row, or it is never found.
constexpr ITT_KEYWORD kBooleanKeywords[] = {{"TRUE", 1}, {"FALSE", 0}, {"", 0}};
// Just these two names convert; the text of any other status is refused with a message. The value
// is stored in 32 bits.
constexpr ITT_KEYWORD kStatusKeywords[] = {{"OK", 0}, {"ERROR", 1}, {"", 0}};
constexpr ITT_KEYWORD kControlKeywords[] = {{"RESET", RESET},
                                            {"STOP", STOP},
                                            {"START", START},
                                            {"DISABLE", DISABLE},
                                            {"ENABLE", ENABLE},
                                            {"SUSPEND", SUSPEND},
                                            {"RESUME", RESUME},
                                            {"INIT", INIT},
                                            {"CLOSE", CLOSE},
                                            {"DEFAULT", DEFAULT},
                                            {"", 0}};
constexpr ITT_KEYWORD kPhaseKeywords[] = {{"INIT", ITT_PHASE_INIT},
                                          {"STARTUP", ITT_PHASE_STARTUP},
                                          {"BACKGROUND", ITT_PHASE_BACKGROUND},
                                          {"CALIBRATE", ITT_PHASE_CALIBRATE},
                                          {"SHUTDOWN", ITT_PHASE_SHUTDOWN},
                                          {"", 0}};

// Rows are tried in order and the first match wins. A null table counts as empty, so an
// enumeration requested without keywords fails like an unknown name. `*pValue` is written on a
// match only.
bool itt_FindKeyword(const ITT_KEYWORD* pKeywords, const char* pText, std::uint32_t* pValue) {
  for (const ITT_KEYWORD* pRow = pKeywords;
       pRow != nullptr && pRow->pName != nullptr && pRow->pName[0] != '\0'; ++pRow) {
    if (itt_SameName(pRow->pName, pText)) {
      *pValue = pRow->value;
      return true;
    }
  }
  return false;
}

// Decimal text: leading blanks, an optional '+' (or '-' where allowed),
// then digits up to the first other character. No digit, a blank after the
// sign, an overflow or a value outside [minimum, maximum] fails.
bool itt_ParseDecimal(const char* pText, bool isSigned, std::int64_t minimum, std::int64_t maximum,
                      std::int64_t* pValue) {
  while (*pText == ' ' || *pText == '\t') {
    ++pText;
  }
  bool negative = false;
  if (*pText == '+' || *pText == '-') {
    negative = *pText == '-';
    // An unsigned type refuses the sign itself, so even "-0" fails.
    if (negative && !isSigned) {
      return false;
    }
    ++pText;
  }
  if (*pText < '0' || *pText > '9') {
    return false;
  }
  std::int64_t magnitude = 0;
  for (; *pText >= '0' && *pText <= '9'; ++pText) {
    magnitude = magnitude * 10 + (*pText - '0');
    // Tested after every digit, so the magnitude is at most 4294967295 before the next
    // multiplication and the 64-bit sum can't overflow. "4294967296" fails here on its last digit.
    if (magnitude > 0xFFFFFFFFll) {
      return false;
    }
  }
  const std::int64_t value = negative ? -magnitude : magnitude;
  // The type's own limits apply after the sign: "300" passes the digit loop but fails for a UINT8,
  // whose maximum is 255.
  if (value < minimum || value > maximum) {
    return false;
  }
  *pValue = value;
  return true;
}

// T must be the type `pOut` really points to, as the pointer arrives untyped. The range passed in
// must fit T, which keeps the cast from changing the value. A failure leaves the output untouched
// and, unlike itt_StoreKeyword, prints nothing.
template <typename T>
int itt_StoreDecimal(const char* pText, bool isSigned, std::int64_t minimum, std::int64_t maximum,
                     void* pOut) {
  std::int64_t value = 0;
  if (!itt_ParseDecimal(pText, isSigned, minimum, maximum, &value)) {
    return 1;
  }
  *static_cast<T*>(pOut) = static_cast<T>(value);
  return 0;
}

// T sets how many bytes are written: one for BOOLEAN and TEST_MAIN, four for the others.
// `pErrorFormat` must hold exactly one %s, which receives the argument's text.
template <typename T>
int itt_StoreKeyword(const ITT_KEYWORD* pKeywords, const char* pText, void* pOut,
                     const char* pErrorFormat) {
  std::uint32_t value = 0;
  if (!itt_FindKeyword(pKeywords, pText, &value)) {
    itt_Output(pErrorFormat, pText);
    return 1;
  }
  *static_cast<T*>(pOut) = static_cast<T>(value);
  return 0;
}

// Positions count from 1. Both the read and the write path call this before they fetch the
// argument.
bool itt_PositionIsValid(int position) {
  if (position < 1 || position > ITT_MAX_PARAMETERS) {
    itt_Output("!Error: Parameter must be 1-%d.", ITT_MAX_PARAMETERS);
    return false;
  }
  return true;
}

// Compares with the upper end of the type list only, so it relies on ITT_PT_ENUMERATION being the
// highest value. A type added behind it would be refused for variables.
bool itt_TypeIsKnown(ITT_PARAM_TYPE type) {
  if (type > ITT_PT_ENUMERATION) {
    itt_Output("!Error: Unknown parameter type %d.", static_cast<int>(type));
    return false;
  }
  return true;
}

// All ITT_GetParameter overloads end here. An argument starting with '@' is read from the variable
// dictionary, any other is converted as literal text. `bufferSize` matters for strings only,
// `pKeywords` for literal enumerations only and `pSize` for ITT_PT_VARIABLE only. The result is 0
// for success and 1 for failure.
int itt_Convert(ITT_PARAM_TYPE type, int position, void* pOut, std::size_t bufferSize,
                const ITT_KEYWORD* pKeywords, std::uint16_t* pSize) {
  if (!itt_PositionIsValid(position)) {
    return 1;
  }
  const char* pText = itt_GetArgument(position);
  if (pText == nullptr) {
    return 1;
  }
  // Must come before the switch: a variable holds a typed value, not text to convert. The type is
  // checked here because this path never reaches the switch's default case.
  if (pText[0] == '@') {
    if (!itt_TypeIsKnown(type)) {
      return 1;
    }
    return itt_ReadVariable(pText, type, pOut, bufferSize, pSize);
  }
  switch (type) {
    case ITT_PT_UINT8:
      return itt_StoreDecimal<std::uint8_t>(pText, false, 0, UINT8_MAX, pOut);
    case ITT_PT_UINT16:
      return itt_StoreDecimal<std::uint16_t>(pText, false, 0, UINT16_MAX, pOut);
    case ITT_PT_UINT32:
      return itt_StoreDecimal<std::uint32_t>(pText, false, 0, UINT32_MAX, pOut);
    // The signed ranges are symmetric: "-127" is the lowest INT8 and "-128" is refused, and
    // likewise for the wider types.
    case ITT_PT_INT8:
      return itt_StoreDecimal<std::int8_t>(pText, true, -127, 127, pOut);
    case ITT_PT_INT16:
      return itt_StoreDecimal<std::int16_t>(pText, true, -32767, 32767, pOut);
    case ITT_PT_INT32:
      return itt_StoreDecimal<std::int32_t>(pText, true, -2147483647, 2147483647, pOut);
    // Both float conversions stop at the first character that doesn't belong to the number and
    // ignore the rest. Text without a number stores 0 and still returns 0.
    case ITT_PT_FLOAT32:
      *static_cast<float*>(pOut) = std::strtof(pText, nullptr);
      return 0;
    case ITT_PT_FLOAT64:
      *static_cast<double*>(pOut) = std::strtod(pText, nullptr);
      return 0;
    // Only the first character counts; an empty argument stores the terminator.
    case ITT_PT_CHAR:
      *static_cast<char*>(pOut) = pText[0];
      return 0;
    case ITT_PT_STRING: {
      // With no room at all even the terminator can't be written. This is also the result when a
      // string is requested through an overload that passes no buffer size.
      if (bufferSize == 0) {
        return 1;
      }
      // At most `bufferSize` - 2 characters are kept: a buffer of 10 takes 8 of them, the
      // terminator goes to index 8 and the last byte stays unused. A buffer of 1 gets just the
      // terminator.
      const std::size_t length = bufferSize >= 2 ? bufferSize - 2 : 0;
      auto* pBuffer = static_cast<char*>(pOut);
      std::strncpy(pBuffer, pText, length);
      pBuffer[std::min(length, std::strlen(pText))] = '\0';
      return 0;
    }
    case ITT_PT_BOOLEAN:
      return itt_StoreKeyword<std::uint8_t>(kBooleanKeywords, pText, pOut,
                                            "!Error: Unknown BOOLEAN %s.");
    case ITT_PT_STATUS:
      return itt_StoreKeyword<std::uint32_t>(kStatusKeywords, pText, pOut,
                                             "!Error: Invalid or user defined status %s.");
    case ITT_PT_CONTROL_TYPE:
      return itt_StoreKeyword<std::uint32_t>(kControlKeywords, pText, pOut,
                                             "!Error: Unknown CONTROL_TYPE %s.");
    case ITT_PT_TEST_MAIN:
      return itt_StoreKeyword<std::uint8_t>(kPhaseKeywords, pText, pOut,
                                            "!Error: Unknown TEST_MAIN function %s.");
    case ITT_PT_POINTER:
      // A literal can only give the null pointer; a real address has to come from a variable.
      if (!itt_SameName(pText, "NULL")) {
        itt_Output("!Error: Illegal pointer %s.", pText);
        return 1;
      }
      *static_cast<void**>(pOut) = nullptr;
      return 0;
    case ITT_PT_ENUMERATION:
      return itt_StoreKeyword<std::uint32_t>(pKeywords, pText, pOut,
                                             "Error: Unknown ENUMERATION %s.");
    case ITT_PT_VARIABLE:  // only an "@" variable names one
    default:
      itt_Output("!Error: Unknown parameter type %d.", static_cast<int>(type));
      return 1;
  }
}

}  // namespace

int ITT_GetParameter(ITT_PARAM_TYPE type, int position, void* pOut) {
  return itt_Convert(type, position, pOut, 0, nullptr, nullptr);
}

int ITT_GetParameter(ITT_PARAM_TYPE type, int position, void* pOut, std::size_t bufferSize) {
  return itt_Convert(type, position, pOut, bufferSize, nullptr, nullptr);
}

int ITT_GetParameter(ITT_PARAM_TYPE type, int position, void* pOut, const ITT_KEYWORD* pKeywords) {
  return itt_Convert(type, position, pOut, 0, pKeywords, nullptr);
}

// `*pSize` is set only when an ITT_PT_VARIABLE read succeeds; every other type leaves it as it
// was.
int ITT_GetParameter(ITT_PARAM_TYPE type, int position, void* pOut, std::uint16_t* pSize) {
  return itt_Convert(type, position, pOut, 0, nullptr, pSize);
}

// The size 0 is enough for the typed values, whose sizes follow from the type. An ITT_PT_VARIABLE
// needs the overload with a size, since its length is known to the caller alone.
int ITT_SetParameter(ITT_PARAM_TYPE type, int position, const void* pValue) {
  return ITT_SetParameter(type, position, pValue, 0);
}

// The counterpart of ITT_GetParameter: the command hands back a result, which lands in the
// variable its argument names. A literal or absent argument counts as success, so a command may
// offer its results without checking whether the user wants them.
int ITT_SetParameter(ITT_PARAM_TYPE type, int position, const void* pValue, std::uint16_t size) {
  if (!itt_PositionIsValid(position)) {
    return 1;
  }
  const char* pText = itt_GetArgument(position);
  if (pText == nullptr || pText[0] != '@') {
    return 0;  // no variable named: nothing to store
  }
  if (!itt_TypeIsKnown(type)) {
    return 1;
  }
  return itt_WriteVariable(pText, type, pValue, size);
}
