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

// Requests of a frame nothing changed, one after the other, with a host
// woken by requests: how long each waited and how far the count moved.
struct Answer {
  std::uint64_t waitedMs;
  std::uint32_t frames;
};
constexpr int kRepeats = 4;
std::vector<Answer> sAnswers;
std::atomic<int> sHostWakes{0};
void CountHostWake() { ++sHostWakes; }

void RepeatRequester(UNSIGNED, void*) {
  for (int i = 0; i < kRepeats; ++i) {
    const std::uint64_t at = spKernel->NowMs();
    const std::uint32_t frames = SIM_GetLcdFrameCount();
    SIM_RequestLcdFrame();
    sAnswers.push_back({spKernel->NowMs() - at, SIM_GetLcdFrameCount() - frames});
  }
  ++sWoken;
}

void StartRepeatRequester(void*) {
  KRN_CreateTask(&sTasks[0], "REQ0", RepeatRequester, 0, nullptr, sStacks[0].data(),
                 static_cast<UNSIGNED>(sStacks[0].size()), 10, 0, KRN_ENABLE_PREEMPT, KRN_START);
}

class LcdHandshakeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DRV_ChamInit();
    SIM_ResetLcd();
    sWoken = 0;
    sAnswers.clear();
    sHostWakes = 0;
    for (auto& at : sWokenAtMs) at = 0;
  }
  void TearDown() override {
    SIM_SetLcdFrameRequestHook(nullptr);
    DRV_ChamClose();
  }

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

TEST_F(LcdHandshakeTest, ARepeatedFrameAnsweredInPlaceWakesItsRequesterAtTheNextTickAsATakeWould) {
  // The host plays the window: woken by the hook, it takes the frame at
  // its next look (a tick's outside callback here).
  SIM_SetLcdState(SIM_LCD_STATE_ON);
  SIM_SetLcdFrameRequestHook(CountHostWake);
  kernel_ = std::make_unique<krn_testing::VirtualKernel>(StartRepeatRequester);
  spKernel = kernel_.get();
  kernel_->AddOutsideCallback(20, [this] {
    if (SIM_IsLcdFrameRequested() && SIM_UpdateLcdFrame(image_.data())) composedAtMs_.push_back(kernel_->NowMs());
  });
  ASSERT_TRUE(kernel_->RunUntil([] { return sWoken == 1; }, 5000));
  Stop();

  // The first frame is the host's to take; the repeats are not.
  EXPECT_EQ(sHostWakes, 1);
  EXPECT_EQ(composedAtMs_.size(), 1u);
  ASSERT_EQ(sAnswers.size(), static_cast<std::size_t>(kRepeats));
  for (int i = 1; i < kRepeats; ++i) {
    EXPECT_EQ(sAnswers[i].waitedMs, 20u) << "repeat " << i;
    EXPECT_EQ(sAnswers[i].frames, 1u) << "repeat " << i;
  }
}

}  // namespace
