// isc_factory.cpp - the table of factory settings and its file.
#include "isc_factory.h"

#include <array>
#include <cstring>
#include <fstream>
#include <string>
#include <string_view>

#include "host_paths.h"
#include "idb.h"

namespace {

// Keeps one text value per factory setting in static storage. Loading copies in the defaults
// first, then reads the file line by line, and an accepted line overwrites its row. A setting's
// enum value is its row index in both the table and the values. The getter returns a pointer into
// that storage, so before loading it yields an empty text, and a later load changes the text
// behind pointers already handed out.
constexpr IDB_TRACE_CODE kIscTraceCode = 0x6400;

struct isc_FACTORY_ROW {
  ISC_FACTORY_SETTING setting;
  const char* pKey;
  const char* pDefault;
  bool (*pAccepts)(std::string_view value);
};

bool isc_IsFourDigits(std::string_view value) {
  if (value.size() != 4) return false;
  for (const char c : value) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// The longest word the remote line's service command reads.
constexpr std::size_t kAccessWordMax = 11;

bool isc_IsAccessWord(std::string_view value) {
  if (value.empty() || value.size() > kAccessWordMax) return false;
  for (const char c : value) {
    // Where char is signed, bytes from 0x80 up are negative and fail the first test; where it is
    // unsigned, they fail the second.
    if (c <= ' ' || c > '~' || c == ',') return false;
  }
  return true;
}

constexpr std::array<isc_FACTORY_ROW, ISC_NR_OF_FACTORY_SETTINGS> kFactoryTable = {{
    {ISC_FACTORY_SETTING::PIN_CODE, "pin", "9642", isc_IsFourDigits},
    {ISC_FACTORY_SETTING::REMOTE_SERVICE_WORD, "remote_service_word", "tarvik", isc_IsAccessWord},
    {ISC_FACTORY_SETTING::SERVICE_WORD, "service_word", "servicework", isc_IsAccessWord},
}};

// The values in use, one per row.
std::array<std::array<char, ISC_FACTORY_VALUE_MAX + 1>, ISC_NR_OF_FACTORY_SETTINGS> sValues{};

// Lines longer than this are not settings.
constexpr std::size_t kMaxLineLength = 255;

std::string_view isc_Trim(std::string_view text) {
  constexpr std::string_view kBlanks = " \t\r\n";
  const std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(kBlanks);
  return text.substr(first, last - first + 1);
}

void isc_SetValue(std::size_t row, std::string_view value) {
  // Has no length check: the caller must pass at most ISC_FACTORY_VALUE_MAX characters, which
  // leaves the last byte for the terminator.
  std::memcpy(sValues[row].data(), value.data(), value.size());
  sValues[row][value.size()] = '\0';
}

void isc_ApplyLine(std::string_view line) {
  const std::size_t equals = line.find('=');
  // Only the first '=' separates, so "a = b=c" gives the key "a" and the value "b=c".
  if (equals == std::string_view::npos) return;
  const std::string_view key = isc_Trim(line.substr(0, equals));
  const std::string_view value = isc_Trim(line.substr(equals + 1));
  for (std::size_t row = 0; row < kFactoryTable.size(); ++row) {
    if (key != kFactoryTable[row].pKey) continue;
    if (value.size() <= ISC_FACTORY_VALUE_MAX && kFactoryTable[row].pAccepts(value)) {
      isc_SetValue(row, value);
    } else {
      // The key only: the value may be a secret.
      IDB_TRACE_LINE(kIscTraceCode, "factory.ini: the value of \"%s\" is not accepted; the default stays",
                kFactoryTable[row].pKey);
    }
    // Keys are matched one line at a time, so when a key is repeated the last accepted line wins.
    return;
  }
}

}  // namespace

void ISC_LoadFactorySettings() {
  for (std::size_t row = 0; row < kFactoryTable.size(); ++row) {
    IDB_ASSERT(static_cast<std::size_t>(kFactoryTable[row].setting) == row);
    isc_SetValue(row, kFactoryTable[row].pDefault);
  }
  std::ifstream file(HOST_DataRoot() / "FLASH" / "factory.ini");
  std::string line;
  // A file that did not open makes the stream false, and the loop never runs.
  while (file && std::getline(file, line)) {
    if (line.size() <= kMaxLineLength) isc_ApplyLine(line);
  }
}

const char* ISC_GetFactorySetting(ISC_FACTORY_SETTING setting) {
  const auto row = static_cast<std::size_t>(setting);
  IDB_ASSERT(row < ISC_NR_OF_FACTORY_SETTINGS);
  return sValues[row].data();
}
