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

void SIC_CplCI() { sic_Refuse(SIC_CMD_CI); }
void SIC_CplDD() { sic_Refuse(SIC_CMD_DD); }
void SIC_CplDK() { sic_Refuse(SIC_CMD_DK); }
void SIC_CplLD() { sic_Refuse(SIC_CMD_LD); }
void SIC_CplLK() { sic_Refuse(SIC_CMD_LK); }
void SIC_CplPD() { sic_Refuse(SIC_CMD_PD); }
void SIC_CplPK() { sic_Refuse(SIC_CMD_PK); }
void SIC_CplPS() { sic_Refuse(SIC_CMD_PS); }
void SIC_CplQD() { sic_Refuse(SIC_CMD_QD); }
void SIC_CplQI() { sic_Refuse(SIC_CMD_QI); }
void SIC_CplQK() { sic_Refuse(SIC_CMD_QK); }
void SIC_CplQM() { sic_Refuse(SIC_CMD_QM); }
void SIC_CplQP() { sic_Refuse(SIC_CMD_QP); }
void SIC_CplQS() { sic_Refuse(SIC_CMD_QS); }
void SIC_CplQW() { sic_Refuse(SIC_CMD_QW); }
