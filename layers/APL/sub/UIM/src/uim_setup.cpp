// uim_setup.cpp - the next UI setup, written by the application and the UI
// objects. Showing it comes with the UI setup's application step.
#include "uim.h"

namespace {

struct uim_SETUP {
  UIR_HANDLE hMessageBox;
  std::uint8_t SelectDefaultButton;
};

// Written by firmware threads under "ISM_Sema".
uim_SETUP NewSetup{UIR_NULL_OBJECT, 0};

}  // namespace

void UIM_SetMessageBox(UIR_HANDLE hBox) { NewSetup.hMessageBox = hBox; }

void UIM_SetSelectDefaultButton(std::uint8_t flag) { NewSetup.SelectDefaultButton = flag; }
