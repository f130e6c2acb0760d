// imc_cable_local.h - the cable table and its list as one record, shared by
// the table operations and the file.
#pragma once

#include <array>

#include "imc_local.h"

struct imc_CABLE_STORE {
  std::array<IMC_CABLE_LIST_NODE, IMC_NR_OF_CABLE_NODES> list;
  std::array<IMC_CABLE, IMC_NR_OF_CABLES> table;
};

imc_CABLE_STORE& imc_Cables();
// All entries free and zero, the list empty, unused links 255.
void imc_EmptyCableStore(imc_CABLE_STORE* pStore);
