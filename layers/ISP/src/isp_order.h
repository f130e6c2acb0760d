// isp_order.h - the order in which the ISP layer's phase routines call its
// subs, one table per phase (read by the layer routines and the tests).
#pragma once

#include <array>

#include "isp_subs.h"
#include "kvx_types.h"

struct ISP_PHASE_STEP {
  const char* pSub;
  void (*pRoutine)();
};

struct ISP_CALIBRATE_STEP {
  const char* pSub;
  CONTROL_TYPE (*pRoutine)(CONTROL_TYPE control);
};

inline constexpr std::array<ISP_PHASE_STEP, 6> isp_kInitOrder{{
    {"MSS", MSS_Init},
    {"KBM", KBM_Init},
    {"CPL", CPL_Init},
    {"BAM", BAM_Init},
    {"PIM", PIM_Init},
    {"STM", STM_Init},
}};

inline constexpr std::array<ISP_PHASE_STEP, 6> isp_kStartupOrder{{
    {"MSS", MSS_Startup},
    {"KBM", KBM_Startup},
    {"CPL", CPL_Startup},
    {"BAM", BAM_Startup},
    {"PIM", PIM_Startup},
    {"STM", STM_Startup},
}};

inline constexpr std::array<ISP_PHASE_STEP, 5> isp_kBackgroundOrder{{
    {"CPL", CPL_Background},
    {"BAM", BAM_Background},
    {"PIM", PIM_Background},
    {"STM", STM_Background},
    {"MSS", MSS_Background},
}};

inline constexpr std::array<ISP_CALIBRATE_STEP, 4> isp_kCalibrateOrder{{
    {"CPL", CPL_Calibrate},
    {"PIM", PIM_Calibrate},
    {"STM", STM_Calibrate},
    {"MSS", MSS_Calibrate},
}};

inline constexpr std::array<ISP_PHASE_STEP, 4> isp_kShutdownOrder{{
    {"CPL", CPL_Shutdown},
    {"PIM", PIM_Shutdown},
    {"STM", STM_Shutdown},
    {"MSS", MSS_Shutdown},
}};
