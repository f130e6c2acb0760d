// sic_cmd_cable.cpp - the cable-model transfers: LK lists the cables, QK
// sends one, PK receives one (replacing a cable of the same name), DK
// deletes one. The cable data travel as floating-point text, the loss
// points' frequencies in the unit the cable record holds (MHz).
#include <array>
#include <cctype>
#include <cmath>
#include <cstring>

#include "imc_cable.h"
#include "sic_local.h"
#include "sic_transfer.h"

namespace {

// The fields' characters and their terminators (15 and 32 characters): a
// text one longer fills the capacity and is refused.
constexpr std::uint16_t kNameCapacity = 16;
constexpr std::uint16_t kDescriptionCapacity = 33;

void sic_WriteCableHeader(IMC_CABLE_HANDLE hCable) {
  sic_WriteQuoted(IMC_GetCableName(hCable), CPL_RDS);
  const std::uint64_t time = IMC_GetCableTime(hCable);
  sic_WriteDateFields(LIB_TIME{static_cast<std::uint32_t>(time), 0, 0}, CPL_RDS);
  sic_WriteQuoted(IMC_GetCableDescription(hCable), CPL_NOSEP);
}

bool sic_IsSameText(const char* pA, const char* pB) {
  for (; *pA != '\0' && *pB != '\0'; ++pA, ++pB) {
    if (std::toupper(static_cast<unsigned char>(*pA)) !=
        std::toupper(static_cast<unsigned char>(*pB))) {
      return false;
    }
  }
  return *pA == *pB;
}

// A received cable the distance-to-fault arithmetic can use: a name other
// than the setup's word for no cable, a velocity the cable models admit,
// finite values, loss points ascending by frequency.
bool sic_IsUsableCable(const char* pName, const DTF_CABLE_SPEC& spec) {
  if (pName[0] == '\0' || sic_IsSameText(pName, IMC_GetNoCableModelName())) return false;
  if (!IMC_IsCableVelocityValid(spec.velocity)) return false;
  for (std::uint16_t i = 0; i < spec.nrOfLossPoints; ++i) {
    const DTF_CABLE_LOSS_POINT& point = spec.loss[i];
    if (!std::isfinite(point.frequencyMhz) || !std::isfinite(point.lossDbPerMetre)) return false;
    if (i > 0 && !(point.frequencyMhz > spec.loss[i - 1].frequencyMhz)) return false;
  }
  return true;
}

// The velocity and the loss points, up to the line's CR; false when they
// cannot be read, when no point or more than 20 come, or on another
// separator.
bool sic_ReadCableSpec(DTF_CABLE_SPEC* pSpec) {
  // The record packs its doubles at offsets of 4: they are read into
  // aligned values first.
  double velocity = 0.0;
  if (CPL_ReadFloat64(&velocity) != CPL_DONE || !sic_ReadSeparatorIs(CPL_PDS)) return false;
  pSpec->velocity = velocity;
  for (std::uint16_t n = 0; n < DTF_CABLE_LOSS_POINTS; ++n) {
    double frequency = 0.0;
    double loss = 0.0;
    if (CPL_ReadFloat64(&frequency) != CPL_DONE || !sic_ReadSeparatorIs(CPL_PDS) ||
        CPL_ReadFloat64(&loss) != CPL_DONE) {
      return false;
    }
    pSpec->loss[n] = {frequency, loss};
    pSpec->nrOfLossPoints = static_cast<std::uint16_t>(n + 1);
    CPL_SEPARATOR separator = CPL_NOSEP;
    if (CPL_ReadSeparator(&separator) != CPL_DONE) return false;
    if (separator == CPL_PMT) return true;
    if (separator != CPL_PDS) return false;
  }
  // More than 20 points.
  return false;
}

}  // namespace

void SIC_CplLK() {
  if (!sic_BeginCommand(SIC_CMD_LK)) return;
  CPL_WriteUInt16(IMC_GetNrOfCables(), CPL_DEC_NUM, CPL_NOSEP);
  for (IMC_CABLE_HANDLE hCable = IMC_GetFirstCable(); hCable != IMC_INVALID_CABLE_HANDLE;
       hCable = IMC_GetNextCable(hCable)) {
    CPL_WriteSeparator(CPL_RDS);
    sic_WriteCableHeader(hCable);
  }
  CPL_WriteSeparator(CPL_RMT);
}

void SIC_CplQK() {
  if (!sic_BeginCommand(SIC_CMD_QK)) return;
  std::array<char, kNameCapacity> name{};
  if (!sic_ReadNameLine(name.data(), kNameCapacity)) return;
  const IMC_CABLE_HANDLE hCable = IMC_FindCable(name.data());
  if (hCable == IMC_INVALID_CABLE_HANDLE) {
    CPL_WriteAcknowledge(CPL_ACK_EXEC_ERR);
    return;
  }
  CPL_WriteAcknowledge(CPL_ACK_OK);
  sic_WriteCableHeader(hCable);
  CPL_WriteSeparator(CPL_RDS);
  const DTF_CABLE_SPEC& spec = *IMC_GetCableSpec(hCable);
  CPL_WriteFloat64(spec.velocity, CPL_NOSEP);
  for (std::uint16_t i = 0; i < spec.nrOfLossPoints; ++i) {
    CPL_WriteSeparator(CPL_RDS);
    CPL_WriteFloat64(spec.loss[i].frequencyMhz, CPL_RDS);
    CPL_WriteFloat64(spec.loss[i].lossDbPerMetre, CPL_NOSEP);
  }
  CPL_WriteSeparator(CPL_RMT);
}

// The whole line is read before anything is decided; a refused cable adds
// nothing.
void SIC_CplPK() {
  if (!sic_BeginCommand(SIC_CMD_PK)) return;
  std::array<char, kNameCapacity> name{};
  std::array<char, kDescriptionCapacity> description{};
  SIC_DATE_FIELDS date{};
  if (!sic_ReadText(name.data(), kNameCapacity) || !sic_ReadSeparatorIs(CPL_PDS) ||
      !sic_ReadDateFields(&date) || !sic_ReadText(description.data(), kDescriptionCapacity) ||
      !sic_ReadSeparatorIs(CPL_PDS)) {
    sic_RefuseLine();
    return;
  }
  DTF_CABLE_SPEC spec{};
  if (!sic_ReadCableSpec(&spec)) {
    sic_RefuseLine(CPL_ERR_INVALID_NUM_OF_PARAMETERS);
    return;
  }
  LIB_TIME time{};
  if (!SIC_DateFieldsToTime(date, &time) || !sic_IsUsableCable(name.data(), spec)) {
    sic_RefuseValue();
    return;
  }
  const IMC_CABLE_HANDLE hCable = IMC_AddCable(name.data(), description.data(), time, &spec);
  CPL_WriteAcknowledge(hCable == IMC_INVALID_CABLE_HANDLE ? CPL_ACK_FULL_ERR : CPL_ACK_OK);
}

void SIC_CplDK() {
  if (!sic_BeginCommand(SIC_CMD_DK)) return;
  std::array<char, kNameCapacity> name{};
  if (!sic_ReadNameLine(name.data(), kNameCapacity)) return;
  const IMC_CABLE_HANDLE hCable = IMC_FindCable(name.data());
  if (hCable == IMC_INVALID_CABLE_HANDLE) {
    CPL_WriteAcknowledge(CPL_ACK_EXEC_ERR);
    return;
  }
  IMC_DeleteCable(hCable);
  CPL_WriteAcknowledge(CPL_ACK_OK);
}
