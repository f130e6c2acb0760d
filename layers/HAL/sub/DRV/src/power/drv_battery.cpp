// drv_battery.cpp - the battery variables of the board.
#include "drv_battery.h"

namespace {

DRV_BATTERY_STATUS sBatteryStatus = DRV_BATTERY_START_STATUS;

}  // namespace

DRV_BATTERY_STATUS& DRV_BatteryStatus() { return sBatteryStatus; }

void DRV_BatteryInit() { sBatteryStatus = DRV_BATTERY_START_STATUS; }

// The inverse of the driver's conversions (drv_misc_adc.cpp): the circuit
// that puts the battery's values on the ADC inputs.
std::optional<double> DRV_BatteryAdcLevel(std::uint32_t channel, std::uint32_t refMilliVolt,
                           std::uint32_t fullScale) {
  const double ref = refMilliVolt;
  const double counts = fullScale;
  const double current = sBatteryStatus.current;
  switch (channel) {
    case 2:  // a divider of 232 / 732
      return sBatteryStatus.voltage * counts * 232.0 / (732.0 * ref);
    case 4:  // 1 mV per mA above an offset of 1600 mV
      return (current + 1600.0) * counts / ref;
    case 3: {
      // The sensor's curve in four straight pieces, tenths of a degree
      // against counts, plus the current's share.
      struct Piece {
        double t0, a0, t1, a1;
      };
      static constexpr Piece kPieces[] = {
          {-50, 512, 100, 266}, {100, 266, 250, 140}, {250, 140, 400, 76}, {400, 76, 550, 43}};
      const double t = sBatteryStatus.temperature;
      const Piece* pPiece = &kPieces[3];
      for (const Piece& piece : kPieces) {
        if (t <= piece.t1) {
          pPiece = &piece;
          break;
        }
      }
      const double a = pPiece->a0 + (t - pPiece->t0) * (pPiece->a1 - pPiece->a0) /
                                        (pPiece->t1 - pPiece->t0);
      return a + current * 32.0 * counts / (ref * 1000.0);
    }
    default:
      return std::nullopt;
  }
}
