// cpl_itt_queue.cpp - the queue commands of menu "CPL": bytes into the
// remote-control port's receive ring as if they had arrived, and the bytes
// the firmware wrote out of its transmit ring. No host device is attached
// in test-tool mode, so the rings belong to the script and the command loop.
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include "cpl_itt_local.h"
#include "ios_uart.h"

namespace {

constexpr IOS_HANDLE kPort = IOS_H_UART_0;
constexpr std::size_t kMaxInjected = 128;
constexpr std::size_t kAsciiLine = 127;
constexpr std::size_t kHexPerLine = 24;

std::string cplitt_DrainOutput() {
  std::string bytes;
  std::uint8_t b = 0;
  while (IOS_GetByteFromTransmitBuffer(kPort, &b) == OK) bytes += static_cast<char>(b);
  return bytes;
}

// One byte into the receive ring; a full ring refuses it, which the script
// must hear about rather than lose the byte silently.
bool cplitt_Inject(std::uint8_t byte) {
  if (IOS_PutByteInReceiveBuffer(kPort, byte) != OK) {
    ITT_OutputText("IOS error: serial input buffer full");
    return false;
  }
  return true;
}

bool cplitt_InjectSeparator(std::uint32_t separator) {
  if (separator == CPL_PMT) return cplitt_Inject('\r');
  if (separator == CPL_PDS) return cplitt_Inject(',');
  return true;
}

}  // namespace

// Byte value of a token of one or two hexadecimal digits, or -1.
int cplitt_HexToken(const char* pToken) {
  const std::size_t length = std::strlen(pToken);
  if (length == 0 || length > 2) return -1;
  for (std::size_t i = 0; i < length; ++i) {
    if (std::isxdigit(static_cast<unsigned char>(pToken[i])) == 0) return -1;
  }
  return static_cast<int>(std::strtoul(pToken, nullptr, 16));
}

int cplitt_ParseHexBytes(const char* pText, std::uint8_t* pOut, std::size_t capacity) {
  char copy[ITT_LINE_SIZE] = {};
  std::strncpy(copy, pText, sizeof copy - 1);
  std::size_t count = 0;
  char* pSave = nullptr;
  for (char* pToken = strtok_r(copy, " \t", &pSave); pToken != nullptr;
       pToken = strtok_r(nullptr, " \t", &pSave)) {
    const int value = cplitt_HexToken(pToken);
    if (value < 0 || count == capacity) return -1;
    pOut[count++] = static_cast<std::uint8_t>(value);
  }
  return static_cast<int>(count);
}

void cplitt_PrintHex(const std::uint8_t* pData, std::size_t length) {
  for (std::size_t at = 0; at < length; at += kHexPerLine) {
    std::string line;
    for (std::size_t i = at; i < length && i < at + kHexPerLine; ++i) {
      char hex[3];
      ITT_ByteToHex(pData[i], hex);
      line += hex;
      line += ' ';
    }
    ITT_OutputText(line.c_str());
  }
}

int cplitt_ClearOutputQueue() {
  const std::string bytes = cplitt_DrainOutput();
  if (bytes.empty()) {
    ITT_OutputText("The OutputQueue was already empty !!! =====");
    return 0;
  }
  cplitt_Print("%u bytes flushed from the OutputQueue.", static_cast<unsigned>(bytes.size()));
  if (bytes.size() == 2 && std::isdigit(static_cast<unsigned char>(bytes[0])) != 0 &&
      bytes[1] == '\r') {
    cplitt_Print("Digit and RMT found (acknowledge): %c", bytes[0]);
  }
  return 0;
}

int cplitt_ClearInputQueue() {
  unsigned count = 0;
  std::uint8_t b = 0;
  while (IOS_Read(kPort, &b, 1, 1) == 1) ++count;
  if (count == 0) {
    ITT_OutputText("The InputQueue was already empty !!! =====");
  } else {
    cplitt_Print("%u bytes flushed from the InputQueue.\n", count);
  }
  return 0;
}

int cplitt_ReadAsciiFromOutQ() {
  const std::string bytes = cplitt_DrainOutput();
  ITT_OutputText("===== The ascii string read from the OutputQueue =====");
  for (std::size_t at = 0; at < bytes.size(); at += kAsciiLine) {
    std::string line = bytes.substr(at, kAsciiLine);
    for (char& c : line) {
      if (c == '\r') c = ' ';
    }
    ITT_OutputText(line.c_str());
  }
  ITT_OutputText("============== End of the ascii string ===============");
  cplitt_Print("The length of the ascii string is: %u", static_cast<unsigned>(bytes.size()));
  return 0;
}

int cplitt_ReadHexFromOutQ() {
  const std::string bytes = cplitt_DrainOutput();
  ITT_OutputText("===== The byte stream read from the OutputQueue ======");
  ITT_OutputText("========= represented in hexadecimal format ==========");
  cplitt_PrintHex(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  ITT_OutputText("============== End of the byte stream ================");
  cplitt_Print("The length of the byte stream is: %u", static_cast<unsigned>(bytes.size()));
  return 0;
}

int cplitt_WriteAsciiToInQ() {
  static constexpr const char* kUsage = "WriteAsciiToInQ <text> <separator>";
  char text[kMaxInjected + 2] = {};
  std::uint32_t separator = 0;
  if (ITT_GetParameter(ITT_PT_STRING, 1, text, sizeof text) != 0 ||
      ITT_GetParameter(ITT_PT_ENUMERATION, 2, &separator, kCplSeparatorNames) != 0) {
    return cplitt_WrongArguments(kUsage);
  }
  for (const char* p = text; *p != '\0'; ++p) {
    if (!cplitt_Inject(static_cast<std::uint8_t>(*p))) return 0;
  }
  cplitt_InjectSeparator(separator);
  return 0;
}

int cplitt_WriteHexToInQ() {
  static constexpr const char* kUsage = "WriteHexToInQ <\"hh hh ...\"> <separator>";
  char text[ITT_LINE_SIZE] = {};
  std::uint32_t separator = 0;
  if (ITT_GetParameter(ITT_PT_STRING, 1, text, sizeof text) != 0 ||
      ITT_GetParameter(ITT_PT_ENUMERATION, 2, &separator, kCplSeparatorNames) != 0) {
    return cplitt_WrongArguments(kUsage);
  }
  // Every token is checked before the first byte goes in: a bad one puts
  // nothing into the ring.
  std::uint8_t bytes[ITT_LINE_SIZE];
  const int count = cplitt_ParseHexBytes(text, bytes, sizeof bytes);
  if (count < 0) return cplitt_WrongArguments(kUsage);
  for (int i = 0; i < count; ++i) {
    if (!cplitt_Inject(bytes[i])) return 0;
  }
  cplitt_InjectSeparator(separator);
  return 0;
}
