// itt_vars.cpp - the test variables through which commands pass values
// (handles, sizes, texts) to later commands.
//
// The dictionary keeps the byte accounting of an arena of 65534 bytes in
// which every entry takes 47 bytes plus its size, rounded up to an even
// number, so it fills at the same count as the instrument's. The values
// live in a pool of the same size; a pointer takes a host pointer's 8 bytes
// there while it is accounted with 4. Variables are never freed until the
// dictionary is reset.
#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>

#include "itt_local.h"

namespace {

constexpr std::size_t kArenaSize = 65534;
constexpr std::size_t kEntryOverhead = 47;
constexpr std::size_t kMaxNameLength = 32;
// The smallest entry takes 48 bytes, so 65534 / 48 = 1365 entries are the most the arena can
// account for. The table therefore never runs out before the arena does.
constexpr std::size_t kMaxEntries = kArenaSize / (kEntryOverhead + 1);
// Every string variable takes this size whatever its text: 127 characters and the terminator.
constexpr std::uint16_t kStringSize = 128;

// The two sizes differ for pointers only. The value is located by its offset in the pool, which
// stays fixed for the life of the entry.
struct itt_Variable {
  std::array<char, kMaxNameLength + 1> name;
  ITT_PARAM_TYPE type;
  std::uint16_t size;       // the accounted size
  std::uint16_t storeSize;  // the bytes held in the pool
  std::size_t valueOffset;
};

std::array<itt_Variable, kMaxEntries> sVariables{};
// Entries below this count are in use, without gaps, in order of creation.
std::size_t sNrOfVariables = 0;
std::size_t sArenaUsed = 0;
// The pool's start is aligned for any basic type and itt_Create aligns each offset alike, so an
// address handed out for a value suits whatever object is kept there.
alignas(std::max_align_t) std::array<std::uint8_t, kArenaSize> sValues{};
std::size_t sValuesUsed = 0;

// An argument "@name", "@>name", "@name>" or "@>name>": the bare name and
// its markers.
struct itt_Reference {
  std::array<char, kMaxNameLength + 1> name{};
  bool output = false;  // ">" before the name
  bool input = false;   // ">" behind it
  bool valid = false;
};

// "@>h>" gives the name "h" with both markers, "@h" the same name with none. On bad text the
// markers may already be set while `valid` stays false, so callers must test `valid` before they
// trust the rest.
itt_Reference itt_ParseReference(const char* pArgument) {
  itt_Reference reference;
  const char* p = pArgument + 1;  // behind the '@'
  if (*p == '>') {
    reference.output = true;
    ++p;
  }
  std::size_t length = 0;
  while (std::isalnum(static_cast<unsigned char>(p[length])) != 0 || p[length] == '_') {
    ++length;
  }
  const char* pEnd = p + length;
  if (*pEnd == '>') {
    reference.input = true;
    ++pEnd;
  }
  // Anything behind the name or its closing marker makes the whole reference invalid, as in
  // "@a-b". A name of 33 characters is refused rather than cut, so two long names can't fall
  // together.
  if (length == 0 || length > kMaxNameLength || *pEnd != '\0') {
    return reference;
  }
  std::memcpy(reference.name.data(), p, length);
  reference.valid = true;
  return reference;
}

// The comparison is case-sensitive: "@Size" and "@size" are two variables.
itt_Variable* itt_Find(const char* pName) {
  for (std::size_t i = 0; i < sNrOfVariables; ++i) {
    if (std::strcmp(sVariables[i].name.data(), pName) == 0) {
      return &sVariables[i];
    }
  }
  return nullptr;
}

// The size a variable of `type` is created with (0: not storable).
std::uint16_t itt_CreateSize(ITT_PARAM_TYPE type, std::uint16_t givenSize) {
  switch (type) {
    case ITT_PT_UINT8:
    case ITT_PT_INT8:
    case ITT_PT_CHAR:
    case ITT_PT_BOOLEAN:
    case ITT_PT_TEST_MAIN:
      return 1;
    case ITT_PT_UINT16:
    case ITT_PT_INT16:
      return 2;
    case ITT_PT_UINT32:
    case ITT_PT_INT32:
    case ITT_PT_FLOAT32:
    case ITT_PT_STATUS:
    case ITT_PT_CONTROL_TYPE:
    case ITT_PT_POINTER:
      return 4;
    case ITT_PT_STRING:
      return kStringSize;
    case ITT_PT_VARIABLE:
      return givenSize;
    // ITT_PT_FLOAT64 and ITT_PT_ENUMERATION end here as well: they convert from literal text but
    // can't be kept in a variable.
    default:
      return 0;
  }
}

std::uint16_t itt_StoreSize(ITT_PARAM_TYPE type, std::uint16_t size) {
  return type == ITT_PT_POINTER ? static_cast<std::uint16_t>(sizeof(void*)) : size;
}

std::uint8_t* itt_ValueOf(const itt_Variable& variable) {
  return sValues.data() + variable.valueOffset;
}

itt_Variable* itt_Create(const char* pName, ITT_PARAM_TYPE type, std::uint16_t size) {
  // Adding 1 and clearing the lowest bit rounds up to even: a 4-byte value takes 47 + 4 = 51, so
  // 52 bytes, and a string 47 + 128 = 175, so 176.
  const std::size_t entrySize = (kEntryOverhead + size + 1) & ~std::size_t{1};
  const std::uint16_t storeSize = itt_StoreSize(type, size);
  // Rounds the end of the used pool up to the next aligned offset: with an alignment of 16, a
  // value placed after 4 used bytes starts at 16.
  const std::size_t offset = (sValuesUsed + alignof(std::max_align_t) - 1) &
                             ~(alignof(std::max_align_t) - 1);
  // All limits are checked before anything is changed, so a refused entry leaves the counters and
  // the existing variables as they were.
  if (sArenaUsed + entrySize > kArenaSize || sNrOfVariables == kMaxEntries ||
      offset + storeSize > sValues.size()) {
    ITT_OutputText("; ITT Error: Variable Dictionary full");
    return nullptr;
  }
  itt_Variable& variable = sVariables[sNrOfVariables++];
  variable = itt_Variable{};
  const std::size_t nameLength = strnlen(pName, kMaxNameLength);
  std::memcpy(variable.name.data(), pName, nameLength);  // the entry was zeroed: terminated
  variable.type = type;
  variable.size = size;
  variable.storeSize = storeSize;
  variable.valueOffset = offset;
  sArenaUsed += entrySize;
  sValuesUsed = offset + storeSize;
  // A reset leaves the old bytes in the pool, so the new value's place has to be cleared here.
  std::memset(itt_ValueOf(variable), 0, storeSize);
  return &variable;
}

}  // namespace

// Only the counters go back to 0. Later variables reuse the same pool bytes, so an address
// obtained through ITT_PT_VARIABLE must not be used beyond this call.
void ITT_ResetVariables() {
  sNrOfVariables = 0;
  sArenaUsed = 0;
  sValuesUsed = 0;
}

int itt_ReadVariable(const char* pArgument, ITT_PARAM_TYPE type, void* pOut,
                     std::size_t bufferSize, std::uint16_t* pSize) {
  const itt_Reference reference = itt_ParseReference(pArgument);
  // Only the lone ">" in front forbids reading; "@name" and "@>name>" may be read and written.
  if (reference.valid && reference.output && !reference.input) {
    itt_Output("; ITT Error: Can not read from an output defined variable (%s)", pArgument);
    return 1;
  }
  const itt_Variable* pVariable = reference.valid ? itt_Find(reference.name.data()) : nullptr;
  if (pVariable == nullptr) {
    ITT_OutputText("; ITT Error: Variable does not exist or invalid variable name");
    return 1;
  }
  if (type == ITT_PT_ENUMERATION) {
    ITT_OutputText("; ITT Error: Unkown type");
    return 1;
  }
  std::uint8_t* pValue = itt_ValueOf(*pVariable);
  // Hands out the address of the stored value instead of a copy, for a variable of any type, which
  // is why it precedes the type comparison. Writing through that address changes the variable. The
  // size reported is the one held in the pool, so a pointer gives the host's pointer size.
  if (type == ITT_PT_VARIABLE) {
    *static_cast<void**>(pOut) = pValue;
    if (pSize != nullptr) {
      *pSize = pVariable->storeSize;
    }
    return 0;
  }
  // The types must be identical, not just equally wide: an INT8 variable can't be read as a UINT8.
  if (pVariable->type != type) {
    ITT_OutputText("; ITT Error: Requested type and variable type are not the same");
    return 1;
  }
  if (type == ITT_PT_STRING) {
    if (bufferSize == 0) {
      return 1;
    }
    // The same limit as for a literal string in itt_Convert, so a command sees the same cut
    // whether its text was typed or came from a variable.
    const std::size_t length = bufferSize >= 2 ? bufferSize - 2 : 0;
    const char* pText = reinterpret_cast<const char*>(pValue);
    auto* pBuffer = static_cast<char*>(pOut);
    const std::size_t copied = std::min(length, ::strnlen(pText, kStringSize));
    std::memcpy(pBuffer, pText, copied);
    pBuffer[copied] = '\0';
    return 0;
  }
  // Copies as many bytes as the pool holds, so for a pointer `pOut` must have room for a whole
  // host pointer.
  std::memcpy(pOut, pValue, pVariable->storeSize);
  return 0;
}

// The first write creates the variable and fixes its type; reading never creates one. Later writes
// replace the value in place, so its address stays the same.
int itt_WriteVariable(const char* pArgument, ITT_PARAM_TYPE type, const void* pValue,
                      std::uint16_t size) {
  const itt_Reference reference = itt_ParseReference(pArgument);
  if (reference.valid && reference.input && !reference.output) {
    itt_Output("; ITT Error: Can not write to an input defined variable (%s)", pArgument);
    return 1;
  }
  if (!reference.valid) {
    ITT_OutputText("; ITT Error: Variable does not exist or invalid variable name");
    return 1;
  }
  const std::uint16_t createSize = itt_CreateSize(type, size);
  // Size 0 marks a type that can't be stored, except for ITT_PT_VARIABLE, where it is simply the
  // caller's size.
  if (createSize == 0 && type != ITT_PT_VARIABLE) {
    ITT_OutputText("; ITT Error: Unkown type");
    return 1;
  }
  itt_Variable* pVariable = itt_Find(reference.name.data());
  // A raw block may be rewritten with fewer bytes but not with more, as the next value follows it
  // in the pool. Writing 4 bytes to a block created with 8 keeps its last 4 bytes and its reported
  // size of 8.
  if (pVariable != nullptr &&
      (pVariable->type != type || (type == ITT_PT_VARIABLE && size > pVariable->storeSize))) {
    ITT_OutputText("; ITT Error: Requested type and variable type are not the same");
    return 1;
  }
  if (pVariable == nullptr) {
    pVariable = itt_Create(reference.name.data(), type, createSize);
    if (pVariable == nullptr) {
      return 1;
    }
  }
  std::uint8_t* pStored = itt_ValueOf(*pVariable);
  if (type == ITT_PT_STRING) {
    const char* pText = static_cast<const char*>(pValue);
    // Longer text is cut to 127 characters without a message, which leaves room for the
    // terminator.
    const std::size_t length = ::strnlen(pText, kStringSize - 1);
    std::memcpy(pStored, pText, length);
    pStored[length] = '\0';
  } else if (type == ITT_PT_VARIABLE) {
    std::memcpy(pStored, pValue, size);
  } else {
    std::memcpy(pStored, pValue, pVariable->storeSize);
  }
  return 0;
}
