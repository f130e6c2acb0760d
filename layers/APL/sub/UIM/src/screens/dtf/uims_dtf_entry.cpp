// uims_dtf_entry.cpp - the distance-to-fault entry boxes for cable length
// and threshold, the cable-loss warning and the readouts over the trace
// (uims_dtf.h).
#include <cstdio>
#include <cstring>

#include "idb.h"
#include "imc.h"
#include "ios_kbd.h"
#include "mbb.h"
#include "mbb_dtf.h"
#include "uim.h"
#include "uim_entry.h"
#include "uim_format.h"
#include "uim_language_text.h"
#include "uim_set_status.h"
#include "uim_setup.h"
#include "uims_dtf.h"

namespace {

constexpr UIR_HANDLE kBoxCableLoss = 313;
constexpr char kNoName[] = "- - -";

// snprintf gives a negative value on an encoding error, which becomes length 0 here. On a text
// that was cut it gives the full length, so the result can reach or exceed the capacity.
std::size_t Written(int length) { return length < 0 ? 0 : static_cast<std::size_t>(length); }

ISM_REPORT Imc(IMC_REPORT_ID id) { return IMC_GetReport(id); }

// A shown value follows its report, the recalled data and the focus.
ISM_REPORT_SET ShownValueReports(IMC_REPORT_ID id) {
  ISM_REPORT_SET set = ISM_MakeReportSet(Imc(id));
  UIM_JoinReport(&set, Imc(IMC_REPORT_RECALL_DATA));
  UIM_JoinReport(&set, Imc(IMC_REPORT_FOCUS));
  return set;
}

bool LinearRange() { return IMC_fcGetRange() == MBB_RANGE_LINEAR; }

// The cable of the focus setup: the named one, else the ideal cable.
const DTF_CABLE_SPEC* CableSpec(const char* pName) {
  // The name must not be null, since strcmp reads it. Both the "no model" name and a name that
  // IMC_FindCable does not know end at the ideal cable, so a caller gets a spec without testing
  // for a missing cable.
  if (std::strcmp(pName, IMC_GetNoCableModelName()) != 0) {
    const IMC_CABLE_HANDLE hCable = IMC_FindCable(pName);
    if (hCable != IMC_INVALID_CABLE_HANDLE) return IMC_GetCableSpec(hCable);
  }
  return IMC_GetIdealCableSpec();
}

// The struct lets the character array be returned by value. It starts zeroed, so the text is a
// valid empty string before the getter fills it.
struct CableName {
  char text[IMC_CABLE_NAME_SIZE] = {};
};
CableName CableModel() {
  CableName name;
  IMC_fcGetCableModel(name.text, sizeof name.text);
  return name;
}

// The longest length the cable's loss allows at the centre frequency.
double MaxCableLength() {
  // The temporary from CableModel() lives until the whole expression ends, so its text stays
  // readable while CableSpec searches for the name.
  return MBB_dtfQueryMaxLength(IMC_fcGetCenterFreq(), CableSpec(CableModel().text));
}

// The threshold's coarse step: one division of the range.
double ThresholdDivision() {
  // The linear range shares the 10 of the 10 dB range, there meaning ten percent. A range outside
  // these four is fatal, but only KEY_UP and KEY_DOWN ask for the division, so the fine steps work
  // without it.
  switch (IMC_fcGetRange()) {
    case MBB_RANGE_10DB_DIV:
    case MBB_RANGE_LINEAR: return 10.0;
    case MBB_RANGE_5DB_DIV: return 5.0;
    case MBB_RANGE_2DB_DIV: return 2.0;
    default: IDB_FATAL("unknown ref level");
  }
}

}  // namespace

std::size_t uims_FormatCableModel(char* pBuffer, std::size_t capacity) {
  IDB_ASSERT_MSG(pBuffer != nullptr, "p!=0");
  const CableName name = CableModel();
  // The name goes through "%s", so a percent sign within it is printed and not read as a format.
  return Written(std::snprintf(pBuffer, capacity, "%s", name.text[0] != '\0' ? name.text : kNoName));
}

std::size_t uims_FormatCableLength(char* pBuffer, std::size_t capacity) {
  IDB_ASSERT_MSG(pBuffer != nullptr, "p!=0");
  return Written(std::snprintf(pBuffer, capacity, "%.0f m", IMC_fcGetCableLength()));
}

std::size_t uims_FormatDtfThreshold(char* pBuffer, std::size_t capacity) {
  IDB_ASSERT_MSG(pBuffer != nullptr, "p!=0");
  // In the linear range a threshold of 40 prints as "40 %" (the doubled sign yields one), in the
  // others -20 prints as "-20 dB".
  return Written(std::snprintf(pBuffer, capacity, LinearRange() ? "%.0f %%" : "%.0f dB",
                               IMC_fcGetDtfThreshold()));
}

// 157 "CABLE LEN:".
std::uint8_t UIM_EntryBox_CableLength_Rotary(std::uint8_t key) {
  // Steps start from the stored length, not from typed text: from 25 m, KEY_RIGHT asks for 26 and
  // KEY_DOWN for 15. No limit is applied here; the setter's low 16 bits go to the step status. A
  // key that is no arrow shows status 0 and is left to UIMO_EntryBoxIgnoreKey.
  const double length = IMC_fcGetCableLength();
  double next = length;
  switch (key) {
    case KEY_LEFT: next = length - 1.0; break;
    case KEY_RIGHT: next = length + 1.0; break;
    case KEY_UP: next = length + 10.0; break;
    case KEY_DOWN: next = length - 10.0; break;
    default:
      UIM_ShowStepStatus(0);
      return UIMO_EntryBoxIgnoreKey(key);
  }
  UIM_ShowStepStatus(IMC_msSetCableLength(next) & 0xFFFF);
  return KEY_NOKEY;
}

std::uint8_t UIM_EntryBox_CableLength_Numeric(std::uint8_t key) {
  // A length takes no sign, so the key goes back to the caller before the edit text or the status
  // is touched.
  if (key == KEY_SIGN) return key;
  std::uint32_t status = 0;
  if (key == KEY_ENTER || (key >= KEY_UNIT1 && key <= KEY_UNIT4)) {
    // ENTER and the four unit keys act alike: the typed number is taken in metres without scaling.
    status = IMC_msSetCableLength(UIMO_EntryBoxGetValue()) & 0xFFFF;
  } else {
    UIMO_EntryBoxEditKey(key);
  }
  UIM_ShowSetStatus(status);
  return KEY_NOKEY;
}

std::size_t UIM_EntryBox_CableLength_GetValueText(char* pBuffer, std::size_t capacity) {
  return uims_FormatCableLength(pBuffer, capacity);
}
ISM_REPORT_SET UIM_EntryBox_CableLength_GetNotfReq() {
  return ISM_MakeReportSet(Imc(IMC_REPORT_CABLE_LENGTH));
}

void UIM_EntryBox_CableLength_Close() {
  // The warning belongs to the distance-to-fault bar, so closing the box under another bar skips
  // the check. A length equal to the maximum passes; only a longer one opens the box.
  if (!UIM_IsButtonBar(UIR_BAR_DTF)) return;
  if (IMC_fcGetCableLength() > MaxCableLength()) UIM_SetMessageBox(kBoxCableLoss);
}

// 158 "THRESHOLD:".
std::uint8_t UIM_EntryBox_Threshold_Rotary(std::uint8_t key) {
  const double threshold = IMC_fcGetDtfThreshold();
  double next = threshold;
  switch (key) {
    case KEY_LEFT: next = threshold - 1.0; break;
    case KEY_RIGHT: next = threshold + 1.0; break;
    case KEY_UP: next = threshold + ThresholdDivision(); break;
    case KEY_DOWN: next = threshold - ThresholdDivision(); break;
    default:
      UIM_ShowStepStatus(0);
      return UIMO_EntryBoxIgnoreKey(key);
  }
  UIM_ShowStepStatus(IMC_msSetDtfThreshold(next) & 0xFFFF);
  return KEY_NOKEY;
}

std::uint8_t UIM_EntryBox_Threshold_Numeric(std::uint8_t key) {
  std::uint32_t status = 0;
  const double value = UIMO_EntryBoxGetValue();
  if (key == KEY_ENTER || key == KEY_UNIT2 || key == KEY_UNIT3 || key == KEY_UNIT4) {
    // These keys keep the number as typed. With 20 typed in a dB range, ENTER sets +20 while unit
    // key 1 sets -20; in the linear range both set 20.
    status = IMC_msSetDtfThreshold(value) & 0xFFFF;
  } else if (key == KEY_UNIT1) {
    // dB below the reference are typed without their sign.
    status = IMC_msSetDtfThreshold(LinearRange() ? value : -value) & 0xFFFF;
  } else {
    UIMO_EntryBoxEditKey(key);
  }
  UIM_ShowSetStatus(status);
  return KEY_NOKEY;
}

std::size_t UIM_EntryBox_Threshold_GetValueText(char* pBuffer, std::size_t capacity) {
  return uims_FormatDtfThreshold(pBuffer, capacity);
}
ISM_REPORT_SET UIM_EntryBox_Threshold_GetNotfReq() {
  return ISM_MakeReportSet(Imc(IMC_REPORT_DTF_THRESHOLD));
}
void UIM_EntryBox_Threshold_Open() {
  // The line is shown only under the distance-to-fault bar, whereas the close hides it without
  // asking for the bar, so it also goes away when the bar has changed meanwhile.
  if (UIM_IsButtonBar(UIR_BAR_DTF)) IMC_msSetDtfThresholdVisible(1);
}
void UIM_EntryBox_Threshold_Close() { IMC_msSetDtfThresholdVisible(0); }

// 313 "Cable losses for %s too high! ... %d m."
std::size_t UIM_MsgBox_CableLoss_FormatText(char* pBuffer, std::size_t capacity,
                                            const char* pText, std::uint8_t language) {
  // The text is itself the format and must hold a string field followed by an integer field, in
  // the order of the arguments below.
  IDB_ASSERT_MSG(pBuffer != nullptr, "dst!=0");
  IDB_ASSERT_MSG(pText != nullptr, "scr!=0");
  const CableName name = CableModel();
  const char* pName = name.text[0] != '\0' ? name.text : kNoName;
  // The box shows only for a length beyond the maximum, so it is finite.
  const double longest = MaxCableLength();
  // The cast drops the fraction, so 87.9 is reported as 87 and the text does not promise more than
  // the cable allows. The cap keeps the value within int, since converting a larger double is
  // undefined.
  const int metres = longest < 1e9 ? static_cast<int>(longest) : 1000000000;
  if (UIM_IsPairLanguage(language)) {
    return UIM_FormatKojacText(pBuffer, capacity, pText, pName, metres);
  }
  return Written(std::snprintf(pBuffer, capacity, pText, pName, metres));
}
void UIM_MsgBox_CableLoss_HandleKey(std::uint8_t key) {
  // Other keys are ignored and leave the warning open.
  if (uims_IsKeyOf(key, {KEY_ENTER, KEY_F1, KEY_F2})) UIM_SetMessageBox(UIR_NULL_OBJECT);
}

// 335 "Cable length:", 336 "Cable:".
std::size_t UIM_ParaBox_DtfCableLength_GetValue(char* pBuffer, std::size_t capacity) {
  return uims_FormatCableLength(pBuffer, capacity);
}
ISM_REPORT_SET UIM_ParaBox_DtfCableLength_GetNotfReq() {
  // The readouts also follow recalled data and a change of focus, which the entry box does not
  // request.
  return ShownValueReports(IMC_REPORT_CABLE_LENGTH);
}
std::size_t UIM_ParaBox_DtfCable_GetValue(char* pBuffer, std::size_t capacity) {
  return uims_FormatCableModel(pBuffer, capacity);
}
ISM_REPORT_SET UIM_ParaBox_DtfCable_GetNotfReq() {
  return ShownValueReports(IMC_REPORT_CABLE_MODEL);
}
