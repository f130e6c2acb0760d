// imc_cable.cpp - the cable table and its list, newest first.
#include <array>
#include <cstdio>
#include <cstring>

#include "imc_cable_local.h"
#include "lib_unit.h"

namespace {

// Zero loss at 0 MHz and at 3000 MHz makes the cable lossless between the two points. It is a
// constant outside the table, so it takes none of the 15 entries and a walk of the list does not
// meet it.
constexpr DTF_CABLE_SPEC kIdealCableSpec = [] {
  DTF_CABLE_SPEC spec{};
  spec.velocity = 3e8;
  spec.nrOfLossPoints = 2;
  spec.loss[0] = {0.0, 0.0};
  spec.loss[1] = {3000.0, 0.0};  // MHz, as the distance-to-fault block reads them
  return spec;
}();
// The velocity of 3e8 lies exactly on the upper limit, so lowering IMC_CABLE_VELOCITY_MAX stops
// the build here.
static_assert(kIdealCableSpec.velocity >= IMC_CABLE_VELOCITY_MIN &&
              kIdealCableSpec.velocity <= IMC_CABLE_VELOCITY_MAX);

// The range is checked first because the second check indexes the table with the handle; 255, the
// invalid handle, already fails the first.
void imc_CheckHandle(IMC_CABLE_HANDLE hCable) {
  IDB_ASSERT(hCable < IMC_NR_OF_CABLES);
  IDB_ASSERT_MSG(imc_Cables().table[hCable].inUse, "CableTable[hCable].inUse");
}

// At most `size` - 1 characters of `pText`, upper-cased.
template <std::size_t N>
std::array<char, N> imc_UpperCopy(const char* pText) {
  // Starting from zeros leaves equal bytes behind the terminator, so IMC_FindCable can compare
  // whole arrays with ==.
  std::array<char, N> copy{};
  std::snprintf(copy.data(), N, "%s", pText);
  LIB_StrUpper(copy.data());
  return copy;
}

IMC_CABLE_HANDLE imc_GetFreeCable() {
  for (IMC_CABLE_HANDLE h = 0; h < IMC_NR_OF_CABLES; ++h) {
    if (!imc_Cables().table[h].inUse) return h;
  }
  return IMC_INVALID_CABLE_HANDLE;
}

// In front of the first cable whose seconds are not greater: a new cable
// with the same seconds comes before the older ones.
void imc_InsertCable(IMC_CABLE_HANDLE hCable) {
  // The entry's time must be set and its node unlinked before the call. With listed seconds 30,
  // 20, 10, a new 20 stops the loop at the old 20 and is linked between 30 and it. Milliseconds
  // play no part.
  imc_CABLE_STORE& store = imc_Cables();
  const std::uint32_t seconds = store.table[hCable].time.seconds;
  std::uint8_t node = store.list[IMC_CABLE_HEAD].next;
  // The tail is tested first because node 16 has no table entry to read.
  while (node != IMC_CABLE_TAIL && store.table[node].time.seconds > seconds) {
    node = store.list[node].next;
  }
  // In an empty list node is the tail and prev the head, so the sentinels spare a special case at
  // either end.
  const std::uint8_t prev = store.list[node].prev;
  store.list[hCable] = {prev, node};
  store.list[prev].next = hCable;
  store.list[node].prev = hCable;
}

void imc_UnlinkCable(IMC_CABLE_HANDLE hCable) {
  imc_CABLE_STORE& store = imc_Cables();
  const IMC_CABLE_LIST_NODE node = store.list[hCable];
  store.list[node.prev].next = node.next;
  store.list[node.next].prev = node.prev;
  store.list[hCable] = {IMC_INVALID_CABLE_HANDLE, IMC_INVALID_CABLE_HANDLE};
}

}  // namespace

bool IMC_IsCableVelocityValid(double velocity) {
  // Also false for NaN.
  return velocity >= IMC_CABLE_VELOCITY_MIN && velocity <= IMC_CABLE_VELOCITY_MAX;
}

imc_CABLE_STORE& imc_Cables() {
  // Zeroed links are not an empty list: the head's next would be entry 0. imc_InitCables or a
  // loaded file has to set them before the list is walked.
  static imc_CABLE_STORE store{};
  return store;
}

void imc_EmptyCableStore(imc_CABLE_STORE* pStore) {
  *pStore = imc_CABLE_STORE{};
  // 0 would name entry 0, so each link becomes 255 before the two sentinels are joined.
  for (IMC_CABLE_LIST_NODE& node : pStore->list) node = {255, 255};
  pStore->list[IMC_CABLE_HEAD] = {255, IMC_CABLE_TAIL};
  pStore->list[IMC_CABLE_TAIL] = {IMC_CABLE_HEAD, 255};
}

void imc_InitCables() { imc_EmptyCableStore(&imc_Cables()); }

std::uint8_t IMC_GetNrOfCables() {
  const imc_CABLE_STORE& store = imc_Cables();
  std::uint8_t count = 0;
  for (std::uint8_t node = store.list[IMC_CABLE_HEAD].next; node != IMC_CABLE_TAIL;
       node = store.list[node].next) {
    ++count;
  }
  return count;
}

IMC_CABLE_HANDLE IMC_GetFirstCable() {
  const std::uint8_t node = imc_Cables().list[IMC_CABLE_HEAD].next;
  return node == IMC_CABLE_TAIL ? IMC_INVALID_CABLE_HANDLE : node;
}

// The handle must still be in use: when deleting during a walk, fetch the next cable before
// deleting the current one.
IMC_CABLE_HANDLE IMC_GetNextCable(IMC_CABLE_HANDLE hCable) {
  imc_CheckHandle(hCable);
  const std::uint8_t node = imc_Cables().list[hCable].next;
  return node == IMC_CABLE_TAIL ? IMC_INVALID_CABLE_HANDLE : node;
}

IMC_CABLE_HANDLE IMC_FindCable(const char* pName) {
  IDB_ASSERT(pName != NULL);
  // Both sides are cut to 15 characters, so a longer name still finds the cable stored under its
  // shortened form. Of several equal names the newest is found.
  const auto wanted = imc_UpperCopy<IMC_CABLE_NAME_SIZE>(pName);
  for (IMC_CABLE_HANDLE h = IMC_GetFirstCable(); h != IMC_INVALID_CABLE_HANDLE;
       h = IMC_GetNextCable(h)) {
    if (imc_UpperCopy<IMC_CABLE_NAME_SIZE>(imc_Cables().table[h].name) == wanted) return h;
  }
  return IMC_INVALID_CABLE_HANDLE;
}

const char* IMC_GetCableName(IMC_CABLE_HANDLE hCable) {
  imc_CheckHandle(hCable);
  // Points into the table itself, so the text changes once the entry is deleted and taken again.
  return imc_Cables().table[hCable].name;
}

const char* IMC_GetCableDescription(IMC_CABLE_HANDLE hCable) {
  imc_CheckHandle(hCable);
  return imc_Cables().table[hCable].description;
}

std::uint64_t IMC_GetCableTime(IMC_CABLE_HANDLE hCable) {
  imc_CheckHandle(hCable);
  return imc_TimeAs64(imc_Cables().table[hCable].time);
}

const DTF_CABLE_SPEC* IMC_GetCableSpec(IMC_CABLE_HANDLE hCable) {
  imc_CheckHandle(hCable);
  return &imc_Cables().table[hCable].spec;
}

const char* IMC_GetNoCableModelName() { return "<none>"; }
const char* IMC_GetIdealCableName() { return "ideal cable model"; }
std::uint64_t IMC_GetIdealCableTime() { return 0; }
const DTF_CABLE_SPEC* IMC_GetIdealCableSpec() { return &kIdealCableSpec; }

IMC_CABLE_HANDLE IMC_CreateCable(const char* pName, const char* pDescr, LIB_TIME time,
                                 const DTF_CABLE_SPEC* pSpec) {
  IDB_ASSERT(pName != NULL);
  IDB_ASSERT(pDescr != NULL);
  IDB_ASSERT(pSpec != NULL);
  imc_TakeCableDefaultsIfCleared();
  const IMC_CABLE_HANDLE hCable = imc_GetFreeCable();
  if (hCable == IMC_INVALID_CABLE_HANDLE) return IMC_INVALID_CABLE_HANDLE;
  IMC_CABLE& cable = imc_Cables().table[hCable];
  // Clears what a deleted cable left behind, since IMC_DeleteCable resets only inUse and the
  // links.
  cable = IMC_CABLE{};
  cable.inUse = 1;
  std::snprintf(cable.name, sizeof(cable.name), "%s", pName);
  std::snprintf(cable.description, sizeof(cable.description), "%s", pDescr);
  cable.time = time;
  cable.spec = *pSpec;
  // Comes after the time is stored, because the list position depends on it.
  imc_InsertCable(hCable);
  imc_Notify(IMC_REPORT_CABLE_LIST);
  return hCable;
}

IMC_CABLE_HANDLE IMC_AddCable(const char* pName, const char* pDescr, LIB_TIME time,
                              const DTF_CABLE_SPEC* pSpec) {
  IDB_ASSERT(pName != NULL);
  IDB_ASSERT(pDescr != NULL);
  IDB_ASSERT(pSpec != NULL);
  const IMC_CABLE_HANDLE existing = IMC_FindCable(pName);
  // Frees an entry before the new one is sought. The arguments must not point into the table, as
  // IMC_CreateCable may zero that same entry before copying from them.
  if (existing != IMC_INVALID_CABLE_HANDLE) IMC_DeleteCable(existing);
  return IMC_CreateCable(pName, pDescr, time, pSpec);
}

void IMC_DeleteCable(IMC_CABLE_HANDLE hCable) {
  imc_CheckHandle(hCable);
  imc_Cables().table[hCable].inUse = 0;
  imc_UnlinkCable(hCable);
  imc_Notify(IMC_REPORT_CABLE_LIST);
}

