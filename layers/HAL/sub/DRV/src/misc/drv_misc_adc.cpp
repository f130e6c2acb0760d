// drv_misc_adc.cpp - the slow successive-approximation ADC and the battery
// and temperature readings derived from it.
//
// A conversion selects the channel, then tries one bit after the other
// from the top through the comparator DAC (channel 5): a set comparator
// output takes the bit back. Each step runs with interrupts locked. The
// simulated board answers the comparator on the battery channels (2 to 4)
// from the simulated battery; nothing drives the other channels, whose
// conversions give full scale.
#include <cmath>

#include "drv_battery.h"
#include "drv_misc.h"
#include "drv_misc_local.h"
#include "idb.h"
#include "krn.h"

namespace {

constexpr std::uint32_t kAdcFirstChannel = 2;   // the round of channels 2, 3, 4, 5
constexpr std::uint32_t kAdcLastChannel = 5;
constexpr std::uint32_t kChannelShift = 12;
constexpr std::uint16_t kChannelMsk = 7u << kChannelShift;
constexpr std::uint16_t kComparatorMsk = 1u << 1;
constexpr std::uint32_t kBatteryVoltage = 2;
constexpr std::uint32_t kBatteryTemperature = 3;
constexpr std::uint32_t kBatteryCurrent = 4;
constexpr std::uint32_t kTemperature = 5;

KRN_SEMAPHORE sSlowAdcSemaphore{};
std::uint16_t sAdcReadings[DRV_ADC_MAX]{};
std::uint32_t sAdcCurrentChannel = kAdcFirstChannel;
// Conversion state.
std::uint32_t sAdcBit = 0;
std::uint32_t sAdcValue = 0;
std::uint8_t sAdcBusy = 0;

// The simulated board: the comparator output is set while the trial value
// on the comparator DAC lies above the selected input's level (rounded to
// the nearest count), so a conversion ends on that level.
void adc_BoardComparator() {
  DRV_MISC_REGISTERS& regs = DRV_MiscRegisters();
  const std::uint32_t channel = (regs.IO_OUTPUT_CMD & kChannelMsk) >> kChannelShift;
  const std::optional<double> level =
      DRV_BatteryAdcLevel(channel, drv_MiscCal().refMilliVolt, DRV_GetAdcFullScale(channel));
  const bool above = level && sAdcValue > *level + 0.5;
  if (above) {
    regs.SLOW_ADC_INPUT |= kComparatorMsk;
  } else {
    regs.SLOW_ADC_INPUT &= static_cast<std::uint16_t>(~kComparatorMsk);
  }
}

// One step of the conversion of the current channel; true when it ended.
bool adc_Step() {
  DRV_MISC_REGISTERS& regs = DRV_MiscRegisters();
  const int level = KRN_ControlInterrupts(KRN_DISABLE_INTERRUPTS);
  if (regs.SLOW_ADC_INPUT & kComparatorMsk) sAdcValue -= 1u << sAdcBit;
  bool ended = false;
  if (sAdcBit == 0) {
    sAdcReadings[sAdcCurrentChannel] = static_cast<std::uint16_t>(sAdcValue);
    sAdcBusy = 0;
    sAdcCurrentChannel = (sAdcCurrentChannel >= kAdcLastChannel) ? kAdcFirstChannel : sAdcCurrentChannel + 1;
    ended = true;
  } else {
    --sAdcBit;
    sAdcValue += 1u << sAdcBit;
    drv_MiscWriteDac(DRV_DAC_SLOW_ADC, static_cast<std::uint16_t>(sAdcValue));
    adc_BoardComparator();
  }
  KRN_ControlInterrupts(level);
  return ended;
}

void adc_Start(std::uint32_t channel) {
  std::uint16_t& io = drv_MiscIoOutputCmd();
  io = static_cast<std::uint16_t>((io & ~kChannelMsk) | (channel << kChannelShift));
  drv_MiscWriteIoOutputCmd();
  sAdcCurrentChannel = channel;
  sAdcBit = DRV_GetAdcResolution(channel) - 1;
  sAdcValue = 1u << sAdcBit;
  sAdcBusy = 1;
  drv_MiscWriteDac(DRV_DAC_SLOW_ADC, static_cast<std::uint16_t>(sAdcValue));
  adc_BoardComparator();
}

// Calibrated reading through the two slow-ADC calibration points.
std::int32_t adc_Calibrated(std::uint32_t channel) {
  const DRV_MISC_CAL_DATA& cal = drv_MiscCal();
  return drv_Interpolate(static_cast<std::int16_t>(sAdcReadings[channel]),
                         static_cast<std::int16_t>(cal.adcReading1),
                         static_cast<std::int16_t>(cal.adcValue1),
                         static_cast<std::int16_t>(cal.adcReading2),
                         static_cast<std::int16_t>(cal.adcValue2));
}

}  // namespace

void drv_MiscAdcReset() {
  sSlowAdcSemaphore = KRN_SEMAPHORE{};
  for (std::uint16_t& reading : sAdcReadings) reading = 0;
  sAdcCurrentChannel = kAdcFirstChannel;
  sAdcBit = 0;
  sAdcValue = 0;
  sAdcBusy = 0;
}

void drv_MiscAdcCreateLock() {
  const STATUS status = KRN_CreateSemaphore(&sSlowAdcSemaphore, "slowAdc", 1, KRN_FIFO);
  IDB_ASSERT(status == KRN_SUCCESS);
}

void drv_MiscMeasureAdc(std::uint32_t channel) {
  IDB_ASSERT(channel < DRV_ADC_MAX);
  const std::uint32_t round = sAdcCurrentChannel;
  adc_Start(channel);
  while (!adc_Step()) {
    // The settling delay after each step is empty in this system.
  }
  sAdcCurrentChannel = round;
}

std::uint32_t DRV_GetAdcResolution(std::uint32_t channel) {
  IDB_ASSERT(channel < DRV_ADC_MAX);
  static constexpr std::uint32_t kResolution[DRV_ADC_MAX] = {10, 10, 10, 10, 10, 12, 10};
  const std::uint32_t resolution = kResolution[channel];
  IDB_ASSERT_MSG((resolution == 10) || (resolution == 12), "Illegal ADC-resolution");
  return resolution;
}

std::uint32_t DRV_GetAdcFullScale(std::uint32_t channel) {
  return 1u << DRV_GetAdcResolution(channel);
}

std::int32_t DRV_ReadSlowAdc(std::uint32_t channel) {
  IDB_ASSERT(channel < DRV_ADC_MAX);
  STATUS status = KRN_ObtainSemaphore(&sSlowAdcSemaphore, KRN_SUSPEND);
  IDB_ASSERT(status == KRN_SUCCESS);
  drv_MiscMeasureAdc(channel);
  if ((channel == kBatteryVoltage) || (channel == kBatteryTemperature)) {
    drv_MiscMeasureAdc(kBatteryCurrent);
  }
  status = KRN_ReleaseSemaphore(&sSlowAdcSemaphore);
  IDB_ASSERT(status == KRN_SUCCESS);
  switch (channel) {
    case kBatteryVoltage:
      return DRV_GetBatteryCellVoltage();
    case kBatteryTemperature:
      return DRV_GetBatteryTemperature();
    case kBatteryCurrent:
      return DRV_GetBatteryCurrent();
    case kTemperature:
      return sAdcReadings[kTemperature];
    case 0:
    case 1:
    case 6:
      return adc_Calibrated(channel);
    default:
      IDB_FATAL("illegal s-ADC input");
  }
}

std::uint32_t DRV_GetBatteryVoltage() {
  const std::uint32_t ref = drv_MiscCal().refMilliVolt;
  return sAdcReadings[kBatteryVoltage] * 732u * ref /
         (DRV_GetAdcFullScale(kBatteryVoltage) * 232u);
}

std::int32_t DRV_GetBatteryCurrent() {
  const std::int32_t ref = drv_MiscCal().refMilliVolt;
  return static_cast<std::int32_t>(sAdcReadings[kBatteryCurrent]) * ref /
             static_cast<std::int32_t>(DRV_GetAdcFullScale(kBatteryCurrent)) -
         1600;
}

std::int32_t DRV_GetBatteryCellVoltage() {
  return static_cast<std::int32_t>(DRV_GetBatteryVoltage()) - DRV_GetBatteryCurrent() * 15 / 100;
}

std::int32_t DRV_GetBatteryTemperature() {
  const std::int32_t ref = drv_MiscCal().refMilliVolt;
  const auto fullScale = static_cast<std::int32_t>(DRV_GetAdcFullScale(kBatteryTemperature));
  const std::int32_t a = static_cast<std::int32_t>(sAdcReadings[kBatteryTemperature]) -
                         DRV_GetBatteryCurrent() * 32 * fullScale / (ref * 1000);
  const auto x = static_cast<std::int16_t>(a);
  if (a > 266) return drv_Interpolate(x, 512, -50, 266, 100);
  if (a > 140) return drv_Interpolate(x, 266, 100, 140, 250);
  if (a < 77) return drv_Interpolate(x, 76, 400, 43, 550);
  return drv_Interpolate(x, 140, 250, 76, 400);
}

std::uint16_t DRV_GetTemperatureAdc() { return sAdcReadings[kTemperature]; }

std::int32_t DRV_ConvertTemperature(std::uint16_t reading) {
  const float ref = drv_MiscCal().refMilliVolt;
  const auto fullScale = static_cast<float>(DRV_GetAdcFullScale(kTemperature));
  const float r = reading;
  float resistance = std::trunc((r * ref * 1000.0f) / (fullScale * 3300.0f - r * ref));
  const drv_MiscTempRow* pTable = drv_MiscTempTable();
  // Readings beyond the table's ends (a negative or infinite quotient
  // included) take its first or last resistance.
  if (!(resistance >= pTable[0].resistance)) resistance = pTable[0].resistance;
  if (resistance > pTable[DRV_MISC_TEMP_ROWS - 1].resistance) {
    resistance = pTable[DRV_MISC_TEMP_ROWS - 1].resistance;
  }
  const auto ohm = static_cast<std::int16_t>(resistance);
  std::size_t i = 1;
  while ((i < DRV_MISC_TEMP_ROWS - 1) && (pTable[i].resistance < ohm)) ++i;
  return drv_Interpolate(ohm, pTable[i - 1].resistance, pTable[i - 1].temperature,
                         pTable[i].resistance, pTable[i].temperature);
}
