// psp_protocol.cpp - the protocol's steps: connect, identify, check the
// model, configure, new settings, measure and zero; and stopping it.
//
// Every step ends early with the result of a failed wait: no answer, an
// unsound frame, or a stop request (which the wait has already carried out).
#include <cstring>

#include "hal_upcalls.h"
#include "idb.h"
#include "ios_uart.h"
#include "psp_local.h"

namespace {

// Up to 30 probes with a wait of 10 ticks each: a silent link is given up after about 300 ticks.
constexpr std::uint32_t kProbes = 30;
constexpr UNSIGNED kProbeTicks = 10;
constexpr UNSIGNED kAnswerTicks = 100;
constexpr std::uint32_t kLinkBaudrate = 115200;
// One acknowledge for each entry of kCommands in proto_Configure; the two must change together.
constexpr std::uint32_t kConfigureAcks = 6;
constexpr const char* kModel = "KVX-Z1";

// Waits for `count` acknowledges, ignoring every other frame.
psp_Result proto_WaitForAcks(std::uint32_t count) {
  while (count > 0) {
    const psp_Frame* pFrame = nullptr;
    const psp_Result result = psp_WaitForFrame(kAnswerTicks, &pFrame);
    if (result != PSP_RES_OK) return result;
    // Other frames do not lower the count, but each one starts a fresh wait of kAnswerTicks.
    if ((*pFrame)[0] == 'R') --count;
  }
  return PSP_RES_OK;
}

psp_Result proto_Connect() {
  MSS_OpenComPort(PSP_PORT);
  MSS_SetupBaudrate(PSP_PORT, kLinkBaudrate);
  // Answers are binary, so end-character and XON/XOFF handling must be off: a data byte may have
  // the value of a control character.
  MSS_SetupEndCharControl(PSP_PORT, DISABLE);
  MSS_SetupReceiveXonXoff(PSP_PORT, DISABLE);
  MSS_SetupTransmitXonXoff(PSP_PORT, DISABLE);
  MSS_ControlComPort(PSP_PORT, ENABLE);
  IOS_SetUartCallback(IOS_H_UART_1, psp_ReceiveNotification);
  for (std::uint32_t probe = 0; probe < kProbes; ++probe) {
    if (!psp_SendCommand(PSP_CMD_PROBE)) return PSP_RES_TIMEOUT;
    const psp_Frame* pFrame = nullptr;
    const psp_Result result = psp_WaitForFrame(kProbeTicks, &pFrame);
    // Only silence leads to another probe. A sound frame of any tag ends the connecting, and an
    // error or a stop goes straight to the caller.
    if (result != PSP_RES_TIMEOUT) return result;
  }
  return PSP_RES_TIMEOUT;
}

psp_Result proto_Identify() {
  psp_State& state = psp_GetState();
  if (!psp_SendCommand(PSP_CMD_IDN)) return PSP_RES_TIMEOUT;
  // The zeros behind the received text end it for strnlen and strstr, and no text of an earlier
  // run remains.
  state.modelString.fill('\0');
  std::uint32_t blocks = 0;
  for (;;) {
    const psp_Frame* pFrame = nullptr;
    const psp_Result result = psp_WaitForFrame(kAnswerTicks, &pFrame);
    if (result != PSP_RES_OK) return result;
    const psp_Frame& frame = *pFrame;
    if (frame[0] == 'T') {
      // The offset is little-endian and must follow on without a gap: the third block has to carry
      // 20, that is bytes 20 and 0. A lost or repeated block fails here.
      const std::uint32_t offset = frame[4] | (frame[5] << 8);
      if (offset != psp_TEXT_BLOCK_SIZE * blocks) {
        psp_ReportError(PSP_ERROR_KIND_PROTOCOL, PSP_ERR_TEXT_ORDER);
        return PSP_RES_ERROR;
      }
      // 24 blocks fill characters 0 to 239. A 25th would fill 240 to 249 and could overwrite the
      // last terminator, which proto_CheckModel asserts.
      if (blocks == psp_MAX_TEXT_BLOCKS) {
        psp_ReportError(PSP_ERROR_KIND_PROTOCOL, PSP_ERR_TEXT_TOO_LONG);
        return PSP_RES_ERROR;
      }
      std::memcpy(state.modelString.data() + offset, frame.data() + 6, psp_TEXT_BLOCK_SIZE);
      ++blocks;
    } else if (frame[0] == 'R') {
      // The text must reach into the last block received.
      const std::size_t length = strnlen(state.modelString.data(), MAX_MODEL_STR_LEN);
      // With three blocks the length must be at least 20; a zero byte at position 17 gives 17 and
      // is refused. Without any block the text stays empty and proto_CheckModel rejects it.
      if (blocks > 0 && length < psp_TEXT_BLOCK_SIZE * (blocks - 1)) {
        psp_ReportError(PSP_ERROR_KIND_PROTOCOL, PSP_ERR_TEXT_INCOMPLETE);
        return PSP_RES_ERROR;
      }
      return PSP_RES_OK;
    }
  }
}

psp_Result proto_CheckModel() {
  const psp_State& state = psp_GetState();
  IDB_ASSERT_MSG(state.modelString[MAX_MODEL_STR_LEN - 1] == '\0',
                 "sModelString[MAX_MODEL_STR_LEN - 1] == '\\0'");
  // The model name may stand anywhere in the identification text.
  if (std::strstr(state.modelString.data(), kModel) == nullptr) {
    psp_ReportError(PSP_ERROR_KIND_PROTOCOL, PSP_ERR_WRONG_MODEL);
    return PSP_RES_ERROR;
  }
  return PSP_RES_OK;
}

psp_Result proto_Configure() {
  constexpr psp_Command kCommands[] = {PSP_CMD_RESET,        PSP_CMD_FUNCTION,
                                       PSP_CMD_AVERAGE_ON,   PSP_CMD_AUTO_COUNT_ON,
                                       PSP_CMD_MOVING_AVERAGE, PSP_CMD_SMOOTHING_ON};
  // All commands go out before the first acknowledge is awaited, so each needs a free pending
  // request at the same time.
  for (const psp_Command command : kCommands) {
    if (!psp_SendCommand(command)) return PSP_RES_TIMEOUT;
  }
  return proto_WaitForAcks(kConfigureAcks);
}

psp_Result proto_NewSettings() {
  psp_State& state = psp_GetState();
  IDB_ASSERT(state.areNewUserSettingsSet);
  // Held while the values are read and the flag is cleared, so frequency and time mode belong to
  // the same call of PSP_SetUserSettings and no newer setting is lost.
  STATUS status = KRN_ObtainSemaphore(&state.userSettings, KRN_SUSPEND);
  IDB_ASSERT(status == KRN_SUCCESS);
  // After a refused send the remaining commands are skipped, but the code still runs on to the
  // release of the semaphore.
  bool sent = psp_SendCommand(PSP_CMD_FREQUENCY, state.frequency);
  std::uint32_t acks = 0;
  switch (state.timeMode) {
    case PSP_MEAS_TIME_SHORT:
    case PSP_MEAS_TIME_LONG: {
      const bool shortTime = (state.timeMode == PSP_MEAS_TIME_SHORT);
      sent = sent && psp_SendCommand(PSP_CMD_APERTURE, 0.04);
      sent = sent && psp_SendCommand(PSP_CMD_AUTO_COUNT_ON);
      sent = sent && psp_SendCommand(PSP_CMD_AUTO_TYPE_NSR);
      sent = sent && psp_SendCommand(PSP_CMD_AUTO_NSR);
      sent = sent && psp_SendCommand(PSP_CMD_AUTO_TIME, shortTime ? 1.0 : 3.0);
      // Passes on every second reading in short mode and every fifth in long mode.
      state.resultDivisor = shortTime ? 2 : 5;
      // Counts the frequency command too: one plus five here, one plus three in the fixed mode.
      acks = 6;
      break;
    }
    case PSP_MEAS_TIME_FIXED:
      sent = sent && psp_SendCommand(PSP_CMD_APERTURE, 0.1);
      sent = sent && psp_SendCommand(PSP_CMD_COUNT_16);
      sent = sent && psp_SendCommand(PSP_CMD_AUTO_COUNT_OFF);
      state.resultDivisor = 4;
      acks = 4;
      break;
    default:
      IDB_FATAL("Unknown IntegrationTime");
  }
  // Makes the first reading after new settings go to the callback.
  state.resultCounter = 0;
  state.areNewUserSettingsSet = 0;
  // Released before the wait for acknowledges, so a task calling PSP_SetUserSettings is not held
  // up by the sensor. Settings made from here on raise the flag again and are taken by a later
  // step.
  status = KRN_ReleaseSemaphore(&state.userSettings);
  IDB_ASSERT(status == KRN_SUCCESS);
  if (!sent) return PSP_RES_TIMEOUT;
  return proto_WaitForAcks(acks);
}

// Handles one measurement: 'E' frames carry readings, and a 'Z' frame whose third byte has a zero
// low nibble ends it. Returning then gives proto_Step the chance to apply settings or zero the
// sensor.
psp_Result proto_Measure() {
  psp_State& state = psp_GetState();
  if (!psp_SendCommand(PSP_CMD_MEASURE)) return PSP_RES_TIMEOUT;
  for (;;) {
    const psp_Frame* pFrame = nullptr;
    const psp_Result result = psp_WaitForFrame(kAnswerTicks, &pFrame);
    if (result != PSP_RES_OK) return result;
    const psp_Frame& frame = *pFrame;
    if (frame[0] == 'E') {
      // With a divisor of 5 the counter runs 0, 1, 2, 3, 4, 0, so the first and the sixth reading
      // are passed on. It carries over from one measurement to the next.
      if (state.resultCounter == 0) {
        IDB_ASSERT_MSG(state.pMeasResultCallBack != nullptr, "FALSE");
        // Assembled low byte first: 00 00 80 3F gives 0x3F800000, which is 1.0 W.
        const std::uint32_t reading = static_cast<std::uint32_t>(frame[4]) |
                                      (static_cast<std::uint32_t>(frame[5]) << 8) |
                                      (static_cast<std::uint32_t>(frame[6]) << 16) |
                                      (static_cast<std::uint32_t>(frame[7]) << 24);
        state.pMeasResultCallBack(reading);
      }
      state.resultCounter = (state.resultCounter + 1) % state.resultDivisor;
    } else if (frame[0] == 'Z' && (frame[2] & 0x0F) == 0) {
      return PSP_RES_OK;
    }
  }
}

psp_Result proto_Zeroing() {
  psp_State& state = psp_GetState();
  IDB_ASSERT(state.mainState == MAIN_STATE_MEASURING);
  IDB_ASSERT(state.zeroingRequested);
  state.mainState = MAIN_STATE_ZEROING;
  // Cleared before the command is sent, so a request made during the zeroing is kept and leads to
  // another one.
  state.zeroingRequested = 0;
  if (!psp_SendCommand(PSP_CMD_ZERO)) return PSP_RES_TIMEOUT;
  for (;;) {
    const psp_Frame* pFrame = nullptr;
    const psp_Result result = psp_WaitForFrame(kAnswerTicks, &pFrame);
    if (result != PSP_RES_OK) return result;
    if ((*pFrame)[0] == 'R') {
      // Set back before the callback, which therefore already finds the protocol measuring.
      state.mainState = MAIN_STATE_MEASURING;
      if (state.pZeroingReadyCallBack != nullptr) state.pZeroingReadyCallBack();
      return PSP_RES_OK;
    }
  }
}

psp_Result proto_Step() {
  psp_State& state = psp_GetState();
  switch (state.mainState) {
    case MAIN_STATE_IDLE:
      // Must leave idle before connecting: psp_StopProtocol does nothing in idle, so a stop during
      // the probes would otherwise leave the link open.
      state.mainState = MAIN_STATE_MEASURING;
      state.measState = MEAS_STATE_IDENTIFY;
      return proto_Connect();
    case MAIN_STATE_MEASURING:
      switch (state.measState) {
        case MEAS_STATE_IDENTIFY: {
          // Advanced before the step runs; this is harmless on failure, since any failed step ends
          // the loop in psp_RunProtocol.
          state.measState = MEAS_STATE_CONFIGURE;
          const psp_Result result = proto_Identify();
          return result == PSP_RES_OK ? proto_CheckModel() : result;
        }
        case MEAS_STATE_CONFIGURE:
          state.measState = MEAS_STATE_SETTINGS;
          return proto_Configure();
        default:
          state.measState = MEAS_STATE_ACTION;
          IDB_ASSERT(state.mainState == MAIN_STATE_MEASURING);
          IDB_ASSERT(state.measState == MEAS_STATE_ACTION);
          // One action per step, with settings before zeroing before measuring. After each action
          // both flags are looked at again.
          if (state.areNewUserSettingsSet) return proto_NewSettings();
          if (state.zeroingRequested) return proto_Zeroing();
          return proto_Measure();
      }
    default:
      IDB_FATAL("FALSE");
  }
}

}  // namespace

// Repeats proto_Step until one fails, so it does not return while the sensor answers and no stop
// arrives. It must start from idle; after an error that takes a psp_StopProtocol first.
psp_Result psp_RunProtocol() {
  psp_State& state = psp_GetState();
  IDB_ASSERT(state.mainState == MAIN_STATE_IDLE);
  psp_Result result = PSP_RES_OK;
  while (result == PSP_RES_OK) result = proto_Step();
  // The steps return a timeout without reporting it, so it is reported once here and then treated
  // as an error.
  if (result == PSP_RES_TIMEOUT) {
    psp_ReportError(PSP_ERROR_KIND_PROTOCOL, PSP_ERR_NO_ANSWER);
    result = PSP_RES_ERROR;
  }
  // The link stays open in the error state until psp_StopProtocol. A stopped run keeps the idle
  // state that the stop has set.
  if (result == PSP_RES_ERROR) state.mainState = MAIN_STATE_ERROR;
  return result;
}

void psp_StopProtocol() {
  psp_State& state = psp_GetState();
  // Idle means that the link is already released, so a repeated stop leaves the port alone.
  if (state.mainState == MAIN_STATE_IDLE) return;
  state.mainState = MAIN_STATE_IDLE;
  MSS_ControlComPort(PSP_PORT, DISABLE);
  MSS_CloseComPort(PSP_PORT);
  IOS_SetUartCallback(IOS_H_UART_1, nullptr);
}
