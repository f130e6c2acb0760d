// imc_type_rules.h - what each measurement type, and in the distance to
// fault each measurement mode, allows of the setup: the one statement the
// types' adaptations, the setup checks, the dataset recall and the tests
// read.
//
// A setup has one view: its measurement type, and for the distance to
// fault its measurement mode (distance, reflection or spectrum display).
// The view fixes the level units and display ranges the amplitude screen
// offers in it, whether markers and the marker modes (noise marker,
// counter, demodulation) may be on, whether the auto-peak detector is
// offered, the lowest start frequency, whether zero span is allowed and
// how the distance-to-fault threshold is held, and the displays the sweep
// may run in (the instrument mode: the plain analyser, the calibrated
// normalised display, the distance display with or without reference);
// the calibration steps' own modes are the sweep's alone, never a setup's.
// Outside every view: display
// range 4 (never offered), the level units VSWR and percent (no setter
// sets them), the VSWR ranges in another unit than dB, the counter
// without marker 1 and the counter with the noise marker.
#pragma once

#include <cstdint>

#include "imc_setup.h"

struct IMC_TYPE_RULE {
  std::uint8_t units;          // bit u: level unit u
  std::uint8_t ranges;         // bit r: display range r
  std::int32_t unitFallback;   // what the type sets for a unit it does not offer
  std::int32_t rangeFallback;  // and for a display range
  bool markers;                // markers 1 and 2 may be on
  bool markerModes;            // noise marker, counter and demodulation may be on
  bool autoPeak;               // the auto-peak detector is offered
  std::int32_t detectorFallback;
  bool thresholdInDisplay;     // the threshold is held within a dB display
  double minStartFreq;
  bool zeroSpan;
  std::uint16_t instrumentModes;       // bit m: instrument mode m
  std::int32_t instrumentModeFallback; // the view's display without a calibration
};

// The view of a setup of `type` (0..6; another type gives the rule of no
// measurement) in the distance-to-fault mode `dtfMeasMode` (read only for
// the distance to fault; an unknown mode gives the distance display's).
const IMC_TYPE_RULE& IMC_GetTypeRule(std::int32_t type, std::int32_t dtfMeasMode);
const IMC_TYPE_RULE& IMC_GetSetupRule(const IMC_SETUP& setup);

// Whether the view offers the unit and the display range together.
bool IMC_RuleAllowsLevel(const IMC_TYPE_RULE& rule, std::int32_t unit, std::int32_t range);
// Whether some view offers them together.
bool IMC_IsLevelOfSomeType(std::int32_t unit, std::int32_t range);
// The marker functions together: the counter only at marker 1, never with
// the noise marker or demodulation.
bool IMC_AreMarkerModesConsistent(const IMC_SETUP& setup);

// A marker frequency or time not placed yet.
inline constexpr double IMC_MARKER_NOT_PLACED = -1.0;
// Each marker frequency and time placed (0 or more) or not placed yet
// (IMC_MARKER_NOT_PLACED), each distance 0 or more: what the marker
// setters store.
bool IMC_AreMarkerPositionsPlaced(const IMC_SETUP& setup);

// The channel bandwidth channel power's window is 1.2 times of: within
// what the bandwidth setter stores for the least and the largest span.
bool IMC_IsChannelBandwidthOfAWindow(double hz);

// The shown reference level of a setup (imc_settings.h, IMC_msGetRefLevel).
double IMC_GetShownRefLevel(const IMC_SETUP& setup);
// The shown value of `level` in `unit` within the limits [min, max] in the
// unit: V and W to 4 significant digits, the dB units rounded up to whole
// numbers, the limits rounded inwards.
double IMC_ShownLevel(std::int32_t unit, double level, double min, double max);
// The threshold's limits in display range `range` with the shown
// reference level: 0..100 % in the linear range, the display's dB below
// the reference in the others; false for the VSWR ranges, which have none.
bool IMC_GetDtfThresholdLimits(std::int32_t range, double shownRefLevel, double* pMin,
                               double* pMax);

// Whether every field of a sound setup is what its view allows.
bool IMC_IsSetupOfItsType(const IMC_SETUP* pSetup);
// Each field of a sound setup its view does not allow is set to what the
// type's adaptation and coupling set: the unit, the display range and the
// detector to the view's fallback, markers and marker modes off, the
// counter off where it has no marker 1 or the noise marker is on, the
// window above the lowest start frequency and out of zero span, the
// threshold within its limits, the instrument mode to the view's display
// without a calibration.
void IMC_BringSetupToItsType(IMC_SETUP* pSetup);

// The live setup's unit, display range and detector to what its view
// offers, through the setting services (so the type couples the changes):
// what a type's adaptation and the distance to fault's mode change do.
void imc_FitLiveLevelToItsType();
// The live setup's distance-to-fault threshold, when it is outside the
// limits its view holds it in, to the nearest of them: what the distance
// to fault couples to a change of the range or the reference level (its
// offset, unit and RF input change the limits of the modes that hold the
// threshold below the reference level's limits).
void imc_HoldLiveDtfThreshold();
