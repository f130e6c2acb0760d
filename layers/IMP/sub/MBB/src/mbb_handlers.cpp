// mbb_handlers.cpp - the handler table: one row per block type, one handler
// per slot (init, publish, hold update, build); null where a block has
// nothing to do in a slot.
#include "mbb.h"
#include "mbb_local.h"
#include "mbb_results_local.h"

const std::array<MBB_HANDLER_ROW, BB_MAX_TYPE> MBB_HANDLER_TABLE = {{
    // init            publish            hold update        build
    {mbb_probInit, nullptr, nullptr, mbb_probBuild},                // BB_PROB
    {mbb_condInit, nullptr, mbb_condHold, mbb_condBuild},           // BB_COND
    {mbb_trigInit, nullptr, mbb_trigHold, mbb_trigBuild},           // BB_TRIG
    {mbb_straInit, mbb_straPublish, nullptr, mbb_straBuild},        // BB_STRA
    {mbb_smrkInit, mbb_smrkPublish, nullptr, mbb_smrkBuild},        // BB_SMRK
    {mbb_cpwrInit, mbb_cpwrPublish, nullptr, nullptr},              // BB_CPWR
    {mbb_tdmaInit, nullptr, nullptr, mbb_tdmaBuild},                // BB_TDMA
    {mbb_pwrsInit, mbb_pwrsPublish, mbb_pwrsHold, mbb_pwrsBuild},   // BB_PWRS
    {mbb_dtfInit, mbb_dtfPublish, nullptr, mbb_dtfBuild},           // BB_DTF
    {mbb_tgenInit, nullptr, nullptr, mbb_tgenBuild},                // BB_TGEN
}};
