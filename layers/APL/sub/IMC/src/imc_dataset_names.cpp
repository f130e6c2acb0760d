// imc_dataset_names.cpp - dataset names: a body of 1 to 15 characters and
// a three-digit number, compared without regard to case; finding, the next
// free number, proposals and renaming.
#include <cctype>
#include <cstdio>
#include <cstring>

#include "imc_dataset_local.h"

namespace {

// Every pooled dataset from the newest to the oldest.
template <typename Visit>
void imc_ForEachPooled(Visit visit) {
  for (IMC_DATASET_HANDLE h = IMC_GetFirstDataset(); h != NULL;) {
    if (!visit(h)) return;
    const IMC_DATASET_HANDLE next = IMC_GetNextDataset(h);
    if (next == h) return;
    h = next;
  }
}

bool imc_NumberUsed(const std::string& body, std::int32_t number, IMC_DATASET_HANDLE exclude) {
  bool used = false;
  imc_ForEachPooled([&](IMC_DATASET_HANDLE h) {
    if (h == exclude) return true;
    const imc_DATASET_NAME name = imc_SplitName(h->name);
    used = imc_SameBody(name.body, body) && name.number == number;
    return !used;
  });
  return used;
}

bool imc_NumberValid(std::int32_t number) { return number >= 0 && number < 1000; }

}  // namespace

imc_DATASET_NAME imc_SplitName(const char* name) {
  IDB_ASSERT(name != NULL);
  const char* dot = std::strchr(name, '.');
  if (dot == NULL) return {name, std::nullopt};
  imc_DATASET_NAME split{std::string(name, dot), std::nullopt};
  const char* digits = dot + 1;
  if (*digits == '\0') return split;
  std::int32_t value = 0;
  std::size_t count = 0;
  for (; std::isdigit(static_cast<unsigned char>(digits[count])) && count < 9; ++count) {
    value = value * 10 + (digits[count] - '0');
  }
  // Too many digits is a number of 1000 or more.
  if (std::isdigit(static_cast<unsigned char>(digits[count]))) value = 1000000000;
  split.number = count == 0 ? -1 : value;
  return split;
}

bool imc_IsBodyValid(const std::string& body) {
  return !body.empty() && body.size() <= MAX_DATASET_NAME_BODY_LEN;
}

bool imc_SameBody(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(a[i])) !=
        std::toupper(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

std::int32_t imc_NextFreeNumber(const std::string& body, IMC_DATASET_HANDLE exclude) {
  IMC_DATASET_HANDLE newest = NULL;
  imc_ForEachPooled([&](IMC_DATASET_HANDLE h) {
    if (imc_SameBody(imc_SplitName(h->name).body, body)) newest = h;
    return newest == NULL;
  });
  if (newest == NULL) return 0;
  // A newest dataset without a number starts the search at 0.
  const std::optional<std::int32_t> last = imc_SplitName(newest->name).number;
  std::int32_t number = last && imc_NumberValid(*last) ? (*last + 1) % 1000 : 0;
  for (int tries = 0; tries < 1000 && imc_NumberUsed(body, number, exclude); ++tries) {
    number = (number + 1) % 1000;
  }
  return number;
}

void imc_WriteName(IMC_DATASET* pDataset, const std::string& body, std::int32_t number) {
  IDB_ASSERT(imc_IsBodyValid(body));
  IDB_ASSERT(imc_NumberValid(number));
  std::snprintf(pDataset->name, sizeof(pDataset->name), "%s.%03d", body.c_str(),
                static_cast<int>(number));
}

IMC_DATASET_HANDLE IMC_FindDataset(const char* name) {
  IDB_ASSERT(name != NULL);
  const imc_DATASET_NAME wanted = imc_SplitName(name);
  if (!imc_IsBodyValid(wanted.body)) return NULL;
  for (std::uint32_t slot = 0; slot < MAX_DATASET_CNT; ++slot) {
    IMC_DATASET& dataset = imc_Datasets().slots[slot];
    if (!dataset.inUse) continue;
    const imc_DATASET_NAME stored = imc_SplitName(dataset.name);
    if (imc_SameBody(stored.body, wanted.body) && stored.number == wanted.number) return &dataset;
  }
  return NULL;
}

std::uint8_t IMC_RenameDataset(IMC_DATASET_HANDLE hDataset, const char* name) {
  IDB_ASSERT(name != NULL);
  if (IMC_IsDatasetLocked(hDataset) || name[0] == '\0') return 1;
  const imc_DATASET_NAME wanted = imc_SplitName(name);
  const std::size_t len = wanted.body.size();
  IDB_ASSERT(len > 0);
  IDB_ASSERT(len <= MAX_DATASET_NAME_BODY_LEN);
  std::int32_t number = 0;
  if (wanted.number) {
    number = *wanted.number;
    // Refused before anything is written, so that no name is left behind
    // that another dataset may already carry.
    if (!imc_NumberValid(number) || imc_NumberUsed(wanted.body, number, hDataset)) return 1;
  } else {
    number = imc_NextFreeNumber(wanted.body, hDataset);
  }
  imc_WriteName(hDataset, wanted.body, number);
  imc_Notify(IMC_REPORT_DATASET_LIST);
  return 0;
}

void IMC_ProposeDatasetName(char* name) {
  IDB_ASSERT(name != NULL);
  const IMC_DATASET_HANDLE newest = IMC_GetFirstDataset();
  if (newest == NULL) return;
  const std::string given = imc_SplitName(name).body;
  IMC_DATASET_HANDLE pDataset = NULL;
  imc_ForEachPooled([&](IMC_DATASET_HANDLE h) {
    if (imc_SameBody(imc_SplitName(h->name).body, given)) pDataset = h;
    return pDataset == NULL;
  });
  // Older datasets, each with a body that differs from the given one and
  // from every newer dataset's. The proposal's body may be gone: a PC
  // deleted its datasets, or stored the first ones while "DATASET.000" was
  // proposed; the walk then has nothing to step from.
  IMC_DATASET_HANDLE proposal = newest;
  for (IMC_DATASET_HANDLE h = pDataset; h != NULL && IMC_GetNextDataset(h) != h;) {
    h = IMC_GetNextDataset(h);
    const std::string body = imc_SplitName(h->name).body;
    if (imc_SameBody(body, given)) continue;
    bool seenNewer = false;
    for (IMC_DATASET_HANDLE n = IMC_GetPrevDataset(h); !seenNewer;) {
      seenNewer = imc_SameBody(imc_SplitName(n->name).body, body);
      if (n == newest) break;
      n = IMC_GetPrevDataset(n);
    }
    if (!seenNewer) {
      proposal = h;
      break;
    }
  }
  const std::string body = imc_SplitName(proposal->name).body;
  std::snprintf(name, IMC_DATASET_NAME_SIZE, "%s.%03d", body.c_str(),
                static_cast<int>(imc_NextFreeNumber(body, NULL)));
}
