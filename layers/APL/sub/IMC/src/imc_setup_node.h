// imc_setup_node.h - the measurement setup as the 22 setup nodes of the
// remote-control link: packing one node from a setup record and unpacking
// one into a record, enumerations through their wire codes.
#pragma once

#include "imc_setup.h"
#include "sic_node.h"

// Sets the node's length to 0 and appends the fields of its id from setup
// `st` (0, 1, 2 or IMC_SETUP_FOCUS); an id outside 10..31 leaves it empty.
void IMC_GetSetupNode(IMC_SETUP_INDEX st, SIC_SETUP_NODE* pNode);

// A sequence of nodes into one record: IMC_StartSetupNodes, then
// IMC_PutSetupNode for each node, then IMC_FinishSetupNodes.
void IMC_StartSetupNodes();
// Sets the read position to 0 and stores the fields of the node's id into
// setup `st` (0, 1 or 2) with the raw setters (no clamping; only setup 0
// notifies). Returns false, having stored the fields before the bad one,
// for a value the record cannot hold: a wire code its table does not know,
// a 16-bit field beyond 8 bits, a cable name without its terminator in 16
// bytes. The node must hold its id's length. Node 21's reference level is
// kept until IMC_FinishSetupNodes: it is converted with the unit, RF input
// and offset the record holds once the sequence has ended.
bool IMC_PutSetupNode(IMC_SETUP_INDEX st, SIC_SETUP_NODE* pNode);
// Stores node 21's reference level, if one came, into setup `st`; false
// (nothing stored) when it is not finite or lies beyond the reference
// level's limits.
bool IMC_FinishSetupNodes(IMC_SETUP_INDEX st);
