// psp_local.h - what the files of the PSP sub share.
//
// Only "PSPTASK" sends, reads and changes the protocol state; other tasks
// use the event requests, the zeroing flag and the user settings (under the
// semaphore "userSettings").
#pragma once

#include <array>
#include <cstdint>

#include "ios_uart.h"
#include "krn.h"
#include "psp.h"

inline constexpr std::uint32_t RESPONSE_MSG_SIZE = 16;
inline constexpr std::uint32_t MAX_OPEN_PS_REQUESTS = 10;
inline constexpr std::uint32_t MAX_MODEL_STR_LEN = 250;
// Identification blocks the protocol accepts: ten characters each, and the
// buffer keeps a terminator after the last.
inline constexpr std::uint32_t psp_MAX_TEXT_BLOCKS = 24;
inline constexpr std::uint32_t psp_TEXT_BLOCK_SIZE = 10;
static_assert(psp_MAX_TEXT_BLOCKS * psp_TEXT_BLOCK_SIZE < MAX_MODEL_STR_LEN);

// Events of "PspEvents".
inline constexpr KRN_EVENT_FLAGS PSP_EV_START = 1;
inline constexpr KRN_EVENT_FLAGS PSP_EV_STOP = 2;
inline constexpr KRN_EVENT_FLAGS PSP_EV_DATA = 16;
inline constexpr KRN_EVENT_FLAGS PSP_EV_STOPPED = 128;
inline constexpr KRN_EVENT_FLAGS PSP_EV_STARTED = 256;

enum psp_MainState : std::uint8_t {
  MAIN_STATE_IDLE = 0,
  MAIN_STATE_ERROR = 1,
  MAIN_STATE_MEASURING = 2,
  MAIN_STATE_ZEROING = 3,
};
inline constexpr std::uint8_t MEAS_STATE_IDENTIFY = 0;
inline constexpr std::uint8_t MEAS_STATE_CONFIGURE = 1;
inline constexpr std::uint8_t MEAS_STATE_SETTINGS = 2;
inline constexpr std::uint8_t MEAS_STATE_ACTION = 3;

// Results of a wait for a frame and of the protocol's steps.
enum psp_Result : std::uint8_t {
  PSP_RES_OK = 0,
  PSP_RES_ERROR = 1,    // an unsound frame or a protocol error
  PSP_RES_STOPPED = 2,
  PSP_RES_TIMEOUT = 3,  // no answer
};

// Commands (psp_tables.cpp).
enum psp_Command : std::uint8_t {
  PSP_CMD_PROBE = 0,
  PSP_CMD_IDN = 1,
  PSP_CMD_RESET = 2,
  PSP_CMD_FUNCTION = 3,
  PSP_CMD_AVERAGE_ON = 4,
  PSP_CMD_AUTO_COUNT_ON = 5,
  PSP_CMD_AUTO_COUNT_OFF = 6,
  PSP_CMD_MOVING_AVERAGE = 7,
  PSP_CMD_SMOOTHING_ON = 8,
  PSP_CMD_APERTURE = 9,
  PSP_CMD_COUNT_16 = 10,
  PSP_CMD_AUTO_TYPE_NSR = 11,
  PSP_CMD_AUTO_NSR = 12,
  PSP_CMD_AUTO_TIME = 13,
  PSP_CMD_FREQUENCY = 14,
  PSP_CMD_MEASURE = 15,
  PSP_CMD_ZERO = 16,
  PSP_NR_OF_COMMANDS = 17,
};

enum psp_ValueFormat : std::uint8_t { PSP_NO_VALUE, PSP_VALUE_E2, PSP_VALUE_F1, PSP_VALUE_E9 };

struct psp_CommandDef {
  const char* pText;
  std::uint8_t tag1;  // the request tags the acknowledge repeats; 0, 0: none expected
  std::uint8_t tag2;
  psp_ValueFormat format;
};

const psp_CommandDef& psp_GetCommand(psp_Command command);

// Task, link and frames (psp_task.cpp).
using psp_Frame = std::array<std::uint8_t, RESPONSE_MSG_SIZE>;
// Waits up to `ticks` (KRN_SUSPEND: for ever) for a frame and checks it;
// *ppFrame is the frame when the result is PSP_RES_OK or PSP_RES_ERROR.
psp_Result psp_WaitForFrame(UNSIGNED ticks, const psp_Frame** ppFrame);
// Sends a command; false (nothing sent) when every pending request is in use.
bool psp_SendCommand(psp_Command command, double value = 0.0);
void psp_ReportError(std::uint8_t kind, std::uint8_t code);
void psp_ClearPendingAndRing();
void psp_ReceiveNotification(IOS_UART_UCB* pUcb);
// Phase steps of the task: its identifier invalid; the ring, "PspEvents"
// and the task.
void psp_TaskInit();
void psp_TaskStartup();

// Protocol (psp_protocol.cpp), run by a start request.
psp_Result psp_RunProtocol();
// Stops a running protocol: idle, link released.
void psp_StopProtocol();

// Module state (psp_state.cpp).
struct psp_State {
  psp_MainState mainState;
  std::uint8_t measState;
  volatile std::uint8_t zeroingRequested;
  std::uint8_t areNewUserSettingsSet;
  double frequency;
  std::uint32_t timeMode;
  KRN_SEMAPHORE userSettings;
  std::array<char, MAX_MODEL_STR_LEN> modelString;
  std::uint32_t resultDivisor;
  std::uint32_t resultCounter;
  PSP_RESULT_CALLBACK pMeasResultCallBack;
  PSP_ERROR_CALLBACK pErrorCallBack;
  PSP_ZEROING_READY_CALLBACK pZeroingReadyCallBack;
  KRN_EVENT_GROUP events;
};
psp_State& psp_GetState();
