// itt_format.cpp - the date and time formatter and the byte-to-hex helper.
#include <cstdio>
#include <cstring>
#include <string_view>

#include "itt_local.h"

namespace {

// Expands a date and time format with percent codes into a caller's buffer, and turns a byte into
// hex digits. ITT_FormatTime walks the format once and hands each piece to an itt_Writer, which
// tracks the length and remembers an overflow. Finish then terminates the text or empties the
// buffer, so the caller gets the whole result or none of it.
constexpr const char* kDayNames[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                     "Thursday", "Friday", "Saturday"};
constexpr const char* kMonthNames[] = {"January", "February", "March",     "April",
                                       "May",     "June",     "July",      "August",
                                       "September", "October", "November", "December"};

// Appends text to the buffer while it fits with a terminator.
class itt_Writer {
 public:
  itt_Writer(char* pBuffer, std::size_t size) : mpBuffer(pBuffer), mSize(size) {}
  void Put(std::string_view text) {
    // The extra 1 keeps room for the terminator: with size 8, seven characters fit and an eighth
    // sets mOverflow.
    if (mLength + text.size() + 1 > mSize) {
      mOverflow = true;
      return;
    }
    std::memcpy(mpBuffer + mLength, text.data(), text.size());
    mLength += text.size();
  }
  void PutNumber(int value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "%0*d", digits, value);
    Put(text);
  }
  std::size_t Finish() {
    // A return of 0 means an empty result or one that did not fit; with size 0 the buffer is not
    // touched.
    if (mOverflow || mSize == 0) {
      if (mSize > 0) {
        mpBuffer[0] = '\0';
      }
      return 0;
    }
    mpBuffer[mLength] = '\0';
    return mLength;
  }

 private:
  char* mpBuffer;
  std::size_t mSize;
  std::size_t mLength = 0;
  bool mOverflow = false;
};

// A value outside the table becomes index 0, so month 12 prints as January instead of reading past
// the names.
int itt_Index(int value, int count) { return value >= 0 && value < count ? value : 0; }

}  // namespace

std::size_t ITT_FormatTime(char* pBuffer, std::size_t size, const char* pFormat,
                           const LIB_DATE_TIME* pDateTime) {
  itt_Writer out(pBuffer, size);
  const LIB_DATE_TIME& t = *pDateTime;
  const int weekday = itt_Index(t.weekday, 7);
  const int month = itt_Index(t.month, 12);
  const int yearDay = t.dayOfYear - 1;  // 0 for the first of January
  for (const char* p = pFormat; *p != '\0'; ++p) {
    // A '%' that ends the format is copied as it stands, which keeps the ++p below from stepping
    // past the terminator.
    if (*p != '%' || p[1] == '\0') {
      out.Put(std::string_view(p, 1));
      continue;
    }
    ++p;
    switch (*p) {
      case 'a':
        out.Put(std::string_view(kDayNames[weekday], 3));
        break;
      case 'A':
        out.Put(kDayNames[weekday]);
        break;
      case 'b':
        out.Put(std::string_view(kMonthNames[month], 3));
        break;
      case 'B':
        out.Put(kMonthNames[month]);
        break;
      case 'd':
        out.PutNumber(t.day, 2);
        break;
      case 'H':
        out.PutNumber(t.hour, 2);
        break;
      case 'I':
        // Hours 0 and 12 both give 12, and 13 gives 01.
        out.PutNumber(t.hour % 12 == 0 ? 12 : t.hour % 12, 2);
        break;
      case 'j':
        out.PutNumber(t.dayOfYear, 3);
        break;
      case 'm':
        out.PutNumber(month + 1, 2);
        break;
      case 'M':
        out.PutNumber(t.minute, 2);
        break;
      case 'p':
        out.Put(t.hour < 12 ? "AM" : "PM");
        break;
      case 'S':
        out.PutNumber(t.second, 2);
        break;
      case 'U':  // weeks begin on Sunday; days before the first one are week 0
        // Sunday 8 January has yearDay 7 and weekday 0: (7 + 7 - 0) / 7 = 2.
        out.PutNumber((yearDay + 7 - weekday) / 7, 2);
        break;
      case 'W':  // weeks begin on Monday
        // (weekday + 6) % 7 renumbers the days from Monday = 0 to Sunday = 6, so the same Sunday
        // gives (7 + 7 - 6) / 7 = 1.
        out.PutNumber((yearDay + 7 - (weekday + 6) % 7) / 7, 2);
        break;
      case 'w':
        out.PutNumber(weekday, 1);
        break;
      case 'y':
        // The year field counts from 1900: 124 gives 24 here and 2024 for %Y.
        out.PutNumber((t.year + 1900) % 100, 2);
        break;
      case 'Y':
        out.PutNumber(t.year + 1900, 4);
        break;
      case 'Z':
        break;
      case '%':
        out.Put("%");
        break;
      default:
        // An unknown code is copied together with its '%', which is at p - 1.
        out.Put(std::string_view(p - 1, 2));
        break;
    }
  }
  return out.Finish();
}

// pOut needs room for three characters; 0x3F gives "3F" and the terminator.
void ITT_ByteToHex(std::uint8_t byte, char* pOut) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  pOut[0] = kDigits[byte >> 4];
  pOut[1] = kDigits[byte & 0x0F];
  pOut[2] = '\0';
}
