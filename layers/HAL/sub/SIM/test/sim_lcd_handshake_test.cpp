// Tests of the frame handshake on the kernel's virtual clock: firmware tasks
// request frames, an outside callback plays the window's 200 ms timer.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <vector>

#include "drv_cham.h"
#include "krn.h"
#include "krn_testing.h"
#include "sim_lcd.h"

namespace {

constexpr int kRequesters = 2;
std::array<KRN_TASK, kRequesters> sTasks;
std::array<std::array<char, 16384>, kRequesters> sStacks;
std::array<std::atomic<std::uint64_t>, kRequesters> sWokenAtMs;
std::atomic<int> sWoken{0};
krn_testing::VirtualKernel* spKernel = nullptr;

void Requester(UNSIGNED index, void*) {
  SIM_RequestLcdFrame();
  sWokenAtMs[index] = spKernel->NowMs();
  ++sWoken;
}

// Both tasks ask for a frame as soon as they run.
void StartRequesters(void*) {
  for (UNSIGNED i = 0; i < kRequesters; ++i) {
    KRN_CreateTask(&sTasks[i], i == 0 ? "REQ0" : "REQ1", Requester, i, nullptr, sStacks[i].data(),
                   static_cast<UNSIGNED>(sStacks[i].size()), 10, 0, KRN_ENABLE_PREEMPT, KRN_START);
  }
}

class LcdHandshakeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DRV_ChamInit();
    sWoken = 0;
    for (auto& at : sWokenAtMs) at = 0;
  }
  void TearDown() override { DRV_ChamClose(); }

  // Starts the kernel with the two requesters and the 200 ms window timer.
  void Start() {
    kernel_ = std::make_unique<krn_testing::VirtualKernel>(StartRequesters);
    spKernel = kernel_.get();
    kernel_->AddOutsideCallback(200, [this] {
      if (SIM_UpdateLcdFrame(image_.data())) composedAtMs_.push_back(kernel_->NowMs());
    });
  }
  void Stop() {
    kernel_.reset();
    spKernel = nullptr;
  }

  std::unique_ptr<krn_testing::VirtualKernel> kernel_;
  std::array<std::uint8_t, SIM_LCD_IMAGE_SIZE> image_{};
  std::vector<std::uint64_t> composedAtMs_;
};

TEST_F(LcdHandshakeTest, TwoRequestsBetweenTicksGetOneFrameAndBothWake) {
  SIM_SetLcdState(SIM_LCD_STATE_ON);
  const std::uint32_t framesBefore = SIM_GetLcdFrameCount();
  Start();
  ASSERT_TRUE(kernel_->RunUntil([] { return sWoken == kRequesters; }, 2000));
  ASSERT_EQ(composedAtMs_.size(), 1u);
  EXPECT_EQ(composedAtMs_[0], 200u);
  for (const auto& at : sWokenAtMs) {
    EXPECT_GE(at.load(), composedAtMs_[0]);
    EXPECT_LE(at.load(), composedAtMs_[0] + 600);  // the next tick (the first comes at 500 ms)
  }
  kernel_->RunFor(1000);
  EXPECT_EQ(composedAtMs_.size(), 1u);  // no request, no frame
  EXPECT_EQ(SIM_GetLcdFrameCount(), framesBefore + 1);
  Stop();
}

TEST_F(LcdHandshakeTest, WithTheLcdOffRequestersSleepUntilItIsOnAndAFrameIsComposed) {
  SIM_SetLcdState(4);
  Start();
  kernel_->RunFor(3000);
  EXPECT_EQ(sWoken, 0);
  EXPECT_TRUE(composedAtMs_.empty());

  SIM_SetLcdState(SIM_LCD_STATE_ON);  // the firmware is parked between runs
  const std::uint64_t onAt = kernel_->NowMs();
  ASSERT_TRUE(kernel_->RunUntil([] { return sWoken == kRequesters; }, 2000));
  ASSERT_EQ(composedAtMs_.size(), 1u);
  EXPECT_GT(composedAtMs_[0], onAt);
  EXPECT_LE(composedAtMs_[0], onAt + 200);
  for (const auto& at : sWokenAtMs) EXPECT_GE(at.load(), composedAtMs_[0]);
  Stop();
}

}  // namespace
