// drv_sim_psensor.cpp - the simulated power sensor on the power-sensor link.
//
// "SIMTASK" plays the sensor: it assembles the command lines the protocol
// writes into the transmit ring of IOS_H_UART_1, answers each with 16-byte
// frames that it puts into the receive ring as if received, raising the
// link's receive interrupt after every byte, and measures about -10 dBm
// with a random spread. All state here belongs to "SIMTASK".
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "cti.h"
#include "drv_sim_local.h"
#include "idb.h"
#include "ios_uart.h"

namespace {

constexpr std::size_t kLineBufferSize = 50;
constexpr std::size_t kFrameSize = 16;
constexpr std::uint32_t kAnswersBetweenExtras = 100;
constexpr float kStartFrequency = 5000000000.0f;
constexpr std::uint8_t kUnknownCommandStatus = 132;
constexpr UNSIGNED kMeasureTicks = 8;
constexpr UNSIGNED kZeroStepTicks = 10;
constexpr int kZeroSteps = 10;
constexpr const char* kIdentity = "MORVA & TEKLUND, KVX-Z1 4400.105.02, 12, 3.4.5.6";

std::array<char, kLineBufferSize> sSimCmdLine{};
std::uint16_t sSimCmdLength = 0;
float sSimFrequency = kStartFrequency;
float sSimSpreadDivisor = 0.0f;
float sSimLevelOffset = -10.0f;
std::array<std::uint8_t, kFrameSize> sSimFrame{};
std::uint32_t sSimAnswerCount = 0;

// What a command row answers.
enum sim_Answer : std::uint8_t {
  ANSWER_IDLE,
  ANSWER_IDENTITY,
  ANSWER_ACK,
  ANSWER_COUNT_16,
  ANSWER_MEAS_TIME,
  ANSWER_FREQUENCY,
  ANSWER_MEASURE,
  ANSWER_ZERO,
  ANSWER_UNKNOWN,
};

struct sim_CommandRow {
  const char* pText;  // a line matches the first row whose text is its prefix
  sim_Answer answer;
  std::uint8_t tag1;
  std::uint8_t tag2;
};

constexpr std::array<sim_CommandRow, 18> kCommandTable = {{
    {"\n", ANSWER_IDLE, 0, 0},                                 // 0
    {"*IDN?\n", ANSWER_IDENTITY, 11, 3},                       // 1
    {"*RST\n", ANSWER_ACK, 11, 1},                             // 2
    {"SENS:FUNC \"POW:AVG\"\n", ANSWER_ACK, 3, 10},            // 3
    {"SENS:AVER:STAT ON\n", ANSWER_ACK, 3, 4},                 // 4
    {"SENS:AVER:COUN:AUTO ON\n", ANSWER_ACK, 3, 2},            // 5
    {"SENS:AVER:COUN:AUTO OFF\n", ANSWER_ACK, 3, 2},           // 6
    {"SENS:AVER:TCON MOV\n", ANSWER_ACK, 3, 5},                // 7
    {"SENS:POW:AVG:SMO:STAT ON\n", ANSWER_ACK, 4, 4},          // 8
    {"SENS:POW:AVG:APER", ANSWER_ACK, 4, 1},                   // 9
    {"SENS:AVER:COUN 16\n", ANSWER_COUNT_16, 3, 1},            // 10
    {"SENS:AVER:COUN:AUTO:TYPE NSR\n", ANSWER_ACK, 3, 22},     // 11
    {"SENS:AVER:COUN:AUTO:NSR 0.05\n", ANSWER_ACK, 3, 21},     // 12
    {"SENS:AVER:COUN:AUTO:MTIM", ANSWER_MEAS_TIME, 3, 18},     // 13
    {"SENS:FREQ", ANSWER_FREQUENCY, 3, 9},                     // 14
    {"INIT:IMM\n", ANSWER_MEASURE, 9, 3},                      // 15
    {"CAL:ZERO:AUTO once\n", ANSWER_ZERO, 1, 2},               // 16
    {"", ANSWER_UNKNOWN, 0, 0},                                // 17: any other line
}};

// A new level offset between about -10.68 and -9.70 dB.
void sim_DrawLevelOffset() {
  const auto r = static_cast<std::int32_t>(DRV_SimRandom() & 127);
  sSimLevelOffset = static_cast<float>(r - 88) / 130.0f - 10.0f;
}

// Puts the answer frame into the link's receive ring byte by byte, raising
// the receive interrupt after each, then lets the protocol read it.
void sim_SendFrame() {
  for (const std::uint8_t byte : sSimFrame) {
    // The link's ring holds far more than the protocol leaves unread.
    (void)IOS_PutByteInReceiveBuffer(IOS_H_UART_1, byte);
    CTI_QueueHisrSource(CTI_HISR_PRIORITY_2, CTI_SRC_UART1_RECEIVE);
  }
  drv_SimWait(1);
}

void sim_SendExtraFrame(char tag) {
  sSimFrame.fill(0);
  sSimFrame[0] = static_cast<std::uint8_t>(tag);
  sim_SendFrame();
}

void sim_Measure() {
  drv_SimSendAnswer('Z', 0, 0, 0, 2, 0.0f, nullptr);
  drv_SimSendAnswer('R', 9, 3, 0, 0, 0.0f, nullptr);
  drv_SimSendAnswer('Z', 0, 0, 0, 3, 0.0f, nullptr);
  const std::uint32_t r = DRV_SimRandom() & 31;
  // Until the protocol has set the averaging the reading has no spread
  // (a spread of r / 0 would make the reading infinite or undefined).
  float deviation = 0.0f;
  if (sSimSpreadDivisor != 0.0f) {
    deviation = static_cast<float>(r) * (0.005f / sSimSpreadDivisor);
    if (r & 1) deviation = -deviation;
  }
  drv_SimWait(kMeasureTicks);
  const float watts = std::pow(10.0f, (sSimLevelOffset + deviation - 30.0f) / 10.0f);
  drv_SimSendAnswer('E', 0, 0, 0, 0, watts, nullptr);
  drv_SimSendAnswer('Z', 0, 0, 0, 0, 0.0f, nullptr);
}

void sim_Zero() {
  for (int i = 0; i < kZeroSteps; ++i) {
    drv_SimSendIdleFrame();
    drv_SimWait(kZeroStepTicks);
  }
  drv_SimSendAnswer('R', 1, 2, 0, 0, 0.0f, nullptr);
}

}  // namespace

void drv_SimPowerSensorClear() {
  sSimCmdLine.fill('\0');
  sSimCmdLength = 0;
}

void drv_SimPowerSensorInit() {
  drv_SimPowerSensorClear();
  sSimFrequency = kStartFrequency;
  sSimSpreadDivisor = 0.0f;
  sSimLevelOffset = -10.0f;
  sSimFrame.fill(0);
  sSimAnswerCount = 0;
}

void drv_SimPowerSensorReset() {
  sSimFrequency = kStartFrequency;
  sSimSpreadDivisor = 0.0f;
  sim_DrawLevelOffset();
  drv_SimPowerSensorClear();
}

// A line longer than the buffer is cut: its first 49 characters make one
// line, and the rest is read as the next one.
void drv_SimReadCommand(bool* pCmdRcvd, UNSIGNED waitTicks) {
  IDB_ASSERT_MSG(pCmdRcvd != nullptr, "cmdRcvd != NULL");
  *pCmdRcvd = false;
  while (!*pCmdRcvd) {
    std::uint8_t byte = 0;
    while (!*pCmdRcvd && IOS_GetByteFromTransmitBuffer(IOS_H_UART_1, &byte) == OK) {
      sSimCmdLine[sSimCmdLength++] = static_cast<char>(byte);
      if (byte == '\n' || sSimCmdLength == kLineBufferSize - 1) {
        sSimCmdLine[sSimCmdLength] = '\0';
        sSimCmdLength = 0;
        *pCmdRcvd = true;
      }
    }
    if (*pCmdRcvd) break;
    if (waitTicks == 0) break;
    drv_SimWait(1);
    --waitTicks;
  }
}

drv_SimPowerSensorState drv_SimGetPowerSensorState() {
  return {sSimFrequency, sSimSpreadDivisor, sSimLevelOffset};
}

const char* drv_SimCommandLine() { return sSimCmdLine.data(); }

void drv_SimDispatchCommand(const char* cmdStr) {
  IDB_ASSERT_MSG(cmdStr != nullptr, "cmdStr != NULL");
  const sim_CommandRow* pRow = &kCommandTable.back();
  for (const sim_CommandRow& row : kCommandTable) {
    if (std::strncmp(cmdStr, row.pText, std::strlen(row.pText)) == 0) {
      pRow = &row;
      break;
    }
  }
  const char* pArgument = cmdStr + std::strlen(pRow->pText);
  switch (pRow->answer) {
    case ANSWER_IDLE:
      drv_SimSendIdleFrame();
      break;
    case ANSWER_IDENTITY:
      drv_SimSendAnswer('T', pRow->tag1, pRow->tag2, 0, 0, 0.0f, kIdentity);
      drv_SimSendAnswer('R', pRow->tag1, pRow->tag2, 0, 0, 0.0f, nullptr);
      break;
    case ANSWER_ACK:
      drv_SimSendAnswer('R', pRow->tag1, pRow->tag2, 0, 0, 0.0f, nullptr);
      break;
    case ANSWER_COUNT_16:
      sSimSpreadDivisor = 0.2f;
      drv_SimSendAnswer('R', pRow->tag1, pRow->tag2, 0, 0, 0.0f, nullptr);
      break;
    case ANSWER_MEAS_TIME:
      sSimSpreadDivisor = (std::atoi(pArgument) == 1) ? 0.02f : 0.1f;
      drv_SimSendAnswer('R', pRow->tag1, pRow->tag2, 0, 0, 0.0f, nullptr);
      break;
    case ANSWER_FREQUENCY: {
      const auto frequency = static_cast<float>(std::strtod(pArgument, nullptr));
      if (std::trunc(static_cast<double>(sSimFrequency) / 128.0) !=
          std::trunc(static_cast<double>(frequency) / 128.0)) {
        sim_DrawLevelOffset();
      }
      sSimFrequency = frequency;
      drv_SimSendAnswer('R', pRow->tag1, pRow->tag2, 0, 0, 0.0f, nullptr);
      break;
    }
    case ANSWER_MEASURE:
      sim_Measure();
      break;
    case ANSWER_ZERO:
      sim_Zero();
      break;
    case ANSWER_UNKNOWN:
      drv_SimSendAnswer('Z', 0, 0, kUnknownCommandStatus, 0, 0.0f, nullptr);
      break;
  }
}

void drv_SimSendIdleFrame() { drv_SimSendAnswer('z', 0, 0, 0, 0, 0.0f, nullptr); }

void drv_SimSendAnswer(char tag, std::uint8_t requestTag1, std::uint8_t requestTag2,
                       std::uint8_t status, std::uint8_t state, float value, const char* pText) {
  if (++sSimAnswerCount > kAnswersBetweenExtras) {
    sSimAnswerCount = 0;
    sim_SendExtraFrame('U');
    sim_SendExtraFrame('V');
    sim_SendExtraFrame('W');
  }
  sSimFrame.fill(0);
  sSimFrame[0] = static_cast<std::uint8_t>(tag);
  sSimFrame[1] = status;
  sSimFrame[2] = state;
  switch (tag) {
    case 'R':
      sSimFrame[2] = requestTag1;
      sSimFrame[3] = requestTag2;
      sim_SendFrame();
      break;
    case 'E': {
      std::uint32_t bits = 0;
      std::memcpy(&bits, &value, sizeof bits);
      for (int i = 0; i < 4; ++i) sSimFrame[4 + i] = static_cast<std::uint8_t>(bits >> (8 * i));
      sim_SendFrame();
      break;
    }
    case 'Z':
    case 'z':
      sim_SendFrame();
      break;
    case 'T': {
      IDB_ASSERT_MSG(pText != nullptr, "pText != NULL");
      sSimFrame[2] = requestTag1;
      sSimFrame[3] = requestTag2;
      const std::size_t size = std::strlen(pText) + 1;  // with the terminating zero
      const std::size_t frames = (size + 9) / 10;
      for (std::size_t i = 0; i < frames; ++i) {
        const std::size_t offset = 10 * i;
        sSimFrame[4] = static_cast<std::uint8_t>(offset & 0xFF);
        sSimFrame[5] = static_cast<std::uint8_t>(offset >> 8);
        const std::size_t chunk = std::min<std::size_t>(10, size - offset);
        std::memcpy(&sSimFrame[6], pText + offset, chunk);
        sim_SendFrame();
      }
      break;
    }
    default:
      IDB_FATAL("FALSE");
  }
}
