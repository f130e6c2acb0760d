// isc_print_header.cpp - the "Printed at" and "Measured at: " header lines
// of the printouts.
//
// 0x95 is the one-pixel narrow blank of the instrument's font: with it the
// colons of the two header lines fall in one column on paper.
#include <array>
#include <cstring>

#include "isc_local.h"
#include "itt.h"

namespace {

constexpr std::size_t kHeaderSize = 64;
constexpr std::size_t kDateMax = 30;

std::array<char, kHeaderSize> sPrintedAt{};
std::array<char, kHeaderSize> sMeasuredAt{};

constexpr char kPrintedAtLead[] = "Printed at  \x95: ";
constexpr char kMeasuredAtLead[] = "Measured at: ";

// The lead, the date in the user's format and the time.
const char* isc_FormatHeader(std::array<char, kHeaderSize>& buffer, const char* pLead,
                             LIB_TIME time) {
  LIB_DATE_TIME date{};
  LIB_TimeToDate(time, &date);
  std::size_t length = std::strlen(pLead);
  std::memcpy(buffer.data(), pLead, length + 1);
  length += ISC_FormatDate(buffer.data() + length, kDateMax + 1, &date);
  ITT_FormatTime(buffer.data() + length, buffer.size() - length, "  %H:%M:%S", &date);
  return buffer.data();
}

}  // namespace

const char* ISC_GetPrintedAtText() {
  LIB_TIME now{};
  LIB_GetSystemTime(&now);
  return isc_FormatHeader(sPrintedAt, kPrintedAtLead, now);
}

const char* ISC_GetMeasuredAtText(LIB_TIME time) {
  return isc_FormatHeader(sMeasuredAt, kMeasuredAtLead, time);
}
