// psp_test.cpp - the power-sensor protocol against a scripted sensor, and
// against the simulated sensor of "SIMTASK".
#include "psp.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "cti.h"
#include "drv_misc.h"
#include "drv_sim.h"
#include "firmware_boot.h"
#include "ios_uart.h"
#include "itm.h"
#include "krn_testing.h"
#include "mss.h"
#include "test_data_root.h"

namespace {

using Frame = std::array<std::uint8_t, 16>;
using Script = std::function<std::vector<Frame>(const std::string& line)>;

// ---------------------------------------------------------------------------
// Frames a sensor sends

Frame Tagged(char tag, std::uint8_t status = 0, std::uint8_t byte2 = 0, std::uint8_t byte3 = 0) {
  // All sixteen bytes start at zero, so a frame built from tag and status bytes alone passes the
  // protocol's check for an empty payload.
  Frame f{};
  f[0] = static_cast<std::uint8_t>(tag);
  f[1] = status;
  f[2] = byte2;
  f[3] = byte3;
  return f;
}
// Bytes 2 and 3 repeat the tags of the command, which is how the protocol finds the open request.
Frame Ack(std::uint8_t tag1, std::uint8_t tag2) { return Tagged('R', 0, tag1, tag2); }
Frame State(char tag, std::uint8_t state) { return Tagged(tag, 0, state); }
Frame Reading(std::uint32_t bits) {
  Frame f = Tagged('E');
  // The value goes into bytes 4 to 7, lowest byte first: 0x01020304 is sent as 04 03 02 01.
  for (int i = 0; i < 4; ++i) f[4 + i] = static_cast<std::uint8_t>(bits >> (8 * i));
  return f;
}
// A text block at `offset` with up to ten characters (a shorter text ends
// with its zero).
Frame Text(std::uint16_t offset, const std::string& chars) {
  // 11 and 3 are the tags of "*IDN?"; with other tags the frame would be refused as unexpected
  // before its text is looked at.
  Frame f = Tagged('T', 0, 11, 3);
  f[4] = static_cast<std::uint8_t>(offset & 0xFF);
  f[5] = static_cast<std::uint8_t>(offset >> 8);
  // Six bytes of header and ten characters fill the sixteen-byte frame exactly. A shorter text
  // leaves zeros behind it, which end the string.
  std::memcpy(&f[6], chars.data(), std::min<std::size_t>(10, chars.size()));
  return f;
}
// The identification as ten-character blocks with the terminating zero.
std::vector<Frame> TextBlocks(const std::string& text) {
  std::vector<Frame> frames;
  // The zero counts as a character: the 48 characters of kIdentity become 49 and need five blocks,
  // at offsets 0 to 40. A text of 50 characters would need a sixth block holding just the zero.
  const std::string withZero = text + std::string(1, '\0');
  for (std::size_t offset = 0; offset < withZero.size(); offset += 10) {
    frames.push_back(Text(static_cast<std::uint16_t>(offset), withZero.substr(offset, 10)));
  }
  return frames;
}

const std::string kIdentity = "MORVA & TEKLUND, KVX-Z1 4400.105.02, 12, 3.4.5.6";

// ---------------------------------------------------------------------------
// What the test records

struct Record {
  // Whole lines with their newline, in the order received, so tests can compare both the text and
  // the sequence.
  std::vector<std::string> lines;  // commands the sensor received
  std::vector<std::pair<int, int>> errors;
  std::vector<std::uint32_t> readings;
  int zeroingReady = 0;
  // It is also the value of the next reading, so a reading tells which measurement it came from.
  std::uint32_t measurements = 0;  // INIT:IMM answered by the good sensor
};
// Shared by the sensor task, the protocol's callbacks and the test body; RunSession resets it
// before the tasks exist.
Record gRecord;
Script gScript;
std::function<void()> gBody;
bool gBodyDone = false;

// The reading is kept as raw bits: GoodSensor sends a plain count, the simulated sensor a float.
void OnResult(std::uint32_t reading) { gRecord.readings.push_back(reading); }
void OnError(std::uint8_t kind, std::uint8_t code) { gRecord.errors.emplace_back(kind, code); }
void OnZeroingReady() { ++gRecord.zeroingReady; }

// A sensor that follows the protocol; its readings count the measurements.
std::vector<Frame> GoodSensor(const std::string& line) {
  struct Row {
    const char* prefix;
    std::uint8_t tag1, tag2;
  };
  // A row ending in a newline needs the whole line to match; the rows for aperture, longest time
  // and frequency stop before the number and accept any value.
  static const Row kAcks[] = {
      {"*RST\n", 11, 1},          {"SENS:FUNC \"POW:AVG\"\n", 3, 10},
      {"SENS:AVER:STAT ON\n", 3, 4}, {"SENS:AVER:COUN:AUTO ON\n", 3, 2},
      {"SENS:AVER:COUN:AUTO OFF\n", 3, 2}, {"SENS:AVER:TCON MOV\n", 3, 5},
      {"SENS:POW:AVG:SMO:STAT ON\n", 4, 4}, {"SENS:POW:AVG:APER", 4, 1},
      {"SENS:AVER:COUN 16\n", 3, 1}, {"SENS:AVER:COUN:AUTO:TYPE NSR\n", 3, 22},
      {"SENS:AVER:COUN:AUTO:NSR 0.05\n", 3, 21}, {"SENS:AVER:COUN:AUTO:MTIM", 3, 18},
      {"SENS:FREQ", 3, 9},
  };
  // The probe gets a state frame and no acknowledge, because its row in the command table has no
  // tags.
  if (line == "\n") return {State('z', 0)};
  if (line == "*IDN?\n") {
    std::vector<Frame> frames = TextBlocks(kIdentity);
    frames.push_back(Ack(11, 3));
    return frames;
  }
  if (line == "INIT:IMM\n") {
    // One measurement as the protocol sees it: state 2, the acknowledge, state 3, the reading, and
    // state 0 again. The counter is raised after use, so the first reading is 0.
    return {State('Z', 2), Ack(9, 3), State('Z', 3), Reading(gRecord.measurements++),
            State('Z', 0)};
  }
  if (line == "CAL:ZERO:AUTO once\n") {
    // Ten state frames come before the acknowledge, so zeroing lasts several ticks and the
    // protocol has to wait through them.
    std::vector<Frame> frames(10, State('z', 0));
    frames.push_back(Ack(1, 2));
    return frames;
  }
  for (const Row& row : kAcks) {
    if (line.rfind(row.prefix, 0) == 0) return {Ack(row.tag1, row.tag2)};
  }
  // An unknown command is answered with a sensor error, so a wrong text from the protocol shows up
  // in gRecord.errors.
  return {Tagged('Z', 0x84)};
}

// The scripted sensor: reads command lines from the link and answers each
// with the frames of the script, one tick after another.
void SensorTask(std::uint32_t, std::uint32_t) {
  // Kept across the sleeps, since a line may arrive in pieces.
  std::string line;
  for (;;) {
    std::uint8_t byte = 0;
    while (IOS_GetByteFromTransmitBuffer(IOS_H_UART_1, &byte) == OK) {
      line.push_back(static_cast<char>(byte));
      if (byte != '\n') continue;
      gRecord.lines.push_back(line);
      for (const Frame& frame : gScript(line)) {
        for (const std::uint8_t b : frame) {
          IOS_PutByteInReceiveBuffer(IOS_H_UART_1, b);
          // Raises the receive interrupt's work for each byte, as the serial hardware would; bytes
          // placed in the buffer alone would not notify the protocol.
          CTI_QueueHisrSource(CTI_HISR_PRIORITY_2, CTI_SRC_UART1_RECEIVE);
        }
        // Lets lower tasks run between two frames, so the protocol can react in the middle of an
        // answer.
        KRN_Sleep(1);
      }
      line.clear();
    }
    // This task runs above the protocol, so polling without a sleep would never let the protocol
    // run.
    KRN_Sleep(1);
  }
}

void BodyTask(std::uint32_t, std::uint32_t) {
  gBody();
  // A failed ASSERT returns from gBody only, so the flag is still set and the session ends without
  // running to its limit.
  gBodyDone = true;
}

// False leaves the link to the simulated sensor, so that two sensors do not answer on it.
bool gWithScriptedSensor = true;

// In the start hook, after the parts the protocol stands on.
void StartTasks() {
  if (gWithScriptedSensor) {
    // At the simulated hardware's level, above the protocol.
    ITM_CreateNormalTask(8192, 12, SensorTask, "SENSOR", 0, nullptr, nullptr, 0,
                         KRN_ENABLE_PREEMPT);
  }
  // At the sweep engine's level, which commands the protocol.
  ITM_CreateNormalTask(8192, 8, BodyTask, "TESTBODY", 0, nullptr, nullptr, 0,
                       KRN_ENABLE_PREEMPT);
}

// Runs one test as a complete firmware start with fresh records. The globals are set before the
// boot because the start hook creates the tasks that use them.
void RunSession(Script script, std::function<void()> body, bool scripted = true) {
  // Declared before the boot object and so destroyed after it: the directory outlives the firmware
  // that runs on it.
  krn_testing::TemporaryRoot root;
  gRecord = Record{};
  gScript = std::move(script);
  gBody = std::move(body);
  gBodyDone = false;
  gWithScriptedSensor = scripted;
  using kvx_testing::BootPart;
  kvx_testing::FirmwareBoot boot({BootPart::kServices, BootPart::kDataObjects,
                                  BootPart::kCalibrationObject, BootPart::kClock,
                                  BootPart::kBoardServices, BootPart::kMeasurementDrivers,
                                  BootPart::kUart, BootPart::kSerialService, BootPart::kComPorts,
                                  BootPart::kPowerSensor},
                                 StartTasks);
  // The limit only ends a session that hangs; the body normally finishes first and the kernel
  // stops at once.
  EXPECT_TRUE(boot.Kernel().RunUntil([] { return gBodyDone; }, 3600000));
}

// Sleeps tick by tick until `condition` holds, at most `maxTicks`.
bool WaitFor(const std::function<bool()>& condition, UNSIGNED maxTicks) {
  // The condition is tested before each sleep and once more after the last, so a change in the
  // final tick still counts and a limit of 0 tests once.
  for (UNSIGNED t = 0; t < maxTicks; ++t) {
    if (condition()) return true;
    KRN_Sleep(1);
  }
  return condition();
}

// The callbacks must be set before PSP_Start, because the protocol task asserts all three when it
// takes the start.
void StartProtocol(double frequency = 1.0e9, std::uint32_t mode = PSP_MEAS_TIME_SHORT) {
  PSP_SetResultCallback(OnResult);
  PSP_SetErrorCallback(OnError);
  PSP_SetZeroingReadyCallback(OnZeroingReady);
  PSP_SetUserSettings(frequency, mode);
  PSP_Start();
}

using Errors = std::vector<std::pair<int, int>>;

// ---------------------------------------------------------------------------

TEST(PspConnect, ASilentSensorGetsThirtyProbesThenNoAnswer) {
  RunSession([](const std::string&) { return std::vector<Frame>{}; },
      [] {
        const UNSIGNED start = KRN_RetrieveClock();
        StartProtocol();
        ASSERT_TRUE(WaitFor([] { return !gRecord.errors.empty(); }, 1000));
        EXPECT_EQ(gRecord.errors, (Errors{{PSP_ERROR_KIND_PROTOCOL, PSP_ERR_NO_ANSWER}}));
        // Only bare newlines were sent: without an answer the protocol never gets as far as
        // "*IDN?".
        EXPECT_EQ(gRecord.lines, std::vector<std::string>(30, "\n"));
        const UNSIGNED elapsed = KRN_RetrieveClock() - start;
        // Thirty probes in 300 ticks make ten ticks for each; the two spare ticks allow for the
        // polling of WaitFor.
        EXPECT_GE(elapsed, 300u);
        EXPECT_LE(elapsed, 302u);
        // The link as the protocol set it up.
        EXPECT_EQ(IOS_GetUartBaudrate(IOS_H_UART_1), 115200u);
        EXPECT_EQ(IOS_GetEndCharControl(IOS_H_UART_1), DISABLE);
        EXPECT_EQ(IOS_GetReceiveXonXoff(IOS_H_UART_1), DISABLE);
        EXPECT_EQ(IOS_GetTransmitXonXoff(IOS_H_UART_1), DISABLE);
        // The receive callback is what turns arriving bytes into data events for the protocol
        // task.
        EXPECT_NE(IOS_GetUartControlBlock(IOS_H_UART_1)->pUserCallback, nullptr);
        // In error until stopped; the stop releases the link.
        EXPECT_TRUE(PSP_IsRunning());
        // PSP_Stop returns after the shutdown is complete, so the checks below need no waiting.
        PSP_Stop();
        EXPECT_FALSE(PSP_IsRunning());
        EXPECT_EQ(MSS_GetComPort(PSP_PORT).open, 0);
        EXPECT_EQ(MSS_GetComPort(PSP_PORT).hasAccess, 0);
        EXPECT_EQ(IOS_GetUartControlBlock(IOS_H_UART_1)->pUserCallback, nullptr);
      });
}

TEST(PspSession, IdentifiesConfiguresAndMeasures) {
  RunSession(GoodSensor, [] {
    StartProtocol(1.0e9, PSP_MEAS_TIME_LONG);
    ASSERT_TRUE(WaitFor([] { return gRecord.readings.size() >= 3; }, 5000));
    EXPECT_TRUE(gRecord.errors.empty());
    // The first eight lines are the same for every mode; the settings for frequency and time
    // follow. Automatic averaging is therefore switched on twice, once in each part.
    const std::vector<std::string> expected = {
        "\n",
        "*IDN?\n",
        "*RST\n",
        "SENS:FUNC \"POW:AVG\"\n",
        "SENS:AVER:STAT ON\n",
        "SENS:AVER:COUN:AUTO ON\n",
        "SENS:AVER:TCON MOV\n",
        "SENS:POW:AVG:SMO:STAT ON\n",
        "SENS:FREQ 1.000000000e+09\n",
        "SENS:POW:AVG:APER 4.00e-02\n",
        "SENS:AVER:COUN:AUTO ON\n",
        "SENS:AVER:COUN:AUTO:TYPE NSR\n",
        "SENS:AVER:COUN:AUTO:NSR 0.05\n",
        "SENS:AVER:COUN:AUTO:MTIM 3.0\n",
        "INIT:IMM\n",
    };
    // Measuring goes on while the test looks, so further "INIT:IMM" lines may follow and only the
    // beginning is compared.
    ASSERT_GE(gRecord.lines.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(gRecord.lines.begin(),
                                       gRecord.lines.begin() + expected.size()),
              expected);
    PSP_Stop();
    EXPECT_FALSE(PSP_IsRunning());
  });
}

TEST(PspSession, EachTimeModeReportsEveryNthReading) {
  struct Case {
    std::uint32_t mode;
    // The protocol passes on one reading out of this many, starting with the first.
    std::uint32_t divisor;
    std::vector<std::string> settings;
  };
  // The long mode has no settings here because the test above compares them in full.
  const Case cases[] = {
      {PSP_MEAS_TIME_SHORT, 2,
       {"SENS:FREQ 2.500000000e+08\n", "SENS:POW:AVG:APER 4.00e-02\n", "SENS:AVER:COUN:AUTO ON\n",
        "SENS:AVER:COUN:AUTO:TYPE NSR\n", "SENS:AVER:COUN:AUTO:NSR 0.05\n",
        "SENS:AVER:COUN:AUTO:MTIM 1.0\n"}},
      {PSP_MEAS_TIME_LONG, 5, {}},
      {PSP_MEAS_TIME_FIXED, 4,
       {"SENS:FREQ 2.500000000e+08\n", "SENS:POW:AVG:APER 1.00e-01\n", "SENS:AVER:COUN 16\n",
        "SENS:AVER:COUN:AUTO OFF\n"}},
  };
  for (const Case& c : cases) {
    RunSession(GoodSensor, [&c] {
      StartProtocol(2.5e8, c.mode);
      ASSERT_TRUE(WaitFor([] { return gRecord.measurements >= 20; }, 20000));
      PSP_Stop();
      std::vector<std::uint32_t> expected;
      // The readings are measurement counts, so for divisor 5 and 20 measurements the callback
      // must have seen 0, 5, 10 and 15.
      for (std::uint32_t i = 0; i < gRecord.measurements; i += c.divisor) expected.push_back(i);
      EXPECT_EQ(gRecord.readings, expected) << "mode " << c.mode;
      if (!c.settings.empty()) {
        // Skips the probe, "*IDN?", "*RST" and the five fixed configuration commands.
        EXPECT_EQ(std::vector<std::string>(gRecord.lines.begin() + 8,
                                           gRecord.lines.begin() + 8 + c.settings.size()),
                  c.settings);
      }
    });
  }
}

TEST(PspIdentify, TextBlocksAreCheckedForOrderCompletenessLengthAndModel) {
  // Six characters and 233 dots make 239; with the ending zero that is 240, exactly 24 blocks of
  // ten. Ten characters more need a 25th block.
  const std::string k24Blocks = "KVX-Z1" + std::string(233, '.');  // 239 characters
  struct Case {
    const char* name;
    std::vector<Frame> answer;  // to "*IDN?\n", before the acknowledge
    Errors errors;
  };
  // The order case jumps from offset 0 to 20 where 10 is due. The incomplete case gives the string
  // length 4 explicitly, since the zero inside the literal would otherwise end it and the early
  // end of text would be lost.
  std::vector<Case> cases = {
      {"48 characters in five blocks", TextBlocks(kIdentity), {}},
      {"block out of order",
       {Text(0, "MORVA & TE"), Text(20, "KVX-Z1 440")},
       {{PSP_ERROR_KIND_PROTOCOL, PSP_ERR_TEXT_ORDER}}},
      {"text ends before the last block",
       {Text(0, "KVX-Z1 440"), Text(10, std::string("0.1\0", 4)), Text(20, "more text.")},
       {{PSP_ERROR_KIND_PROTOCOL, PSP_ERR_TEXT_INCOMPLETE}}},
      {"24 blocks fit", TextBlocks(k24Blocks), {}},
      {"a 25th block is too long", TextBlocks(k24Blocks + "0123456789"),
       {{PSP_ERROR_KIND_PROTOCOL, PSP_ERR_TEXT_TOO_LONG}}},
      {"another model", TextBlocks("MORVA & TEKLUND, KVX-Z2"),
       {{PSP_ERROR_KIND_PROTOCOL, PSP_ERR_WRONG_MODEL}}},
      {"no text at all", {}, {{PSP_ERROR_KIND_PROTOCOL, PSP_ERR_WRONG_MODEL}}},
  };
  for (const Case& c : cases) {
    RunSession(
        [&c](const std::string& line) {
          // Everything but the identification is answered well, so any error comes from the text
          // under test.
          if (line != "*IDN?\n") return GoodSensor(line);
          std::vector<Frame> frames = c.answer;
          // The acknowledge closes the request in every case, so a refused text cannot be mistaken
          // for a missing answer.
          frames.push_back(Ack(11, 3));
          return frames;
        },
        [&c] {
          StartProtocol();
          // Either outcome ends the wait: an error, or a third line, which means the protocol went
          // on past the probe and "*IDN?".
          WaitFor([] { return !gRecord.errors.empty() || gRecord.lines.size() > 2; }, 2000);
          EXPECT_EQ(gRecord.errors, c.errors) << c.name;
          // Accepted: the configuration follows; refused: nothing more is sent.
          EXPECT_EQ(gRecord.lines.size() > 2, c.errors.empty()) << c.name;
          // A refused identification leaves the protocol in its error state, which still counts as
          // running until PSP_Stop.
          EXPECT_TRUE(PSP_IsRunning());
          PSP_Stop();
        });
  }
}

TEST(PspFrames, UnsoundFramesReportTheirFaults) {
  Frame nonZero = State('z', 0);
  // Byte 9 lies in the range from 4 to 15 that must be zero in a 'z' frame; the header stays
  // valid, so this is the only fault.
  nonZero[9] = 1;
  struct Case {
    const char* name;
    Frame answer;  // to the first probe
    Errors errors;
  };
  // Each faulty frame breaks one rule, so exactly one error is expected. The acknowledge 3, 9 is a
  // real command's, but after a probe no request is open to match it.
  const Case cases[] = {
      {"sensor error", Tagged('Z', 0x84), {{PSP_ERROR_KIND_SENSOR, 0x84}}},
      {"unknown tag", Tagged('Q'), {{PSP_ERROR_KIND_PROTOCOL, PSP_ERR_UNEXPECTED_FRAME}}},
      {"acknowledge without request", Ack(3, 9),
       {{PSP_ERROR_KIND_PROTOCOL, PSP_ERR_UNEXPECTED_FRAME}}},
      {"state above 3", State('Z', 4), {{PSP_ERROR_KIND_PROTOCOL, PSP_ERR_STATE}}},
      {"payload not zero", nonZero, {{PSP_ERROR_KIND_PROTOCOL, PSP_ERR_NON_ZERO}}},
      {"status frames pass", Tagged('U'), {}},
  };
  for (const Case& c : cases) {
    RunSession(
        [&c](const std::string& line) {
          if (line == "\n") return std::vector<Frame>{c.answer};
          return GoodSensor(line);
        },
        [&c] {
          StartProtocol();
          // A sound frame reports nothing, so the wait also ends when the protocol sends a second
          // line.
          WaitFor([] { return !gRecord.errors.empty() || gRecord.lines.size() > 1; }, 2000);
          EXPECT_EQ(gRecord.errors, c.errors) << c.name;
          PSP_Stop();
        });
  }
}

TEST(PspFrames, ABurstOfFramesIsReadWithoutLoss) {
  RunSession(
      [](const std::string& line) {
        if (line == "*IDN?\n") {
          // Twelve status frames ahead of the text, more than the protocol's
          // ring holds.
          std::vector<Frame> frames(12, Tagged('V'));
          // The normal answer follows the status frames; a lost text block would break the order
          // of offsets and be reported.
          for (const Frame& f : GoodSensor(line)) frames.push_back(f);
          return frames;
        }
        return GoodSensor(line);
      },
      [] {
        // All frames of the answer at once, before the protocol reads any.
        StartProtocol();
        // A reading arrives only after the identification and the whole configuration went
        // through.
        ASSERT_TRUE(WaitFor([] { return !gRecord.readings.empty(); }, 3000));
        EXPECT_TRUE(gRecord.errors.empty());
        PSP_Stop();
      });
}

TEST(PspZeroing, ZeroesAfterTheCurrentMeasurementAndMeasuresOn) {
  RunSession(GoodSensor, [] {
    StartProtocol(1.0e9, PSP_MEAS_TIME_SHORT);
    ASSERT_TRUE(WaitFor([] { return !gRecord.readings.empty(); }, 3000));
    // Asked for while the protocol is measuring without a pause, so the request has to find its
    // place between two measurements.
    PSP_RequestZeroing();
    ASSERT_TRUE(WaitFor([] { return gRecord.zeroingReady == 1; }, 1000));
    const auto zero = std::find(gRecord.lines.begin(), gRecord.lines.end(),
                                std::string("CAL:ZERO:AUTO once\n"));
    ASSERT_NE(zero, gRecord.lines.end());
    // Zeroing comes straight after a measurement command, with no other command in between. The
    // probe is always the first line, so the step back stays inside the list.
    EXPECT_EQ(*(zero - 1), "INIT:IMM\n");
    const std::size_t before = gRecord.readings.size();
    // At least two new readings are required, which shows that measuring continues after the
    // zeroing and does not end with a single late reading.
    ASSERT_TRUE(WaitFor([before] { return gRecord.readings.size() > before + 1; }, 3000));
    EXPECT_TRUE(gRecord.errors.empty());
    PSP_Stop();
  });
}

TEST(PspSession, ASensorThatNeverAcknowledgesEndsInNoAnswer) {
  RunSession(
      [](const std::string& line) {
        if (line == "INIT:IMM\n") {
          // The measurement works but its acknowledge is missing, so every "INIT:IMM" leaves one
          // request entry open.
          return std::vector<Frame>{State('Z', 2), Reading(gRecord.measurements++),
                                    State('Z', 0)};
        }
        return GoodSensor(line);
      },
      [] {
        StartProtocol(1.0e9, PSP_MEAS_TIME_SHORT);
        ASSERT_TRUE(WaitFor([] { return !gRecord.errors.empty(); }, 10000));
        // Ten measurements fill the open requests; the eleventh is not sent.
        EXPECT_EQ(gRecord.measurements, 10u);
        // The overflow is reported once, as no answer, although readings kept coming.
        EXPECT_EQ(gRecord.errors, (Errors{{PSP_ERROR_KIND_PROTOCOL, PSP_ERR_NO_ANSWER}}));
        EXPECT_TRUE(PSP_IsRunning());
        PSP_Stop();
      });
}

TEST(PspSession, StopsAndStartsAgain) {
  RunSession(GoodSensor, [] {
    StartProtocol();
    ASSERT_TRUE(WaitFor([] { return !gRecord.readings.empty(); }, 3000));
    PSP_Stop();
    EXPECT_FALSE(PSP_IsRunning());
    KRN_Sleep(2);  // the sensor takes what was sent before the stop
    // The list is not cleared, so this count is also the index of the first line sent after the
    // restart.
    const std::size_t lines = gRecord.lines.size();
    KRN_Sleep(100);
    EXPECT_EQ(gRecord.lines.size(), lines);  // nothing is sent while stopped
    // Emptied so that the wait below can only be met by a reading of the second run.
    gRecord.readings.clear();
    PSP_SetUserSettings(2.0e9, PSP_MEAS_TIME_FIXED);
    PSP_Start();
    ASSERT_TRUE(WaitFor([] { return !gRecord.readings.empty(); }, 3000));
    // A restart begins again with the probe, not with the settings, although the sensor was
    // identified before.
    EXPECT_EQ(gRecord.lines[lines], "\n");
    EXPECT_TRUE(gRecord.errors.empty());
    PSP_Stop();
  });
}

TEST(PspSession, ChecksItsArguments) {
  // The threadsafe style runs each death test in a newly started copy of the test program, so the
  // exit ends that copy and this session goes on.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  RunSession(GoodSensor, [] {
    EXPECT_EXIT(PSP_SetUserSettings(1.0e9, MEAS_TIME_MAX), testing::ExitedWithCode(1),
                "time < MEAS_TIME_MAX");
    EXPECT_EXIT(PSP_SetUserSettings(-1.0, 0), testing::ExitedWithCode(1), "frequency >= 0.0");
    // StartProtocol is not used in this test, so no callback is set and the start fails at the
    // first of the three checks.
    EXPECT_EXIT(PSP_Start(), testing::ExitedWithCode(1), "psp_pMeasResultCallBack != NULL");
  });
}

// The simulated sensor of "SIMTASK" on the other end of the link.
TEST(PspWithSimulatedSensor, ReadsAboutMinusTenDbm) {
  // The script may be null because the last argument keeps the sensor task, its only caller, from
  // being created.
  RunSession(
      nullptr,
      [] {
        // A fixed seed makes the simulated level and its spread the same in every run.
        DRV_SimSeedRandom(7);
        DRV_SetMeasMode(DRV_MEAS_MODE_POWER_SENSOR);
        // The sensor must show at the auxiliary input before the start, or the probes could run
        // out unanswered.
        ASSERT_TRUE(WaitFor([] { return DRV_ProbeAuxInput() != 0; }, 200));
        StartProtocol(1.0e9, PSP_MEAS_TIME_FIXED);
        ASSERT_TRUE(WaitFor([] { return gRecord.readings.size() >= 3; }, 20000));
        EXPECT_TRUE(gRecord.errors.empty());
        for (const std::uint32_t bits : gRecord.readings) {
          float watts = 0.0f;
          // The bits are a float in watts; copying the bytes reads them without converting the
          // integer's value.
          std::memcpy(&watts, &bits, sizeof watts);
          // Watts to dBm: 0.0001 W gives -40 dB, and 30 more for milliwatts makes -10 dBm.
          const double dbm = 10.0 * std::log10(watts) + 30.0;
          // Level offset -10.68 to -9.70 dB, spread at most 0.775 dB.
          EXPECT_GT(dbm, -11.46);
          EXPECT_LT(dbm, -8.92);
        }
        PSP_Stop();
        DRV_SetMeasMode(DRV_MEAS_MODE_OFF);
      },
      false);
}

}  // namespace
