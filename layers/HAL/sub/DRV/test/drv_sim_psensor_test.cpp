// drv_sim_psensor_test.cpp - the simulated power sensor's answers on the
// power-sensor link.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "drv_sim_local.h"
#include "drv_firmware_testing.h"
#include "drv_uart.h"
#include "ios_testing.h"

namespace {

using Frame = std::array<std::uint8_t, 16>;

// Runs `body` with the power-sensor link's control block set up and the
// simulation as at the program's start.
void RunWithLink(const std::function<void()>& body) {
  // The set-up runs inside the firmware callback, ahead of the body, so each test starts from the
  // same link and simulation state whichever tests ran before it.
  drv_test::RunInFirmware([&body] {
    DRV_SimInit();
    DRV_UartInit();
    ios_UartInit();
    body();
  });
}

// Every complete frame waiting in the link's receive ring.
std::vector<Frame> TakeFrames() {
  // Draining stops at the first read that yields less than a whole 16-byte frame, so a partial
  // frame at the end is not returned. Since the ring is emptied, the next call sees the frames of
  // the next answer only.
  std::vector<Frame> frames;
  Frame frame{};
  while (IOS_ReadAvailable(IOS_H_UART_1, frame.data(), 16) == 16) frames.push_back(frame);
  return frames;
}

// Joins the first byte of each frame, in order of arrival, so that one string comparison checks
// both the number of frames and their sequence: "ZRZEZ" stands for five frames.
std::string Tags(const std::vector<Frame>& frames) {
  std::string tags;
  for (const Frame& f : frames) tags.push_back(static_cast<char>(f[0]));
  return tags;
}

// The length leaves out the terminating zero, and no line end is added: a caller that wants a
// complete line must put "\n" into the text itself.
void Send(const char* pLine) {
  IOS_Write(IOS_H_UART_1, pLine, static_cast<std::uint16_t>(std::strlen(pLine)), 0);
}

// Reads one line from the link, as "SIMTASK" does, and answers it.
std::vector<Frame> Answer(const char* pLine) {
  // The line has to be on the link before the read, which gets 0 as its second argument. Because
  // received starts out false, a read that leaves it untouched fails the check.
  Send(pLine);
  bool received = false;
  drv_SimReadCommand(&received, 0);
  EXPECT_TRUE(received) << pLine;
  drv_SimDispatchCommand(drv_SimCommandLine());
  return TakeFrames();
}

TEST(SimPowerSensor, IdentifiesInFiveTextBlocksThenAcknowledges) {
  RunWithLink([] {
    drv_SimPowerSensorReset();
    const std::vector<Frame> frames = Answer("*IDN?\n");
    // This must be an ASSERT, as the checks below index frames 0 to 5.
    ASSERT_EQ(Tags(frames), "TTTTTR");
    std::string text;
    for (int i = 0; i < 5; ++i) {
      const Frame& f = frames[i];
      EXPECT_EQ(f[2], 11);
      EXPECT_EQ(f[3], 3);
      // Bytes 4 and 5 form the block's text offset, low byte first: 0, 10, 20, 30 and 40 for the
      // five blocks.
      EXPECT_EQ(f[4] | (f[5] << 8), 10 * i);
      text.append(reinterpret_cast<const char*>(&f[6]), 10);
    }
    // The five blocks give 50 bytes, but the text has only 48 characters. Going through c_str()
    // cuts at the zero in position 48 and so drops the leftover byte behind it.
    EXPECT_EQ(std::string(text.c_str()), "MORVA & TEKLUND, KVX-Z1 4400.105.02, 12, 3.4.5.6");
    // The last block: eight characters and the zero; its last byte is left
    // over from the block before.
    EXPECT_EQ(frames[4][14], 0);
    EXPECT_EQ(frames[4][15], frames[3][15]);
    EXPECT_EQ(frames[5][2], 11);
    EXPECT_EQ(frames[5][3], 3);
  });
}

TEST(SimPowerSensor, SettingCommandsAreAcknowledgedWithTheirTags) {
  struct Case {
    const char* line;
    char tag;
    std::uint8_t byte1, byte2, byte3;
    float spread;  // the spread divisor afterwards
  };
  // The rows share one sensor state, so their order matters: the spread of 0.2 set by
  // "SENS:AVER:COUN 16" is still expected in the two rows after it. "APERwhatever" gets the same
  // answer as a proper aperture value, so the text behind the keyword does not affect the
  // acknowledge.
  const Case cases[] = {
      {"\n", 'z', 0, 0, 0, 0.0f},
      {"*RST\n", 'R', 0, 11, 1, 0.0f},
      {"SENS:POW:AVG:APER 4.00e-02\n", 'R', 0, 4, 1, 0.0f},
      {"SENS:POW:AVG:APERwhatever\n", 'R', 0, 4, 1, 0.0f},
      {"SENS:AVER:COUN:AUTO:MTIM 1.0\n", 'R', 0, 3, 18, 0.02f},
      {"SENS:AVER:COUN:AUTO:MTIM 3.0\n", 'R', 0, 3, 18, 0.1f},
      {"SENS:AVER:COUN 16\n", 'R', 0, 3, 1, 0.2f},
      {"SENS:AVER:COUN:AUTO OFF\n", 'R', 0, 3, 2, 0.2f},
      {"SENS:NOTHING\n", 'Z', 132, 0, 0, 0.2f},
  };
  RunWithLink([&cases] {
    drv_SimPowerSensorReset();
    for (const Case& c : cases) {
      const std::vector<Frame> frames = Answer(c.line);
      ASSERT_EQ(frames.size(), 1u) << c.line;
      EXPECT_EQ(frames[0][0], c.tag) << c.line;
      EXPECT_EQ(frames[0][1], c.byte1) << c.line;
      EXPECT_EQ(frames[0][2], c.byte2) << c.line;
      EXPECT_EQ(frames[0][3], c.byte3) << c.line;
      EXPECT_FLOAT_EQ(drv_SimGetPowerSensorState().spreadDivisor, c.spread) << c.line;
    }
  });
}

TEST(SimPowerSensor, ALevelOffsetIsDrawnOnlyWhenTheFrequencyLeavesIts128HzBand) {
  RunWithLink([] {
    // The draws the offsets take, found by replaying the generator.
    DRV_SimSeedRandom(5);
    // The reset takes the first random number for its offset, so the seed must be set before it.
    drv_SimPowerSensorReset();
    EXPECT_EQ(drv_SimGetPowerSensorState().frequency, 5.0e9f);
    const float startOffset = drv_SimGetPowerSensorState().levelOffset;
    Answer("SENS:FREQ 1.000000000e+09\n");
    EXPECT_EQ(drv_SimGetPowerSensorState().frequency, 1.0e9f);
    const float newOffset = drv_SimGetPowerSensorState().levelOffset;
    // Only 10 Hz above the frequency just set, so the offset has to stay as it is.
    Answer("SENS:FREQ 1.000000010e+09\n");
    EXPECT_EQ(drv_SimGetPowerSensorState().levelOffset, newOffset);
    // Marks how far the generator has advanced. The reset and the first frequency took one number
    // each, so this must be the third; a draw by the second frequency would make it the fourth.
    const std::uint32_t next = DRV_SimRandom();

    DRV_SimSeedRandom(5);
    const std::uint32_t first = DRV_SimRandom();
    const std::uint32_t second = DRV_SimRandom();
    // The cast to int comes before the subtraction because an unsigned value below 88 would wrap
    // around. The low seven bits, 0 to 127, give offsets from about -10.68 to -9.7.
    EXPECT_FLOAT_EQ(startOffset, static_cast<float>(static_cast<int>(first & 127) - 88) / 130.0f - 10.0f);
    EXPECT_FLOAT_EQ(newOffset, static_cast<float>(static_cast<int>(second & 127) - 88) / 130.0f - 10.0f);
    EXPECT_EQ(next, DRV_SimRandom());  // the second frequency drew nothing
  });
}

TEST(SimPowerSensor, AMeasurementReportsAboutMinusTenDbm) {
  RunWithLink([] {
    drv_SimPowerSensorReset();
    Answer("SENS:AVER:COUN 16\n");
    for (int i = 0; i < 15; ++i) {  // 76 answers: no status frames yet
      const UNSIGNED start = KRN_RetrieveClock();
      const std::vector<Frame> frames = Answer("INIT:IMM\n");
      EXPECT_GE(KRN_RetrieveClock() - start, 8u + 5u);
      ASSERT_EQ(Tags(frames), "ZRZEZ");
      EXPECT_EQ(frames[0][2], 2);
      EXPECT_EQ(frames[1][2], 9);
      EXPECT_EQ(frames[1][3], 3);
      EXPECT_EQ(frames[2][2], 3);
      EXPECT_EQ(frames[4][2], 0);
      float watts = 0.0f;
      // The reading starts at byte 4 of a byte array, so it is copied out instead of being read
      // through a float pointer, which would break the aliasing rules.
      std::memcpy(&watts, &frames[3][4], sizeof watts);
      // Watts to dBm: 0.0001 W gives -40 + 30 = -10 dBm, which is why the result can be compared
      // with the level offset directly.
      const double dbm = 10.0 * std::log10(watts) + 30.0;
      EXPECT_NEAR(dbm, drv_SimGetPowerSensorState().levelOffset, 0.7751);
    }
  });
}

TEST(SimPowerSensor, WithoutAveragingTheReadingHasNoSpread) {
  RunWithLink([] {
    drv_SimPowerSensorReset();
    const std::vector<Frame> frames = Answer("INIT:IMM\n");
    ASSERT_EQ(Tags(frames), "ZRZEZ");
    float watts = 0.0f;
    std::memcpy(&watts, &frames[3][4], sizeof watts);
    // The spread divisor is 0 after a reset, and dividing by it would give an infinity or a NaN.
    // This is ruled out before the logarithm is taken.
    ASSERT_TRUE(std::isfinite(watts));
    EXPECT_NEAR(10.0 * std::log10(watts) + 30.0, drv_SimGetPowerSensorState().levelOffset, 1e-4);
  });
}

TEST(SimPowerSensor, ZeroingSendsTenIdleFramesThenTheAcknowledge) {
  RunWithLink([] {
    drv_SimPowerSensorReset();
    const UNSIGNED start = KRN_RetrieveClock();
    const std::vector<Frame> frames = Answer("CAL:ZERO:AUTO once\n");
    EXPECT_EQ(Tags(frames), "zzzzzzzzzzR");
    EXPECT_EQ(frames[10][2], 1);
    EXPECT_EQ(frames[10][3], 2);
    EXPECT_GE(KRN_RetrieveClock() - start, 110u);
  });
}

TEST(SimPowerSensor, EveryHundredAndFirstAnswerIsPrecededByThreeStatusFrames) {
  RunWithLink([] {
    // All 100 frames wait in the ring until they are taken, so it must hold at least 1600 bytes.
    for (int i = 0; i < 100; ++i) drv_SimSendIdleFrame();
    EXPECT_EQ(Tags(TakeFrames()), std::string(100, 'z'));
    drv_SimPowerSensorReset();  // a new start keeps the count
    drv_SimSendIdleFrame();
    EXPECT_EQ(Tags(TakeFrames()), "UVWz");
    // The status frames themselves do not count as answers: after "UVWz" another 100 plain frames
    // follow before the next group.
    for (int i = 0; i < 100; ++i) drv_SimSendIdleFrame();
    EXPECT_EQ(Tags(TakeFrames()), std::string(100, 'z'));
    drv_SimSendIdleFrame();
    EXPECT_EQ(Tags(TakeFrames()), "UVWz");
  });
}

TEST(SimPowerSensor, LinesArriveInPiecesAndOverlongLinesAreCut) {
  RunWithLink([] {
    drv_SimPowerSensorReset();
    bool received = true;
    Send("*ID");
    drv_SimReadCommand(&received, 3);
    EXPECT_FALSE(received);
    Send("N?\nINIT");
    drv_SimReadCommand(&received, 0);
    EXPECT_TRUE(received);
    EXPECT_STREQ(drv_SimCommandLine(), "*IDN?\n");
    drv_SimReadCommand(&received, 0);
    EXPECT_FALSE(received);  // "INIT" waits for the rest of its line

    // Drops the pending "INIT", which would otherwise become the start of the long line.
    drv_SimPowerSensorReset();
    const std::string longLine = std::string(60, 'A') + "\n";
    Send(longLine.c_str());
    drv_SimReadCommand(&received, 0);
    EXPECT_TRUE(received);
    // The reader hands out at most 49 characters at a time, here without a line end. The other 11
    // of the 60 are not lost but come as a line of their own with the next read.
    EXPECT_EQ(std::string(drv_SimCommandLine()), std::string(49, 'A'));
    drv_SimReadCommand(&received, 0);
    EXPECT_TRUE(received);
    EXPECT_EQ(std::string(drv_SimCommandLine()), std::string(11, 'A') + "\n");
  });
}

}  // namespace
