// uim_set_status.h - the short message that reports a setter's status (the
// low 16 bits of an IMC_SET_STATUS): after a typed value or a menu action,
// after a knob or arrow step, and the range-only forms of both. A status
// without a message clears the short message.
#pragma once

#include <cstdint>

// 1, 2 "Out of range"; 3 "Center changed", 4 "Span changed", 5 "Start
// changed", 6 "Stop changed".
void UIM_ShowSetStatus(std::uint32_t status);
// 1 "Minimum reached", 2 "Maximum reached"; 3 to 6 as UIM_ShowSetStatus.
void UIM_ShowStepStatus(std::uint32_t status);
// 1, 2 "Out of range"; nothing else.
void UIM_ShowRangeStatus(std::uint32_t status);
// 1 "Minimum reached", 2 "Maximum reached"; nothing else.
void UIM_ShowRangeStepStatus(std::uint32_t status);
