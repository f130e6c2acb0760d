// uir_page_labels.h - the row labels of the status and setup pages: the
// text, blanks and the narrow blanks of the UI font (codes 150 and 149,
// two and one pixels), then the colon, so that the colons of a page line
// up in the proportional font.
#pragma once

namespace uir_labels {

// The status pages.
inline constexpr const char kMeasurement[] = "Measurement                \x96\x95:";
// The narrow blanks make up what ordinary blanks cannot hit: \x96\x95 adds 2 + 1 = 3 pixels, \x96
// alone 2, \x95 alone 1. A label whose wording changes needs its blanks chosen anew, or its colon
// leaves the column. The colon also ends the hex escape; a hex digit right after \x95 would be
// read as part of the code.
inline constexpr const char kCenterFrequency[] = "Center Frequency         \x96\x95:";
inline constexpr const char kChannelBandwidth[] = "Channel Bandwidth        \x95:";
inline constexpr const char kSpan[] = "Span                             \x95:";
inline constexpr const char kReferenceLevel[] = "Reference Level           \x96\x95:";
inline constexpr const char kReference[] = "Reference                    \x96\x95:";
// Two pixels short of the column after the ordinary blanks, so \x96 alone closes the gap.
inline constexpr const char kReferenceOffset[] = "Reference Offset         \x96:";
inline constexpr const char kRFInputReference[] = "RF Input Reference       \x96:";
inline constexpr const char kResolutionBandwidth[] = "Resolution Bandwidth   \x96:";
inline constexpr const char kVideoBandwidth[] = "Video Bandwidth           \x96:";
inline constexpr const char kSweeptime[] = "Sweeptime                    \x96:";
inline constexpr const char kTriggerMode[] = "Trigger Mode                \x95:";
inline constexpr const char kTriggerLevel[] = "Trigger Level               \x95:";
inline constexpr const char kTriggerDelay[] = "Trigger Delay               \x95:";
inline constexpr const char kTraceMode[] = "Trace Mode                   \x95:";
inline constexpr const char kDetector[] = "Detector                      \x96:";
// Has as many ordinary blanks as kMeasurementTime and one pixel more, because the small t changes
// the width of the text. The two labels are therefore not interchangeable.
inline constexpr const char kMeasurementTimeTdma[] = "Measurement time         \x95:";
// Here the ordinary blanks reach the column exactly, so no narrow blank is needed.
inline constexpr const char kMeasurementTime[] = "Measurement Time         :";
inline constexpr const char kFrequency[] = "Frequency                    \x96\x95:";
inline constexpr const char kCable[] = "Cable                           \x96\x95:";
inline constexpr const char kCableLength[] = "Cable Length                \x96\x95:";

// The setup page.
inline constexpr const char kModelNumber[] = "Model Number           :";
// The setup page has its own colon column, so these labels are matched to each other and not to
// those of the status pages.
inline constexpr const char kSerialNumber[] = "Serial Number          :";
inline constexpr const char kSoftwareVersion[] = "Software Version    \x96:";
inline constexpr const char kCalibrationDate[] = "Calibration Date     \x96:";
inline constexpr const char kPrinterBaudrate[] = "Printer Baudrate    \x96:";
inline constexpr const char kPrinterType[] = "Printer Type           \x95:";
inline constexpr const char kPincodeProtection[] = "Pincode Protection  :";
inline constexpr const char kDisplayContrast[] = "Display Contrast     \x95:";
inline constexpr const char kBacklightLevel[] = "Backlight Level       :";
inline constexpr const char kAutoPowerDown[] = "Auto Power Down      :";
inline constexpr const char kLanguage[] = "Language                 \x95:";
inline constexpr const char kDateFormat[] = "Date Format            \x96:";

}  // namespace uir_labels
