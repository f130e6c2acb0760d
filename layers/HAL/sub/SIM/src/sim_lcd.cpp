// sim_lcd.cpp - the LCD state and the frame handshake between the firmware
// and the window thread.
#include "sim_lcd.h"

#include <atomic>
#include <cstring>

#include "drv_cham.h"
#include "idb.h"
#include "krn.h"
#include "sim_lcd_local.h"
#include "sys_upcalls.h"

namespace {

std::atomic<std::uint8_t> sLcdOn{0};
std::atomic<std::uint8_t> sFrameRequest{0};
std::atomic<std::uint32_t> sFrameCount{0};
std::atomic<std::uint32_t> sContentCount{0};
std::atomic<std::uint8_t*> sTargetImage{nullptr};
std::atomic<std::uint8_t> sBytesPerPixel{1};
std::atomic<SIM_LCD_FRAME_HOOK> sFrameHook{nullptr};
// Whether the target of the last take holds that frame's pixels yet. Takes
// and reads of the image run holding the kernel's processor, one at a time.
bool sTargetHoldsFrame = false;
// The colour table's change count at the last take.
std::uint32_t sClutAtTake = 0;
// A request answered in place (below) counts its frame from the tick after
// the answer on: a host woken for it would have taken it within that tick,
// and its requester sleeps until the next one either way, so the firmware's
// timing does not depend on how the request was answered. Firmware threads
// and takes only, holding the kernel's processor.
bool sInPlacePending = false;
UNSIGNED sInPlaceTick = 0;

// Counts the frame of a request answered in place once its tick is over.
void sim_SettleInPlaceAnswer() {
  if (!sInPlacePending || KRN_RetrieveClock() == sInPlaceTick) return;
  sInPlacePending = false;
  sFrameCount.fetch_add(1);
}

// Takes a requested frame into `pTargetImage`, composed at once or when
// its pixels are first read (SIM_GetLcdImage).
bool sim_TakeFrame(std::uint8_t* pTargetImage, bool composeNow) {
  IDB_ASSERT(pTargetImage != NULL);
  if (sLcdOn.load() != 1 || sFrameRequest.load() != 1) return false;
  // Cleared before taking: a request raised meanwhile gets a frame of its
  // own at the next tick instead of being lost.
  sFrameRequest = 0;
  sClutAtTake = DRV_ChamGetClutChangeCount();
  if (sim_TakeFrameInputs()) sContentCount.fetch_add(1);
  sTargetHoldsFrame = false;
  sTargetImage = pTargetImage;
  if (composeNow) SIM_GetLcdImage();
  // Counted last: the count is what the requesting task waits for. The
  // frame answers a request answered in place before as well.
  sInPlacePending = false;
  sFrameCount.fetch_add(1);
  return true;
}

// A host woken by requests shows the frame taken last: a request for that
// frame again needs no take. One already raised is left to its take.
bool sim_AnswersInPlace(SIM_LCD_FRAME_HOOK hook) {
  return hook != nullptr && sLcdOn.load() == 1 && sFrameRequest.load() == 0 &&
         DRV_ChamGetClutChangeCount() == sClutAtTake && sim_FrameInputsUnchanged();
}

void sim_RaiseRequest() {
  const SIM_LCD_FRAME_HOOK hook = sFrameHook.load();
  if (sim_AnswersInPlace(hook)) {
    sim_SettleInPlaceAnswer();
    if (!sInPlacePending) {
      sInPlacePending = true;
      sInPlaceTick = KRN_RetrieveClock();
    }
    return;
  }
  sFrameRequest = 1;
  if (hook != nullptr) hook();
}

}  // namespace

void SIM_ResetLcd() {
  sFrameRequest = 0;
  sInPlacePending = false;
  sTargetImage = nullptr;
  sTargetHoldsFrame = false;
  sim_ForgetFrameInputs();
}

void SIM_SetLcdState(std::uint8_t state) { sLcdOn = (state == SIM_LCD_STATE_ON) ? 1 : 0; }

const std::uint16_t* SIM_GetLcdClut() { return DRV_ChamGetClut(); }

void SIM_SetLcdColorDepth(std::uint8_t bytesPerPixel) {
  sBytesPerPixel = bytesPerPixel == 0 ? 1 : bytesPerPixel;
}

void SIM_RequestLcdFrame() {
  const std::uint32_t count = SIM_GetLcdFrameCount();
  sim_RaiseRequest();
  while (SIM_GetLcdFrameCount() == count) KRN_Sleep(1);
}

void SIM_RaiseLcdFrameRequest() { sim_RaiseRequest(); }

void SIM_SetLcdFrameRequestHook(SIM_LCD_FRAME_HOOK hook) { sFrameHook = hook; }

bool SIM_IsLcdFrameRequested() { return sFrameRequest.load() == 1 && sLcdOn.load() == 1; }

bool SIM_UpdateLcdFrame(std::uint8_t* pTargetImage) { return sim_TakeFrame(pTargetImage, true); }

bool SIM_TakeLcdFrame(std::uint8_t* pTargetImage) { return sim_TakeFrame(pTargetImage, false); }

const std::uint8_t* SIM_GetLcdImage() {
  std::uint8_t* pImage = sTargetImage.load();
  if (pImage != nullptr && !sTargetHoldsFrame) {
    std::memcpy(pImage, sim_ComposedFrame(), SIM_LCD_IMAGE_SIZE);
    sTargetHoldsFrame = true;
  }
  return pImage;
}

std::uint32_t SIM_GetLcdFrameCount() {
  sim_SettleInPlaceAnswer();
  return sFrameCount.load();
}

std::uint32_t SIM_GetLcdContentCount() { return sContentCount.load(); }
