// mnt.h - the kernel's fatal-error hook.
#pragma once

// Reports a fatal kernel error (KRN_ERROR_* of krn.h) as a failed
// assertion: 1 "Error Creating Timer HISR", 2 "Error Creating Timer task",
// 3 the running task's name (its stack overflowed), 4 "Unhandled interrupt
// error"; any other code stops the firmware without a message. Never
// returns. Installed with KRN_SetErrorHook at the firmware's start.
[[noreturn]] void MNT_KernelErrorHook(int errorCode);
