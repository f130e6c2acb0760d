// power_sensor_fuzz.cpp - the power sensor's frames through the protocol
// of "PSPTASK": a session on the virtual clock per input, in which a
// sensor at the simulated hardware's level answers each command line the
// protocol sends with the next record of the input.
//
// An input is a sequence of records: a count byte (frames = count % 8),
// then that many 16-byte frames. Past the input's end the sensor is silent.
// The seed is a session with a sensor that follows the protocol, recorded
// in this format.
#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "cti.h"
#include "firmware_boot.h"
#include "fuzz_data_root.h"
#include "fuzz_target.h"
#include "ios_uart.h"
#include "itm.h"
#include "krn.h"
#include "krn_testing.h"
#include "psp.h"

namespace {

using Frame = std::array<std::uint8_t, 16>;
// The frames a sensor sends for a command line.
using Answer = std::function<std::vector<Frame>(const std::string& line)>;

constexpr UNSIGNED kSessionTicks = 400;

Answer gAnswer;
bool gBodyDone = false;

Frame Tagged(char tag, std::uint8_t status = 0, std::uint8_t byte2 = 0, std::uint8_t byte3 = 0) {
  Frame f{};
  f[0] = static_cast<std::uint8_t>(tag);
  f[1] = status;
  f[2] = byte2;
  f[3] = byte3;
  return f;
}
Frame Ack(std::uint8_t tag1, std::uint8_t tag2) { return Tagged('R', 0, tag1, tag2); }

// A sensor that follows the protocol (identifies, acknowledges, measures).
std::vector<Frame> GoodSensor(const std::string& line) {
  struct Row {
    const char* prefix;
    std::uint8_t tag1, tag2;
  };
  static const Row kAcks[] = {
      {"*RST\n", 11, 1},
      {"SENS:FUNC \"POW:AVG\"\n", 3, 10},
      {"SENS:AVER:STAT ON\n", 3, 4},
      {"SENS:AVER:COUN:AUTO ON\n", 3, 2},
      {"SENS:AVER:COUN:AUTO OFF\n", 3, 2},
      {"SENS:AVER:TCON MOV\n", 3, 5},
      {"SENS:POW:AVG:SMO:STAT ON\n", 4, 4},
      {"SENS:POW:AVG:APER", 4, 1},
      {"SENS:AVER:COUN 16\n", 3, 1},
      {"SENS:AVER:COUN:AUTO:TYPE NSR\n", 3, 22},
      {"SENS:AVER:COUN:AUTO:NSR 0.05\n", 3, 21},
      {"SENS:AVER:COUN:AUTO:MTIM", 3, 18},
      {"SENS:FREQ", 3, 9},
  };
  if (line == "\n") return {Tagged('z', 0, 0)};
  if (line == "*IDN?\n") {
    const std::string text = std::string("MORVA & TEKLUND, KVX-Z1 4400.105.02, 12, 3.4.5.6") + '\0';
    std::vector<Frame> frames;
    for (std::size_t offset = 0; offset < text.size(); offset += 10) {
      Frame f = Tagged('T', 0, 11, 3);
      f[4] = static_cast<std::uint8_t>(offset & 0xFF);
      f[5] = static_cast<std::uint8_t>(offset >> 8);
      const std::string chunk = text.substr(offset, 10);
      std::memcpy(&f[6], chunk.data(), chunk.size());
      frames.push_back(f);
    }
    frames.push_back(Ack(11, 3));
    return frames;
  }
  if (line == "INIT:IMM\n") {
    Frame reading = Tagged('E');
    reading[4] = 0x40;
    return {Tagged('Z', 0, 2), Ack(9, 3), Tagged('Z', 0, 3), reading, Tagged('Z', 0, 0)};
  }
  for (const Row& row : kAcks) {
    if (line.rfind(row.prefix, 0) == 0) return {Ack(row.tag1, row.tag2)};
  }
  return {Tagged('Z', 0x84)};
}

void SensorTask(std::uint32_t, std::uint32_t) {
  std::string line;
  for (;;) {
    std::uint8_t byte = 0;
    while (IOS_GetByteFromTransmitBuffer(IOS_H_UART_1, &byte) == OK) {
      line.push_back(static_cast<char>(byte));
      if (byte != '\n') continue;
      for (const Frame& frame : gAnswer(line)) {
        for (const std::uint8_t b : frame) {
          IOS_PutByteInReceiveBuffer(IOS_H_UART_1, b);
          CTI_QueueHisrSource(CTI_HISR_PRIORITY_2, CTI_SRC_UART1_RECEIVE);
        }
        KRN_Sleep(1);
      }
      line.clear();
    }
    KRN_Sleep(1);
  }
}

void OnResult(std::uint32_t) {}
void OnError(std::uint8_t, std::uint8_t) {}
void OnZeroingReady() {}

// Starts the protocol, lets it run, asks for a zeroing, stops it.
void BodyTask(std::uint32_t, std::uint32_t) {
  PSP_SetResultCallback(OnResult);
  PSP_SetErrorCallback(OnError);
  PSP_SetZeroingReadyCallback(OnZeroingReady);
  PSP_SetUserSettings(1.0e9, PSP_MEAS_TIME_SHORT);
  PSP_Start();
  KRN_Sleep(kSessionTicks / 2);
  PSP_RequestZeroing();
  KRN_Sleep(kSessionTicks / 2);
  PSP_Stop();
  gBodyDone = true;
}

// In the start hook, after the parts the protocol stands on: the sensor at
// the simulated hardware's level, above the protocol; the body at the sweep
// engine's level, which commands the protocol.
void StartTasks() {
  ITM_CreateNormalTask(8192, 12, SensorTask, "SENSOR", 0, nullptr, nullptr, 0,
                       KRN_ENABLE_PREEMPT);
  ITM_CreateNormalTask(8192, 8, BodyTask, "FUZZBODY", 0, nullptr, nullptr, 0,
                       KRN_ENABLE_PREEMPT);
}

void RunSession(Answer answer) {
  (void)kvx_fuzz::DataRoot();
  gAnswer = std::move(answer);
  gBodyDone = false;
  using kvx_testing::BootPart;
  kvx_testing::FirmwareBoot boot({BootPart::kServices, BootPart::kDataObjects,
                                  BootPart::kCalibrationObject, BootPart::kClock,
                                  BootPart::kBoardServices, BootPart::kMeasurementDrivers,
                                  BootPart::kUart, BootPart::kSerialService, BootPart::kComPorts,
                                  BootPart::kPowerSensor},
                                 StartTasks);
  boot.Kernel().RunUntil([] { return gBodyDone; }, 2 * kSessionTicks * 10);
}

}  // namespace

std::vector<kvx_fuzz::Seed> kvx_fuzz::Seeds() {
  std::vector<std::uint8_t> transcript;
  RunSession([&transcript](const std::string& line) {
    std::vector<Frame> frames = GoodSensor(line);
    if (frames.size() > 7) frames.resize(7);
    transcript.push_back(static_cast<std::uint8_t>(frames.size()));
    for (const Frame& frame : frames) transcript.insert(transcript.end(), frame.begin(), frame.end());
    return frames;
  });
  return {{"good-sensor", transcript}};
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t size) {
  std::size_t at = 0;
  RunSession([pData, size, &at](const std::string&) {
    std::vector<Frame> frames;
    if (at >= size) return frames;
    const std::size_t count = pData[at++] % 8;
    for (std::size_t i = 0; i < count && at + 16 <= size; ++i, at += 16) {
      Frame frame{};
      std::memcpy(frame.data(), pData + at, 16);
      frames.push_back(frame);
    }
    return frames;
  });
  return 0;
}
