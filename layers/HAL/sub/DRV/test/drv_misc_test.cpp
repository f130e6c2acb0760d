// drv_misc_test.cpp - the board services: DAC channels, slow ADC, backlight,
// buzzer, data interrupt, measurement mode, buses and the calibration
// record.
#include <gtest/gtest.h>

#include <cstring>

#include "drv_battery.h"
#include "drv_dcon.h"
#include "drv_misc.h"
#include "drv_misc_local.h"
#include "drv_firmware_testing.h"

namespace {

using drv_test::RunInFirmware;

// Present in every DAC word the tests expect, whatever the channel.
constexpr std::uint16_t kDacBits = 0x4000;

DRV_MISC_REGISTERS& Regs() { return DRV_MiscRegisters(); }

// Runs the driver's initialisation before each test without booting a kernel. Tests that read the
// ADC, switch the measurement mode or use a bus go through RunInFirmware instead.
class MiscTest : public testing::Test {
 protected:
  void SetUp() override { DRV_MiscInit(); }
};

// ---------------------------------------------------------------------------
// Interpolation and DAC channels

TEST(MiscInterpolate, RoundsTenthsToTheNearestInteger) {
  struct Case {
    std::int16_t x, x0, y0, x1, y1, result;
  };
  // Each row gives x, two points of a line and the expected y. Halves go upward on both sides of
  // zero, hence 2 for 1.5 but -1 for -1.5. The row with x = 1023 lies beyond its second point and
  // is extrapolated: 1023 x 1470 / 465 = 3234.
  constexpr Case kCases[] = {
      {5, 0, 0, 10, 3, 2},        // 1.5 goes up
      {-5, 0, 0, 10, 3, -1},      // -1.5 goes toward zero
      {500, 0, 251, 1000, 5, 128},
      {0, 0, 251, 1000, 5, 251},
      {1000, 0, 251, 1000, 5, 5},
      {1023, 0, 0, 465, 1470, 3234},
      {50, 0, 0, 100, 255, 128},  // 127.5 goes up
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(drv_Interpolate(c.x, c.x0, c.y0, c.x1, c.y1), c.result) << c.x << " " << c.y1;
  }
  // Two points with the same x define no line, so the function asserts. EXPECT_EXIT runs the call
  // in a child process, which lets the test itself go on.
  EXPECT_EXIT(drv_Interpolate(1, 2, 3, 2, 4), testing::ExitedWithCode(1), "x0 != x1");
}

TEST_F(MiscTest, DacChannelsWriteValueSelectBitsAndTheirOwnScaling) {
  struct Case {
    std::uint32_t channel;
    std::uint16_t value;
    std::uint16_t dac;  // register value
  };
  // Charge current runs along the line from 251 at 0 to 5 at 1000, so 500 gives 128, while the off
  // value bypasses the line and writes 255. Audio gain is a percentage of 255: 50 gives 127.5,
  // rounded to 128. The other rows pass the value unscaled and add the channel's select bits.
  constexpr Case kCases[] = {
      {DRV_DAC_CHARGE, DRV_DAC_CHARGE_OFF, 255 + kDacBits},
      {DRV_DAC_CHARGE, 500, 128 + kDacBits},
      {DRV_DAC_BACKLIGHT, 1000, 1000 + 0x1000 + kDacBits},
      {DRV_DAC_SLOW_ADC, 1023, 1023 + 0x1000 + kDacBits},
      {DRV_DAC_CLOCK_ADJUST, 0x123, 0x123 + 0x2000 + kDacBits},
      {DRV_DAC_AUDIO_GAIN, 50, 128 + kDacBits},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.channel);
    DRV_SetDacValue(c.channel, c.value);
    EXPECT_EQ(Regs().DAC[c.channel], c.dac);
    // The getter returns the value as requested, before scaling and without the select bits.
    EXPECT_EQ(DRV_GetDacValue(c.channel), c.value);
  }
  // Channels without a DAC write nothing and report the charge current.
  DRV_SetDacValue(3, 77);
  EXPECT_EQ(Regs().DAC[3], 0);
  // The 500 is the charge current from the table's second row, the last one to set it; reordering
  // or extending the charge rows changes this expectation.
  EXPECT_EQ(DRV_GetDacValue(3), 500);
  DRV_MiscShutdown();
  // Shutdown leaves a raw zero in the charge channel, not 251, which is the scaled code for a
  // current of zero.
  EXPECT_EQ(Regs().DAC[DRV_DAC_CHARGE], kDacBits);
  EXPECT_EQ(Regs().DAC[DRV_DAC_BACKLIGHT], 0x1000 + kDacBits);
}

TEST_F(MiscTest, StoppedChargingWritesTheValueForZeroAndKeepsTheCurrent) {
  DRV_SetDacValue(DRV_DAC_CHARGE, 500);
  DRV_StopCharging();
  EXPECT_EQ(Regs().DAC[DRV_DAC_CHARGE], 251 + kDacBits);
  // A request made while charging is stopped is dropped, not deferred: the getter still reports
  // 500, and resuming writes 128 again instead of the 5 that belongs to 1000.
  DRV_SetDacValue(DRV_DAC_CHARGE, 1000);
  EXPECT_EQ(Regs().DAC[DRV_DAC_CHARGE], 251 + kDacBits);
  EXPECT_EQ(DRV_GetDacValue(DRV_DAC_CHARGE), 500);
  DRV_ResumeCharging();
  EXPECT_EQ(Regs().DAC[DRV_DAC_CHARGE], 128 + kDacBits);
}

TEST_F(MiscTest, TheAudioCalibrationReappliesTheStoredPercentage) {
  DRV_SetAudioGain(50);
  // Changing either end of the line rewrites the register from the stored 50 %. With ends 0 and
  // 200 that gives 100; raising the lower end to 100 then gives 100 + (200 - 100) / 2 = 150.
  DRV_SetAudioCal100(200);
  EXPECT_EQ(DRV_GetDacValue(DRV_DAC_AUDIO_GAIN), 50);
  EXPECT_EQ(Regs().DAC[DRV_DAC_AUDIO_GAIN], 100 + kDacBits);
  DRV_SetAudioCal0(100);
  EXPECT_EQ(Regs().DAC[DRV_DAC_AUDIO_GAIN], 150 + kDacBits);
  EXPECT_EQ(DRV_GetDacValue(DRV_DAC_AUDIO_GAIN), 50);
}

TEST_F(MiscTest, DacRangeChecks) {
  EXPECT_EXIT(DRV_SetDacValue(DRV_DAC_AUDIO_GAIN, 101), testing::ExitedWithCode(1),
              "value <= DRV_MISC_AUDIO_GAIN_MAX");
  // 1001 is one above the highest current. The off value is also accepted, as a special case next
  // to the range.
  EXPECT_EXIT(DRV_SetDacValue(DRV_DAC_CHARGE, 1001), testing::ExitedWithCode(1),
              "\\(value <= MISC_CHARGE_CURRENT_MAX\\) \\|\\| \\(value == DRV_DAC_CHARGE_OFF\\)");
  EXPECT_EXIT(DRV_SetDacValue(DRV_DAC_MAX, 0), testing::ExitedWithCode(1), "channel < DRV_DAC_MAX");
  // The settling time depends on the bit being adjusted and doubles from bit 5 to bit 6. Bit 12 is
  // already outside the resolution.
  EXPECT_EQ(DRV_GetClockAdjustSettlingTime(5), 1000u);
  EXPECT_EQ(DRV_GetClockAdjustSettlingTime(6), 2000u);
  EXPECT_EXIT(DRV_GetClockAdjustSettlingTime(12), testing::ExitedWithCode(1),
              "bit < DRV_MISC_CLK_ADJUST_RESOLUTION");
}

// ---------------------------------------------------------------------------
// Slow ADC: the battery channels read the simulated battery; nothing
// answers the comparator on the others, which read full scale

TEST(MiscAdc, ChannelsWithoutAnInputReadFullScale) {
  // The body stores its results in these variables and the checks follow once the firmware has
  // finished. Channels 2 to 4 are not read here, so their entries stay 0.
  std::uint16_t temperatureAdc = 0;
  std::int32_t readings[DRV_ADC_MAX]{};
  std::int32_t temperature = 0;
  std::uint16_t contrastDac = 0;
  RunInFirmware([&] {
    for (std::uint32_t channel : {0u, 1u, 5u, 6u}) readings[channel] = DRV_ReadSlowAdc(channel);
    temperatureAdc = DRV_GetTemperatureAdc();
    temperature = DRV_ConvertTemperature(temperatureAdc);
    DRV_SetDacValue(DRV_DAC_LCD_CONTRAST, 50);
    contrastDac = Regs().DAC[DRV_DAC_LCD_CONTRAST];
  });
  EXPECT_EQ(temperatureAdc, 4095);
  EXPECT_EQ(readings[5], 4095);
  // Channel 5 returns its raw full scale of 4095. These three have a full scale of 1023, which the
  // calibration line turns into 3234.
  EXPECT_EQ(readings[0], 3234);  // through (0, 0) and (465, 1470)
  EXPECT_EQ(readings[1], 3234);
  EXPECT_EQ(readings[6], 3234);
  // Resistance 88681 ohm clips to 2145 ohm: 150.0 degrees Celsius.
  EXPECT_EQ(temperature, 1500);
  // Contrast 50 % is 74, less 3 x (2036 - 4095) / 32 = -193: 267, clipped.
  EXPECT_EQ(contrastDac, 255 + kDacBits);
}

struct BatteryCase {
  DRV_BATTERY_STATUS battery;
};

// The battery's values come back through the driver's conversions within
// one step of the ADC: about 10 mV, 3.2 mA and, at these temperatures, at
// most 1.2 degrees in the steepest piece.
constexpr BatteryCase kBatteryCases[] = {
    {DRV_BATTERY_START_STATUS},
    {{200, 8400, 1, 1000}},   // room temperature, fast charge
    {{-5, 7000, 1, 100}},     // below freezing, reduced charge
    {{480, 9900, 1, 90}},     // hot, trickle
    {{150, 6200, 0, -450}},   // on battery, discharging
};

// Each case boots the firmware afresh and sets the battery inside the body, after the drivers'
// start-up, so that the values are in place when the channels are read.
TEST(MiscAdc, TheBatteryChannelsReadTheSimulatedBattery) {
  for (const BatteryCase& c : kBatteryCases) {
    SCOPED_TRACE(c.battery.temperature);
    std::uint32_t voltage = 0;
    std::int32_t current = 0;
    std::int32_t cell = 0;
    std::int32_t temperature = 0;
    std::int32_t temperatureChannel = 0;
    RunInFirmware([&] {
      DRV_BatteryStatus() = c.battery;
      cell = DRV_ReadSlowAdc(2);
      temperatureChannel = DRV_ReadSlowAdc(3);
      voltage = DRV_GetBatteryVoltage();
      current = DRV_GetBatteryCurrent();
      temperature = DRV_GetBatteryTemperature();
    });
    EXPECT_NEAR(voltage, c.battery.voltage, 11);
    EXPECT_NEAR(current, c.battery.current, 4);
    // The cell voltage is the battery voltage less 15 % of the current, computed from the driver's
    // own readings so that the ADC step cancels out. Readings of exactly 8400 and 1000 would give
    // 8250; a discharge of -450 at 6200 adds 67 and gives 6267, as the division truncates.
    EXPECT_EQ(cell, static_cast<std::int32_t>(voltage) - current * 15 / 100);
    EXPECT_NEAR(temperature, c.battery.temperature, 12);
    EXPECT_EQ(temperatureChannel, temperature);
  }
}

TEST_F(MiscTest, TheTemperatureTableIsInterpolatedBetweenItsRows) {
  struct Case {
    std::uint16_t reading;
    std::int32_t temperature;  // 0.1 degrees Celsius
  };
  // Readings turn into a resistance first and then into a temperature. For 2000 the result is 100
  // + (934 - 886) x 100 / (961 - 886) = 164, or 16.4 degrees.
  constexpr Case kCases[] = {
      {2000, 164},  // 934 ohm, between (886, 100) and (961, 200)
      {2071, 250},  // 1000 ohm, on a row
      {0, -550},    // 0 ohm clips to the first row
  };
  for (const Case& c : kCases) EXPECT_EQ(DRV_ConvertTemperature(c.reading), c.temperature) << c.reading;
  // Full scale counts the steps, one more than the highest reading: 4096 for channel 5, which
  // reads up to 4095.
  EXPECT_EQ(DRV_GetAdcFullScale(5), 4096u);
  EXPECT_EQ(DRV_GetAdcFullScale(4), 1024u);
  EXPECT_EXIT(DRV_GetAdcResolution(DRV_ADC_MAX), testing::ExitedWithCode(1), "channel < DRV_ADC_MAX");
}

// ---------------------------------------------------------------------------
// Backlight

TEST(MiscBacklight, TheRampAddsLessTheLongerTheBacklightIsOn) {
  // The arguments are the backlight mode and the time since switching on in 1/128 s; the result is
  // what gets added to the calibrated value. The addition falls in steps: in mode 1 it is still 3
  // at 8745, about 68 s, and 0 one unit later.
  EXPECT_EQ(drv_MiscBacklightRamp(1, 0), 358);
  EXPECT_EQ(drv_MiscBacklightRamp(1, 100), 318);
  EXPECT_EQ(drv_MiscBacklightRamp(1, 8745), 3);
  EXPECT_EQ(drv_MiscBacklightRamp(1, 8746), 0);
  EXPECT_EQ(drv_MiscBacklightRamp(1, 70 * 128), 0);
  EXPECT_EQ(drv_MiscBacklightRamp(2, 0), 700);
  EXPECT_EQ(drv_MiscBacklightRamp(3, 2180), 430);
  EXPECT_EQ(drv_MiscBacklightRamp(3, 10649), 5);
  for (std::uint32_t mode : {0u, 1u, 2u, 3u}) {
    // Starting from the largest 16-bit value lets the first addition pass. The scan moves in 1/8 s
    // and runs past 10649, the latest time checked above for mode 3.
    std::uint16_t last = 0xFFFF;
    for (std::uint32_t e = 0; e < 11000; e += 16) {
      const std::uint16_t addition = drv_MiscBacklightRamp(mode, e);
      EXPECT_LE(addition, last) << mode << " " << e;
      last = addition;
    }
  }
  // 10 s after switching on: the row for 1280 (1174 1/128 s, addition 141).
  EXPECT_EQ(drv_MiscRtcTime128(10, 0), 1280u);
  EXPECT_EQ(drv_MiscBacklightRamp(1, drv_MiscRtcTime128(10, 0)), 141);
  // Milliseconds are rounded to the nearest 1/128 s: 4 ms is 0.512 units and gives 1, 3 ms is
  // 0.384 and gives 0.
  EXPECT_EQ(drv_MiscRtcTime128(0, 500), 64u);
  EXPECT_EQ(drv_MiscRtcTime128(0, 4), 1u);
  EXPECT_EQ(drv_MiscRtcTime128(0, 3), 0u);
}

TEST_F(MiscTest, SwitchingTheBacklightOnStartsTheRampAtTheCalibratedValue) {
  DRV_SetBacklightMode(2);
  EXPECT_EQ(Regs().IO_OUTPUT_CMD & DRV_IO_OUT_BACKLIGHT_MSK, DRV_IO_OUT_BACKLIGHT_MSK);
  // The calibrated value for mode 2 is 283, and at the moment of switching on the ramp adds its
  // full 700.
  EXPECT_EQ(DRV_GetDacValue(DRV_DAC_BACKLIGHT), 283 + 700);
  DRV_SetBacklightMode(3);  // already on: the ramp goes on from the same start
  EXPECT_EQ(DRV_GetDacValue(DRV_DAC_BACKLIGHT), 565 + 455);
  DRV_SetBacklightDisabled(1);
  // While the backlight is disabled a request for a mode has no effect: the mode reads 0 and the
  // output bit stays clear.
  DRV_SetBacklightMode(1);
  EXPECT_EQ(DRV_GetBacklightMode(), 0u);
  EXPECT_EQ(Regs().IO_OUTPUT_CMD & DRV_IO_OUT_BACKLIGHT_MSK, 0);
  EXPECT_EQ(DRV_IsBacklightDisabled(), 1);
}

// ---------------------------------------------------------------------------
// Buzzer, audio, data interrupt, auxiliary output

TEST_F(MiscTest, BuzzerAndToneFollowTheRequest) {
  struct Case {
    std::uint32_t a;
    bool buzzer;
    bool tone;
  };
  // Initially the buzzer bit is set (I/O register 2088).
  constexpr Case kCases[] = {{0, false, false}, {1, true, false}, {1, false, false},
                             {3, true, false},  {2, false, false}, {4, true, true}};
  // The rows form a sequence, because request 1 inverts the buzzer: after 0 has cleared it, the
  // first 1 sets it and the second clears it again. Only request 4 also turns on the tone.
  // Reordering the rows changes what they must expect.
  for (const Case& c : kCases) {
    DRV_SetBuzzer(c.a);
    EXPECT_EQ((Regs().IO_OUTPUT_CMD & DRV_IO_OUT_BUZZER_MSK) != 0, c.buzzer) << c.a;
    EXPECT_EQ((Regs().TONE_CTRL & 1u) != 0, c.tone) << c.a;
  }
  DRV_SetAudioMode(0);
  // Two bits carry the audio mode: mode 0 sets the upper one alone, mode 1 the lower one alone and
  // mode 2 neither.
  EXPECT_EQ(Regs().IO_OUTPUT_CMD & 0x180u, 0x100u);
  DRV_SetAudioMode(1);
  EXPECT_EQ(Regs().IO_OUTPUT_CMD & 0x180u, 0x080u);
  DRV_SetAudioMode(2);
  EXPECT_EQ(Regs().IO_OUTPUT_CMD & 0x180u, 0u);
  EXPECT_EXIT(DRV_SetAudioMode(3), testing::ExitedWithCode(1), "mode < AUDIO_MODE_MAX");
  DRV_Beep();  // returns at once, whether or not the host can sound it
}

TEST_F(MiscTest, TheDataInterruptBitAndItsStrobe) {
  EXPECT_EQ(Regs().MISC_CTRL, 12);
  DRV_EnableDataInterrupt(1);
  EXPECT_EQ(Regs().MISC_CTRL, 13);
  DRV_StrobeDataInterrupt();
  // The strobe has to leave the register as it found it, with the enable bit still set: 12 plus
  // bit 0 is 13.
  EXPECT_EQ(Regs().MISC_CTRL, 13);
  DRV_EnableDataInterrupt(0);
  EXPECT_EQ(Regs().MISC_CTRL, 12);
}

int sServiceCalls = 0;
std::int32_t sServiceStatus = 0;
void ServiceCallback(std::int32_t status) {
  ++sServiceCalls;
  sServiceStatus = status;
}

TEST_F(MiscTest, ThePeriodicServiceDrivesTheAuxiliaryOutputAndTheCallback) {
  // The counters are file-level because the callback is a plain function, so they are reset here
  // in case the test is repeated.
  sServiceCalls = 0;
  sServiceStatus = 0;
  DRV_SetServiceCallback(ServiceCallback);
  DRV_SetAuxOutputMode(2);
  DRV_MiscService();
  const std::uint16_t first = Regs().FRONTEND_CTRL & DRV_FRONTEND_AUX_OUT_MSK;
  DRV_MiscService();
  // In mode 2 each service call inverts the output. Comparing with the level after the first call
  // makes the check independent of the level it started from.
  EXPECT_NE(Regs().FRONTEND_CTRL & DRV_FRONTEND_AUX_OUT_MSK, first);
  DRV_SetAuxOutputMode(1);
  DRV_MiscService();
  DRV_MiscService();
  // Mode 1 holds the output on; two service calls show that it no longer alternates.
  EXPECT_EQ(Regs().FRONTEND_CTRL & DRV_FRONTEND_AUX_OUT_MSK, DRV_FRONTEND_AUX_OUT_MSK);
  DRV_SetAuxOutputMode(0);
  // Mode 0 clears the output at once, without waiting for a service call. The count below
  // therefore stays at four.
  EXPECT_EQ(Regs().FRONTEND_CTRL & DRV_FRONTEND_AUX_OUT_MSK, 0);
  EXPECT_EQ(sServiceCalls, 4);
  EXPECT_EQ(sServiceStatus, 1);
}

// ---------------------------------------------------------------------------
// Measurement mode

TEST(MiscMeasMode, ModesSwitchTheDriversAndTheFrontEnd) {
  // Registers are copied inside the body at each stage, since later mode changes overwrite them.
  // The starting 9 shows whether the mode was read at all.
  std::uint8_t dconOn = 0;
  std::uint16_t ioAfterOn = 0;
  std::uint16_t serialAfterOn = 0;
  std::uint16_t auxAfterRepeat = 0;
  std::uint16_t ioAfterOff = 0;
  std::uint16_t serialAfterOff = 0;
  std::uint32_t modeAfterOff = 9;
  RunInFirmware([&] {
    DRV_SetMeasMode(DRV_MEAS_MODE_FRONTEND);
    ioAfterOn = Regs().IO_OUTPUT_CMD;
    serialAfterOn = Regs().SERIAL_CTRL;
    // The enabled controller takes registers without asserting.
    DRV_DconPrepareSweep();
    // Reached only if the preceding call returned, which proves that the controller was enabled.
    dconOn = 1;
    DRV_SetFrontendSubmode(1);
    // The same mode again changes nothing (the submode stays).
    DRV_SetMeasMode(DRV_MEAS_MODE_FRONTEND);
    // Submode 1 sets the auxiliary output bit. Had the repeated request initialised the front end
    // again, the bit would have shown it.
    auxAfterRepeat = Regs().FRONTEND_CTRL & DRV_FRONTEND_AUX_OUT_MSK;
    DRV_SetMeasMode(DRV_MEAS_MODE_OFF);
    ioAfterOff = Regs().IO_OUTPUT_CMD;
    serialAfterOff = Regs().SERIAL_CTRL;
    modeAfterOff = DRV_GetMeasMode();
  });
  EXPECT_EQ(dconOn, 1);
  EXPECT_EQ(ioAfterOn & DRV_IO_OUT_FRONTEND_MSK, DRV_IO_OUT_FRONTEND_MSK);
  EXPECT_EQ(serialAfterOn & (drv_SER_SDA_OUT_MSK | drv_SER_SCL_OUT_MSK),
            drv_SER_SDA_OUT_MSK | drv_SER_SCL_OUT_MSK);
  EXPECT_EQ(auxAfterRepeat, DRV_FRONTEND_AUX_OUT_MSK);
  EXPECT_EQ(ioAfterOff & DRV_IO_OUT_FRONTEND_MSK, 0);
  EXPECT_EQ(serialAfterOff & (drv_SER_SDA_OUT_MSK | drv_SER_SCL_OUT_MSK), 0);
  EXPECT_EQ(modeAfterOff, DRV_MEAS_MODE_OFF);
}

TEST(MiscMeasMode, IllegalModesAndSubmodes) {
  EXPECT_EXIT(RunInFirmware([] { DRV_SetMeasMode(3); }), testing::ExitedWithCode(1),
              "Illegal measurement mode");
  EXPECT_EXIT(RunInFirmware([] { DRV_SetFrontendSubmode(1); }), testing::ExitedWithCode(1),
              "sMeasMode == DRV_MEAS_MODE_FRONTEND");
  // The mode must be a valid front-end mode here; otherwise the assertion expected above would
  // come before the submode check.
  EXPECT_EXIT(RunInFirmware([] {
                DRV_SetMeasMode(DRV_MEAS_MODE_OFF + 1);
                DRV_SetFrontendSubmode(2);
              }),
              testing::ExitedWithCode(1), "Illegal frontend submode");
  // No mode is set, so the data controller is still disabled and refuses to prepare a sweep.
  EXPECT_EXIT(RunInFirmware([] { DRV_DconPrepareSweep(); }), testing::ExitedWithCode(1),
              "sDconEnabled");
}

// ---------------------------------------------------------------------------
// Buses

TEST(MiscBus, TheEepromBusReadsZerosAndAcknowledgesEveryByte) {
  std::uint8_t data[20];
  // The pattern tells zeros that were read from bytes that were not touched; data[10], just behind
  // the ten requested, must keep it.
  std::memset(data, 0xAA, sizeof(data));
  std::uint32_t nrRead = 0;
  std::uint32_t nrWritten = 0;
  std::uint32_t nrNone = 1;
  RunInFirmware([&] {
    nrRead = DRV_I2cEepromRead(0, 0x100, 10, data);
    // Twenty bytes from 0x0E reach up to 0x21 and cross the 16-byte boundaries at 0x10 and 0x20.
    nrWritten = DRV_I2cEepromWrite(0, 0x0E, 20, data);
    // A read of no bytes is allowed at the last address and returns 0. One address further, 0x400
    // asserts even for a length of 0.
    nrNone = DRV_I2cEepromRead(0, 0x3FF, 0, data);
  });
  EXPECT_EQ(nrRead, 10u);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(data[i], 0) << i;
  EXPECT_EQ(data[10], 0xAA);
  EXPECT_EQ(nrWritten, 20u);
  EXPECT_EQ(nrNone, 0u);
  std::uint8_t byte = 0;
  EXPECT_EXIT(RunInFirmware([&] { DRV_I2cEepromRead(0, 0x400, 0, &byte); }), testing::ExitedWithCode(1),
              "\\(memBlock >> 1\\) < DRV_EEPROM_NRBLOCKS");
  // Only four bytes remain from address 1020 to the end at 1024, so five are refused.
  EXPECT_EXIT(RunInFirmware([&] { DRV_I2cEepromRead(0, 1020, 5, &byte); }), testing::ExitedWithCode(1),
              "nrBytes <= \\(DRV_EEPROM_SIZE - address\\)");
}

TEST(MiscBus, TheSynthesizerBusNeedsTheFrontEndLines) {
  std::uint16_t serialAfter = 0;
  // Starts with all bits set, so the check for a released strobe fails if the body does not store
  // the register.
  std::uint16_t ioAfter = 0xFFFF;
  RunInFirmware([&] {
    DRV_SetMeasMode(DRV_MEAS_MODE_FRONTEND);
    DRV_WriteSerialBus(1, 0x0F, 0x12345678);
    serialAfter = Regs().SERIAL_CTRL;
    ioAfter = Regs().IO_OUTPUT_CMD;
  });
  EXPECT_EQ(serialAfter & (drv_SER_SDA_OUT_MSK | drv_SER_SCL_OUT_MSK),
            drv_SER_SDA_OUT_MSK | drv_SER_SCL_OUT_MSK);
  EXPECT_EQ(ioAfter & drv_IO_OUT_SYNCON_WR_STRB_MSK, 0);
  // The address is checked before the lines: the front end is off here, yet the assertion about
  // the address is the one that fires.
  EXPECT_EXIT(RunInFirmware([] { DRV_WriteSerialBus(0, 16, 0); }), testing::ExitedWithCode(1),
              "address <= \\(UINT8\\)0x0F");
  // Switching the front end off drops both serial lines, and a write then asserts because the
  // clock line is not high.
  EXPECT_EXIT(RunInFirmware([] {
                DRV_SetMeasMode(DRV_MEAS_MODE_FRONTEND);
                DRV_SetMeasMode(DRV_MEAS_MODE_OFF);
                DRV_WriteSerialBus(0, 1, 0);
              }),
              testing::ExitedWithCode(1), "buwSerialCtrl & drv_SER_SCL_OUT_MSK");
}

// ---------------------------------------------------------------------------
// Calibration record

TEST(MiscCal, TheRecordIsTwentyEightLittleEndianBytes) {
  DRV_MISC_CAL_DATA cal = kDrvMiscCalDefaults;
  // Set before encoding so that byte 20 has a value to check.
  cal.backlightDisabled = 1;
  std::uint8_t bytes[DRV_MISC_CAL_DATA_SIZE]{};
  drv_MiscCalEncode(cal, bytes);
  EXPECT_EQ(bytes[0], 127);
  EXPECT_EQ(bytes[1], 0);
  // 1470 is 0x05BE, so byte 12 holds 0xBE and byte 13 holds 0x05.
  EXPECT_EQ(bytes[12], 1470 & 0xFF);
  EXPECT_EQ(bytes[13], 1470 >> 8);
  EXPECT_EQ(bytes[20], 1);
  EXPECT_EQ(bytes[24], 255);
  EXPECT_EQ(bytes[26], 3264 & 0xFF);
  EXPECT_EQ(bytes[27], 3264 >> 8);
  const DRV_MISC_CAL_DATA back = drv_MiscCalDecode(bytes);
  // Compares the whole structure, so a field that is encoded but not decoded, or the other way
  // round, shows up as soon as its value gets lost.
  EXPECT_EQ(std::memcmp(&back, &cal, sizeof(cal)), 0);
}

}  // namespace
