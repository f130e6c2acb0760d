// uim_print_info_box.cpp - the lines of the instrument-status page shown
// now (the page switch 26 selects) into a print document: each row's label
// at the row's screen place and its value behind it.
#include "idb.h"
#include "pim.h"
#include "uim.h"
#include "uir_table.h"

namespace {
constexpr std::size_t BUF_SIZE = 21;
constexpr std::uint16_t kValueGap = 4;
}  // namespace

void UIM_PrintInfoBox(std::uint8_t hDocument, std::uint8_t, std::uint16_t x, std::uint16_t y,
                      const TXT_FONT* pFont) {
  const auto* pSwitch = UIR_GetRes<UIR_SWITCH_RES>(UIR_SWITCH_STATUS_PAGE);
  const UIR_HANDLE hPage = pSwitch->psfGetSelectedObject();
  IDB_ASSERT_MSG(UIR_GetObjectType(hPage) == UIR_INFO_BOX, "UIR_GetObjectType(hObj) == UIR_INFO_BOX");
  const auto* pPage = UIR_GetRes<UIR_INFO_BOX_RES>(hPage);
  for (std::uint8_t i = 0; i < pPage->NrOfChilds; ++i) {
    const UIR_HANDLE hObj = pPage->phChild[i];
    IDB_ASSERT_MSG(UIR_GetObjectType(hObj) == UIR_PARA_BOX, "UIR_GetObjectType(hObj) == UIR_PARA_BOX");
    const auto* pRes = UIR_GetRes<UIR_PARA_BOX_RES>(hObj);
    const auto rowX = static_cast<std::uint16_t>(pRes->psfGetPosX != nullptr ? pRes->psfGetPosX(pRes) : pRes->PosX);
    const auto rowY = static_cast<std::uint16_t>(pRes->psfGetPosY != nullptr ? pRes->psfGetPosY(pRes) : pRes->PosY);
    PIM_PrintStringAtCharPos(hDocument, x, y, rowX, rowY, pFont, pRes->Label);
    if (pRes->psfGetValue == nullptr) continue;  // a row of a label alone
    char buf[BUF_SIZE];
    const std::size_t length = pRes->psfGetValue(buf, BUF_SIZE);
    IDB_ASSERT_MSG(length < BUF_SIZE, "strlen(buf) < BUF_SIZE");
    const auto valueX = static_cast<std::uint16_t>(rowX + TXT_GetStringWidth(pRes->Label, pFont) + kValueGap);
    PIM_PrintStringAtCharPos(hDocument, x, y, valueX, rowY, pFont, buf);
  }
}
