// drv_misc.h - the board services driver (DRV_MISC).
//
// The instrument board's small peripherals: fourteen DAC channels, a slow
// successive-approximation ADC for battery and temperature readings, the
// backlight, buzzer and host beep, audio mode, the measurement mode that
// switches the data controller, the RF front end and the power sensor on and
// off, an auxiliary input and output, the serial bus to the synthesizer
// controller, a bit-banged I2C bus to a serial EEPROM, and a persistent
// calibration record. The registers are plain memory: nothing answers the
// slow-ADC comparator or the I2C data line, so every conversion gives full
// scale and every I2C byte read is 0.
#pragma once

#include <cstdint>

#include "kvx_types.h"

// The board's registers (16-bit words); the driver keeps a copy of each
// output register and writes the whole word.
struct DRV_MISC_REGISTERS {
  std::uint16_t IO_OUTPUT_CMD;   // see the DRV_IO_OUT_ masks
  std::uint16_t SERIAL_CTRL;     // bit 2 data out, bit 3 clock out
  std::uint16_t FRONTEND_CTRL;   // bit 15 auxiliary output
  std::uint16_t MISC_CTRL;       // bit 0 data interrupt on, bit 1 strobe, bits 2-3 select
  std::uint16_t INPUT_STATUS;    // bit 2 shift-register data in, bit 10 auxiliary input
  std::uint16_t SLOW_ADC_INPUT;  // bit 1 comparator output
  std::uint16_t SERIAL_INPUT;    // bit 0 data in
  std::uint16_t TONE_CTRL;       // bit 0 tone enable
  std::uint16_t DAC[14];
  std::uint16_t WAIT_STATE[6];
};

DRV_MISC_REGISTERS& DRV_MiscRegisters();

inline constexpr std::uint16_t DRV_IO_OUT_START_MSK = 1u << 3;
inline constexpr std::uint16_t drv_IO_OUT_SYNCON_WR_STRB_MSK = 1u << 4;
inline constexpr std::uint16_t DRV_IO_OUT_FRONTEND_MSK = 1u << 6;
inline constexpr std::uint16_t DRV_IO_OUT_BACKLIGHT_MSK = 1u << 9;
inline constexpr std::uint16_t DRV_IO_OUT_BUZZER_MSK = 1u << 11;
inline constexpr std::uint16_t drv_SER_SDA_OUT_MSK = 1u << 2;
inline constexpr std::uint16_t drv_SER_SCL_OUT_MSK = 1u << 3;
inline constexpr std::uint16_t DRV_FRONTEND_AUX_OUT_MSK = 1u << 15;
inline constexpr std::uint16_t DRV_INPUT_AUX_IN_MSK = 1u << 10;

// ---------------------------------------------------------------------------
// Phases (called by the hardware layer's driver routines)

// Driver initialisation: registers to their initial values, state cleared.
void DRV_MiscInit();
// Hardware-layer start-up: measures slow-ADC channels 0..6 once and creates
// the semaphores "slowAdc" and "serBus".
void DRV_MiscStartup();
// The further start-up step: pulses bit 3 of the I/O output command
// register (low, then high).
void DRV_MiscStartupPulse();
// Calibration phase: INIT opens the calibration record, CLOSE drops it.
void DRV_MiscCalibrate(CONTROL_TYPE control);
// Writes 0 to every DAC channel.
void DRV_MiscShutdown();
// Periodic service of the background phase.
void DRV_MiscService();

// ---------------------------------------------------------------------------
// DAC channels

inline constexpr std::uint32_t DRV_DAC_MAX = 14;
inline constexpr std::uint32_t DRV_DAC_AUDIO_GAIN = 0;
inline constexpr std::uint32_t DRV_DAC_LCD_CONTRAST = 1;
inline constexpr std::uint32_t DRV_DAC_BACKLIGHT = 2;
inline constexpr std::uint32_t DRV_DAC_SLOW_ADC = 5;
inline constexpr std::uint32_t DRV_DAC_CHARGE = 7;
inline constexpr std::uint32_t DRV_DAC_CLOCK_ADJUST = 12;
inline constexpr std::uint16_t DRV_DAC_CHARGE_OFF = 4095;
inline constexpr std::uint16_t DRV_MISC_AUDIO_GAIN_MAX = 100;
inline constexpr std::uint16_t MISC_LCD_CONTRAST_MAX = 100;
inline constexpr std::uint16_t PWM_TL_BRIGHTNESS_MAX = 1023;
inline constexpr std::uint16_t MISC_SLOW_ADC_MAX = 1023;
inline constexpr std::uint16_t MISC_CHARGE_CURRENT_MAX = 1000;
inline constexpr std::uint32_t DRV_MISC_CLK_ADJUST_RESOLUTION = 12;

void DRV_SetDacValue(std::uint32_t channel, std::uint16_t value);
std::uint16_t DRV_GetDacValue(std::uint32_t channel);
void DRV_SetAudioGain(std::uint16_t percent);
void DRV_StopCharging();
void DRV_ResumeCharging();
// Settling time in ms after changing bit 0..11 of the clock adjustment.
std::uint32_t DRV_GetClockAdjustSettlingTime(std::uint32_t bit);
std::uint16_t DRV_GetAudioGainMax();
std::uint16_t DRV_GetChargeCurrentMax();

// ---------------------------------------------------------------------------
// Slow ADC

inline constexpr std::uint32_t DRV_ADC_MAX = 7;

std::uint32_t DRV_GetAdcResolution(std::uint32_t channel);
std::uint32_t DRV_GetAdcFullScale(std::uint32_t channel);
// Measures a channel under "slowAdc" and returns its value: 2 battery cell
// voltage, 3 battery temperature, 4 battery current, 5 raw temperature
// reading, 0, 1, 6 the reading through the calibration points.
std::int32_t DRV_ReadSlowAdc(std::uint32_t channel);
std::uint32_t DRV_GetBatteryVoltage();
std::int32_t DRV_GetBatteryCurrent();
std::int32_t DRV_GetBatteryCellVoltage();
// In 0.1 degrees Celsius.
std::int32_t DRV_GetBatteryTemperature();
// The stored raw reading of the temperature channel (5).
std::uint16_t DRV_GetTemperatureAdc();
// A raw temperature reading in 0.1 degrees Celsius.
std::int32_t DRV_ConvertTemperature(std::uint16_t reading);

// ---------------------------------------------------------------------------
// Backlight, calibration record

inline constexpr std::uint32_t DRV_BACKLIGHT_MODE_MAX = 4;  // off, normal, dimmed 1, dimmed 2

void DRV_SetBacklightMode(std::uint32_t mode);
std::uint32_t DRV_GetBacklightMode();
void DRV_SetBacklightDisabled(std::uint8_t disabled);
std::uint8_t DRV_IsBacklightDisabled();

void DRV_SetContrastCal0(std::uint16_t value);
void DRV_SetContrastCal50(std::uint16_t value);
void DRV_SetContrastCal100(std::uint16_t value);
// Points 0..2 from the record; 3..5 the defaults.
std::uint16_t DRV_GetContrastCal(std::uint32_t point);
void DRV_SetAudioCal0(std::uint16_t value);
void DRV_SetAudioCal100(std::uint16_t value);
void DRV_SetSlowAdcCal1(std::int16_t reading, std::int16_t value);
void DRV_SetSlowAdcCal2(std::int16_t reading, std::int16_t value);
void DRV_SetRefMilliVolt(std::uint16_t refMilliVolt);

// ---------------------------------------------------------------------------
// Buzzer, tone, audio

inline constexpr std::uint32_t AUDIO_MODE_MAX = 3;

void DRV_SetBuzzer(std::uint32_t a);
// A 4000 Hz tone of 70 ms on the host; returns at once.
void DRV_Beep();
void DRV_SetAudioMode(std::uint32_t mode);

// ---------------------------------------------------------------------------
// Data interrupt (data controller and simulated hardware)

void DRV_EnableDataInterrupt(std::uint8_t on);
void DRV_StrobeDataInterrupt();

// ---------------------------------------------------------------------------
// Measurement mode, front end, auxiliary input and output

inline constexpr std::uint32_t DRV_MEAS_MODE_OFF = 0;
inline constexpr std::uint32_t DRV_MEAS_MODE_FRONTEND = 1;
inline constexpr std::uint32_t DRV_MEAS_MODE_POWER_SENSOR = 2;

void DRV_SetMeasMode(std::uint32_t mode);
std::uint32_t DRV_GetMeasMode();
void DRV_SetFrontendSubmode(std::uint32_t submode);
std::uint8_t DRV_ProbeAuxInput();
std::uint8_t DRV_GetAuxInput();
void DRV_SetAuxOutputMode(std::uint32_t mode);

using DRV_SERVICE_CALLBACK = void (*)(std::int32_t status);
void DRV_SetServiceCallback(DRV_SERVICE_CALLBACK callback);

// ---------------------------------------------------------------------------
// Synthesizer-controller serial bus and the serial EEPROM

inline constexpr std::uint32_t DRV_SERIAL_MAX = 2;
inline constexpr std::uint32_t DRV_I2C_MAX = 1;
inline constexpr std::uint32_t DRV_EEPROM_SIZE = 1024;
inline constexpr std::uint32_t DRV_EEPROM_NRBLOCKS = 4;

void DRV_WriteSerialBus(std::uint32_t device, std::uint8_t address, std::uint32_t data);
// Returns the number of bytes read (0 when the device never answered).
std::uint32_t DRV_I2cEepromRead(std::uint32_t device, std::uint16_t address,
                                std::uint16_t nrBytes, std::uint8_t* pData);
// Returns the number of bytes written.
std::uint32_t DRV_I2cEepromWrite(std::uint32_t device, std::uint16_t address,
                                 std::uint16_t nrBytes, const std::uint8_t* pData);
