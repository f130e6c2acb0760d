// fake_firmware.h - a FirmwarePort that records what the windows ask of the
// firmware and answers from fields the test sets.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "firmware_port.h"

namespace fe_test {

class FakeFirmware : public fe::FirmwarePort {
 public:
  // Everything the window asked for, in order: "start <path>",
  // "press <code>", "release <code>", "onoff", "antenna", "capture <path>",
  // "signal <type> <automatic>", "stop".
  std::vector<std::string> calls;

  std::int32_t activeType = 0;
  DRV_SIM_SIGNAL activeSignal{};
  bool frameReady = false;
  // The frame taken is the one the window has (UpdateFrame answers kSame).
  bool frameSame = false;
  std::uint8_t framePixel = 0;
  // When not empty, the frame's pixels (76,800 bytes) instead of framePixel.
  std::vector<std::uint8_t> frameImage;
  fe::LcdClut clut{};
  bool idle = true;
  // The signals handed over by SetUserSignal.
  std::vector<DRV_SIM_SIGNAL> userSignals;
  std::vector<std::int32_t> signalTypes;
  // Runs when a key is put into the ring (to see what the window shows then).
  std::function<void()> onPutKey;
  // The file problems the next TakeFileProblems hands over.
  std::vector<std::string> fileProblems;

  void Start(const std::string& modulePath) override { calls.push_back("start " + modulePath); }
  void PutKey(std::uint8_t keyCode) override {
    if (onPutKey) onPutKey();
    calls.push_back("press " + std::to_string(keyCode));
    calls.push_back("release " + std::to_string(keyCode));
  }
  void PressOnOff() override { calls.push_back("onoff"); }
  std::int32_t ActiveSignal(DRV_SIM_SIGNAL* pSignal) override {
    *pSignal = activeSignal;
    return activeType;
  }
  void SetCableModelAntenna() override { calls.push_back("antenna"); }
  fe::FrameUpdate UpdateFrame(std::uint8_t* pImage, fe::LcdClut& table) override {
    table = clut;
    if (!frameReady) return fe::FrameUpdate::kNone;
    frameReady = false;
    if (frameSame) return fe::FrameUpdate::kSame;
    if (frameImage.size() == fe::kLcdFrameBytes) {
      std::memcpy(pImage, frameImage.data(), fe::kLcdFrameBytes);
    } else {
      std::memset(pImage, framePixel, fe::kLcdFrameBytes);
    }
    return fe::FrameUpdate::kNew;
  }
  int WriteCapture(const std::string& dosPath) override {
    calls.push_back("capture " + dosPath);
    return 0;
  }
  void SetUserSignal(std::int32_t simType, const DRV_SIM_SIGNAL& signal, std::uint32_t automatic) override {
    calls.push_back("signal " + std::to_string(simType) + " " + std::to_string(automatic));
    userSignals.push_back(signal);
    signalTypes.push_back(simType);
  }
  bool IsNotificationTaskIdle() override { return idle; }
  void Stop() override { calls.push_back("stop"); }
  std::vector<std::string> TakeFileProblems() override {
    std::vector<std::string> taken;
    taken.swap(fileProblems);
    return taken;
  }

  // The calls since the last Take.
  std::vector<std::string> Take() {
    std::vector<std::string> taken;
    taken.swap(calls);
    return taken;
  }
};

}  // namespace fe_test
