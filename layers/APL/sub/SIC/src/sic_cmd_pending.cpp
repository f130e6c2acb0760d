// sic_cmd_pending.cpp - the commands whose work is not built yet: each
// tests its permission like every command and then refuses to execute
// ("0", then "2").
#include "sic_local.h"

namespace {

void sic_Refuse(std::uint8_t cplCommand) {
  if (!sic_BeginCommand(cplCommand)) return;
  CPL_WriteAcknowledge(CPL_ACK_EXEC_ERR);
}

}  // namespace

void SIC_CplGW() { sic_Refuse(SIC_CMD_GW); }
void SIC_CplFS() { sic_Refuse(SIC_CMD_FS); }
void SIC_CplCL() { sic_Refuse(SIC_CMD_CL); }
void SIC_CplEX() { sic_Refuse(SIC_CMD_EX); }
void SIC_CplFM() { sic_Refuse(SIC_CMD_FM); }
void SIC_CplQC() { sic_Refuse(SIC_CMD_QC); }
void SIC_CplRB() { sic_Refuse(SIC_CMD_RB); }
void SIC_CplRL() { sic_Refuse(SIC_CMD_RL); }
void SIC_CplRW() { sic_Refuse(SIC_CMD_RW); }
void SIC_CplWB() { sic_Refuse(SIC_CMD_WB); }
void SIC_CplWC() { sic_Refuse(SIC_CMD_WC); }
void SIC_CplWL() { sic_Refuse(SIC_CMD_WL); }
void SIC_CplWW() { sic_Refuse(SIC_CMD_WW); }
