// The composition against its reference, and the frames that are taken
// again without a change: random controller states give the reference's
// frame, every kind of write after a frame shows in the next one, and a frame
// nothing changed is copied, not composed.
#include <algorithm>
#include <atomic>
#include <functional>
#include <random>
#include <vector>

#include "sim_lcd_reference.h"
#include "sim_lcd_testing.h"

namespace {

using sim_test::LcdTest;

class LcdChangeTest : public LcdTest {
 protected:
  // A random but consistent controller: planes of every mode with runs of at
  // most four planes per colour entry, traces of both kinds in every group,
  // group windows, offsets and levels, and random memory contents.
  void RandomController(std::mt19937& random) {
    DRV_ChamReset();
    auto pick = [&](int from, int to) { return std::uniform_int_distribution<int>(from, to)(random); };
    int run = 0;
    int lastEntry = -1;
    for (std::uint8_t p = 0; p < DRV_CHAM_NR_OF_PLANES; ++p) {
      if (pick(0, 5) == 0) continue;  // no plane at this priority
      int entry = pick(0, 3) == 0 ? pick(0, 15) : lastEntry;
      if (entry < 0) entry = pick(0, 15);
      run = entry == lastEntry ? run + 1 : 1;
      if (run > 4) {
        entry = (entry + 1) % 16;
        run = 1;
      }
      const auto height = static_cast<std::uint16_t>(pick(1, 240));
      const DRV_CHAM_HANDLE plane = DRV_ChamAllocPlane(DRV_CHAM_PLANE_OFF, p, 320, height);
      if (plane == DRV_CHAM_NO_HANDLE || plane == DRV_CHAM_INVALID_HANDLE) continue;
      lastEntry = entry;
      constexpr std::uint16_t kModes[] = {DRV_CHAM_PLANE_OFF, DRV_CHAM_PLANE_TRANSPARENT,
                                          DRV_CHAM_PLANE_OPAQUE};
      DRV_ChamSetPlaneMode(plane, kModes[pick(0, 10) == 0 ? 0 : pick(1, 2)]);
      DRV_ChamSetPlaneColorEntry(plane, static_cast<std::uint8_t>(entry));
      const int bottom = pick(0, 239);
      DRV_ChamSetPlaneBottomLine(plane, static_cast<std::int16_t>(bottom));
      DRV_ChamSetPlaneTopLine(plane, static_cast<std::int16_t>(pick(bottom, 239)));
      const int left = pick(0, 319);
      DRV_ChamSetPlaneLeftCol(plane, static_cast<std::uint16_t>(left));
      DRV_ChamSetPlaneRightCol(plane, static_cast<std::uint16_t>(pick(left, 319)));
      FillRandom(reinterpret_cast<std::uint8_t*>(plane), DRV_ChamGetPlaneSize(plane), random);
    }
    for (std::uint8_t group = 0; group < 4; ++group) {
      const int minY = pick(0, 247);
      const auto maxY = static_cast<std::uint8_t>(pick(minY, 248));
      if (group <= DRV_CHAM_TRACE_GROUPB_MAIN) {
        const int first = pick(0, 319);
        DRV_ChamSetGroupFirstCol(group, static_cast<std::uint16_t>(first));
        DRV_ChamSetGroupLastCol(group, static_cast<std::uint16_t>(pick(first, 319)));
        DRV_ChamSetGroupOffset(group, static_cast<std::uint16_t>(pick(0, 3) == 0 ? pick(0, 511) : 0));
        DRV_ChamSetGroupLevel(group, static_cast<std::uint8_t>(pick(0, 11)));
        DRV_ChamSetGroupMinY(group, static_cast<std::uint8_t>(minY));
        DRV_ChamSetGroupMaxY(group, maxY);
      } else {
        DRV_ChamSetGroupSubMinY(group, static_cast<std::uint8_t>(minY));
        DRV_ChamSetGroupSubMaxY(group, maxY);
      }
    }
    for (int n = pick(0, 8); n > 0; --n) {
      const DRV_CHAM_HANDLE trace = DRV_ChamAllocTrace(static_cast<std::uint8_t>(pick(0, 2)));
      if (trace == DRV_CHAM_NO_HANDLE) break;
      DRV_ChamSetTraceVisible(trace, pick(0, 4) != 0);
      DRV_ChamSetTraceConnect(trace, static_cast<std::uint8_t>(pick(0, 1)));
      DRV_ChamSetTraceFlag4(trace, static_cast<std::uint8_t>(pick(0, 1)));
      DRV_ChamSetTraceGroup(trace, static_cast<std::uint8_t>(pick(0, 3)));
    }
    FillRandom(DRV_ChamGetTraceMemory(), DRV_CHAM_TRACE_MEMORY_SIZE, random);
  }

  // Bytes of every density: empty, sparse, dense and full runs.
  static void FillRandom(std::uint8_t* pBytes, std::size_t size, std::mt19937& random) {
    std::uniform_int_distribution<int> byte(0, 255);
    const int kind = std::uniform_int_distribution<int>(0, 3)(random);
    for (std::size_t i = 0; i < size; ++i) {
      const auto value = static_cast<std::uint8_t>(byte(random));
      pBytes[i] = kind == 0 ? 0 : kind == 1 ? (value & byte(random) & byte(random)) : kind == 2 ? value : 0xFF;
    }
  }

  std::array<std::uint8_t, SIM_LCD_IMAGE_SIZE> Reference() const {
    std::array<std::uint8_t, SIM_LCD_IMAGE_SIZE> expected{};
    sim_reference::ComposeFrame(expected.data());
    return expected;
  }

  // One small write of each kind into a random controller.
  using Write = std::function<void(std::mt19937&)>;
  static std::vector<std::pair<const char*, Write>> Writes() {
    auto anyPlane = [](std::mt19937& random) {
      std::vector<DRV_CHAM_HANDLE> planes;
      for (std::uint16_t p = 0; p < DRV_CHAM_NR_OF_PLANES; ++p) {
        const DRV_CHAM_HANDLE handle = DRV_ChamGetPlaneHandle(p);
        if (handle != DRV_CHAM_INVALID_HANDLE) planes.push_back(handle);
      }
      return planes.empty() ? DRV_CHAM_INVALID_HANDLE
                            : planes[std::uniform_int_distribution<std::size_t>(0, planes.size() - 1)(random)];
    };
    auto anyTrace = [](std::mt19937& random) {
      std::vector<DRV_CHAM_HANDLE> traces;
      for (std::uint16_t n = 0; n < DRV_CHAM_NR_OF_TRACES; ++n) {
        const DRV_CHAM_HANDLE handle = DRV_ChamGetTraceHandle(n);
        if (handle != DRV_CHAM_INVALID_HANDLE && handle != DRV_CHAM_NO_HANDLE) traces.push_back(handle);
      }
      return traces.empty() ? DRV_CHAM_INVALID_HANDLE
                            : traces[std::uniform_int_distribution<std::size_t>(0, traces.size() - 1)(random)];
    };
    return {
        {"plane memory bit",
         [=](std::mt19937& random) {
           const DRV_CHAM_HANDLE plane = anyPlane(random);
           if (plane == DRV_CHAM_INVALID_HANDLE) return;
           const auto at = std::uniform_int_distribution<std::uint32_t>(0, DRV_ChamGetPlaneSize(plane) - 1)(random);
           reinterpret_cast<std::uint8_t*>(plane)[at] ^= static_cast<std::uint8_t>(1u << (at % 8));
         }},
        {"trace memory",
         [=](std::mt19937& random) {
           // New points over a whole channel, made visible.
           const DRV_CHAM_HANDLE trace = anyTrace(random);
           if (trace == DRV_CHAM_INVALID_HANDLE) return;
           DRV_ChamSetTraceVisible(trace, 1);
           auto* pBytes = reinterpret_cast<std::uint8_t*>(trace);
           std::uniform_int_distribution<int> value(8, 247);
           for (std::uint32_t i = 0; i < DRV_CHAM_TRACE_UNIT_SIZE; ++i) pBytes[i] = static_cast<std::uint8_t>(value(random));
         }},
        {"trace points alone",
         [=](std::mt19937& random) {
           // New points in a channel that shows already: no register moves,
           // so the planes under and over the traces are not drawn again.
           const DRV_CHAM_HANDLE trace = anyTrace(random);
           if (trace == DRV_CHAM_INVALID_HANDLE || DRV_ChamGetTraceVisible(trace) == 0) return;
           auto* pBytes = reinterpret_cast<std::uint8_t*>(trace);
           std::uniform_int_distribution<int> value(8, 247);
           for (std::uint32_t i = 0; i < DRV_CHAM_TRACE_UNIT_SIZE; ++i) pBytes[i] = static_cast<std::uint8_t>(value(random));
         }},
        {"plane colour entry",
         [=](std::mt19937& random) {
           const DRV_CHAM_HANDLE plane = anyPlane(random);
           if (plane == DRV_CHAM_INVALID_HANDLE) return;
           // An entry neither neighbour has: the plane becomes a layer of its
           // own, and no run of one entry grows past four planes.
           const std::uint16_t p = DRV_ChamGetPlanePriority(plane);
           auto entryAt = [](int q) {
             if (q < 0 || q >= DRV_CHAM_NR_OF_PLANES) return -1;
             const DRV_CHAM_HANDLE handle = DRV_ChamGetPlaneHandle(static_cast<std::uint16_t>(q));
             return handle == DRV_CHAM_INVALID_HANDLE ? -1 : int{DRV_ChamGetPlaneColorEntry(handle)};
           };
           int entry = (entryAt(p) + 1) % 16;
           while (entry == entryAt(p - 1) || entry == entryAt(p + 1)) entry = (entry + 1) % 16;
           DRV_ChamSetPlaneColorEntry(plane, static_cast<std::uint8_t>(entry));
         }},
        {"plane lines",
         [=](std::mt19937& random) {
           const DRV_CHAM_HANDLE plane = anyPlane(random);
           if (plane == DRV_CHAM_INVALID_HANDLE) return;
           DRV_ChamSetPlaneBottomLine(plane, 0);
         }},
        {"plane mode",
         [=](std::mt19937& random) {
           const DRV_CHAM_HANDLE plane = anyPlane(random);
           if (plane == DRV_CHAM_INVALID_HANDLE) return;
           const bool opaque = DRV_ChamGetPlaneMode(plane) == DRV_CHAM_PLANE_OPAQUE;
           DRV_ChamSetPlaneMode(plane, opaque ? DRV_CHAM_PLANE_TRANSPARENT : DRV_CHAM_PLANE_OPAQUE);
         }},
        {"trace visible",
         [=](std::mt19937& random) {
           const DRV_CHAM_HANDLE trace = anyTrace(random);
           if (trace != DRV_CHAM_INVALID_HANDLE) DRV_ChamSetTraceVisible(trace, DRV_ChamGetTraceVisible(trace) == 0);
         }},
        {"trace group",
         [=](std::mt19937& random) {
           const DRV_CHAM_HANDLE trace = anyTrace(random);
           if (trace != DRV_CHAM_INVALID_HANDLE) {
             DRV_ChamSetTraceGroup(trace, static_cast<std::uint8_t>((DRV_ChamGetTraceGroup(trace) + 1) % 4));
           }
         }},
        {"group level", [](std::mt19937& random) {
           DRV_ChamSetGroupLevel(0, static_cast<std::uint8_t>(std::uniform_int_distribution<int>(0, 11)(random)));
         }},
        {"group offset", [](std::mt19937& random) {
           DRV_ChamSetGroupOffset(0, static_cast<std::uint16_t>(std::uniform_int_distribution<int>(0, 511)(random)));
         }},
        {"group columns", [](std::mt19937&) { DRV_ChamSetGroupFirstCol(1, 0); }},
    };
  }

  // The index of the first pixel that differs from the reference, or -1.
  int FirstDifference() const {
    const auto expected = Reference();
    for (int i = 0; i < SIM_LCD_IMAGE_SIZE; ++i) {
      if (image_[i] != expected[i]) return i;
    }
    return -1;
  }
};

TEST_F(LcdChangeTest, RandomControllersComposeAsTheReference) {
  for (unsigned seed = 0; seed < 300; ++seed) {
    std::mt19937 random(seed);
    RandomController(random);
    Compose();
    const int at = FirstDifference();
    ASSERT_EQ(at, -1) << "seed " << seed << ", row " << at / SIM_LCD_WIDTH << ", column "
                      << at % SIM_LCD_WIDTH;
  }
}

TEST_F(LcdChangeTest, EveryWriteAfterAFrameShowsInTheNextFrame) {
  // After each write the next frame is composed again and equals the
  // reference.
  const auto writes = Writes();
  for (const auto& [name, write] : writes) {
    unsigned framesChanged = 0;
    for (unsigned seed = 0; seed < 40; ++seed) {
      std::mt19937 random(seed);
      RandomController(random);
      Compose();
      const auto before = image_;
      write(random);
      Compose();
      const int at = FirstDifference();
      ASSERT_EQ(at, -1) << name << ", seed " << seed << ", row " << at / SIM_LCD_WIDTH << ", column "
                        << at % SIM_LCD_WIDTH;
      framesChanged += image_ != before;
    }
    // The case shows something only if its writes change frames.
    EXPECT_GT(framesChanged, 0u) << name;
  }
}

TEST_F(LcdChangeTest, AWriteAfterAFrameCountsANewContent) {
  const DRV_CHAM_HANDLE plane = Plane(0, DRV_CHAM_PLANE_TRANSPARENT, 3);
  const DRV_CHAM_HANDLE trace = Trace();
  Compose();
  std::uint32_t contents = SIM_GetLcdContentCount();

  SetBit(plane, 10, 20);
  Compose();
  EXPECT_EQ(SIM_GetLcdContentCount(), contents + 1);
  EXPECT_EQ(AtLine(10, 20), 13);
  contents = SIM_GetLcdContentCount();

  SetPair(trace, 30, 100, 100);
  Compose();
  EXPECT_EQ(SIM_GetLcdContentCount(), contents + 1);
  EXPECT_EQ(AtTraceLine(30, 100), 48);
  contents = SIM_GetLcdContentCount();

  DRV_ChamSetPlaneColorEntry(plane, 4);
  Compose();
  EXPECT_EQ(SIM_GetLcdContentCount(), contents + 1);
  EXPECT_EQ(AtLine(10, 20), 17);
}

TEST_F(LcdChangeTest, AnUnchangedFrameIsCopiedNotComposed) {
  const DRV_CHAM_HANDLE plane = Plane(0, DRV_CHAM_PLANE_OPAQUE, 2);
  SetBit(plane, 100, 50);
  Compose();
  const std::uint32_t frames = SIM_GetLcdFrameCount();
  const std::uint32_t contents = SIM_GetLcdContentCount();
  const auto first = image_;

  // Taken again: the firmware's frame count moves on, the content does not,
  // and a fresh target gets the whole frame.
  image_.fill(0xAA);
  Compose();
  EXPECT_EQ(SIM_GetLcdFrameCount(), frames + 1);
  EXPECT_EQ(SIM_GetLcdContentCount(), contents);
  EXPECT_EQ(image_, first);
  EXPECT_EQ(SIM_GetLcdImage(), image_.data());

  // Writing the same value again is no change either.
  SetBit(plane, 100, 50);
  Compose();
  EXPECT_EQ(SIM_GetLcdContentCount(), contents);
  EXPECT_EQ(image_, first);
}

TEST_F(LcdChangeTest, ATakenFrameIsComposedOnlyWhenItsPixelsAreRead) {
  const DRV_CHAM_HANDLE plane = Plane(0, DRV_CHAM_PLANE_OPAQUE, 2);
  SetBit(plane, 100, 50);
  image_.fill(0xAA);
  const std::uint32_t frames = SIM_GetLcdFrameCount();
  const std::uint32_t contents = SIM_GetLcdContentCount();
  Take();
  // The handshake moves on as for a composed frame; the target waits.
  EXPECT_EQ(SIM_GetLcdFrameCount(), frames + 1);
  EXPECT_EQ(SIM_GetLcdContentCount(), contents + 1);
  EXPECT_FALSE(SIM_IsLcdFrameRequested());
  EXPECT_EQ(Count(0xAA), static_cast<unsigned>(SIM_LCD_IMAGE_SIZE));
  Look();
  EXPECT_EQ(AtLine(100, 50), 9);
  EXPECT_EQ(AtLine(101, 50), 8);
}

TEST_F(LcdChangeTest, ATakenFrameShowsTheControllerAsItWasAtTheTake) {
  // Frames taken and read later, with a write of each kind between the take
  // and the read: each read gives what composing at the take gave (the
  // reference, run at the take).
  for (const auto& [name, write] : Writes()) {
    unsigned hidden = 0;
    for (unsigned seed = 0; seed < 40; ++seed) {
      std::mt19937 random(seed);
      RandomController(random);
      Take();
      Take();  // nobody looked at the first frame
      const auto atTake = Reference();
      write(random);
      hidden += Reference() != atTake;
      Look();
      ASSERT_EQ(image_, atTake) << name << ", seed " << seed;
      // Read again after more writes: still the frame of the take.
      write(random);
      Look();
      ASSERT_EQ(image_, atTake) << name << ", seed " << seed;
    }
    // The case shows something only if its writes change what a read
    // after them would have shown.
    EXPECT_GT(hidden, 0u) << name;
  }
}

TEST_F(LcdChangeTest, ReadsBetweenTakesFollowEveryTake) {
  // Taken and read alternately, eagerly and lazily: every read shows its
  // own take, also when a take found nothing changed.
  std::mt19937 random(7);
  RandomController(random);
  const auto writes = Writes();
  for (int step = 0; step < 60; ++step) {
    const auto& [name, write] = writes[static_cast<std::size_t>(step) % writes.size()];
    write(random);
    if (step % 3 == 0) {
      Compose();
    } else {
      Take();
    }
    const auto atTake = Reference();
    write(random);
    if (step % 2 == 0) {
      Look();
      ASSERT_EQ(image_, atTake) << name << ", step " << step;
    }
  }
}

// A host woken by frame requests (the real clock's window and headless
// program) is not woken for a frame that repeats the one it took last.
std::atomic<int> sHostWakes{0};
void CountHostWake() { ++sHostWakes; }

class LcdRepeatTest : public LcdChangeTest {
 protected:
  void SetUp() override {
    LcdChangeTest::SetUp();
    sHostWakes = 0;
    SIM_SetLcdFrameRequestHook(CountHostWake);
  }
  void TearDown() override {
    SIM_SetLcdFrameRequestHook(nullptr);
    LcdChangeTest::TearDown();
  }

  // A request the host serves: it is woken, and takes the frame.
  void HostTakes() {
    const int wakes = sHostWakes;
    SIM_RaiseLcdFrameRequest();
    ASSERT_EQ(sHostWakes, wakes + 1);
    ASSERT_TRUE(SIM_UpdateLcdFrame(image_.data()));
  }

  // Whether a request now was answered in place: nothing is asked of the
  // host, and it is not woken. (Its frame counts from the next tick on: see
  // the handshake tests.)
  bool AnsweredInPlace() {
    const int wakes = sHostWakes;
    SIM_RaiseLcdFrameRequest();
    const bool inPlace = !SIM_IsLcdFrameRequested();
    EXPECT_EQ(sHostWakes, inPlace ? wakes : wakes + 1);
    return inPlace;
  }
};

TEST_F(LcdRepeatTest, ARequestForTheFrameTheHostShowsIsAnsweredInPlace) {
  for (unsigned seed = 0; seed < 20; ++seed) {
    std::mt19937 random(seed);
    RandomController(random);
    HostTakes();
    EXPECT_TRUE(AnsweredInPlace()) << "seed " << seed;
    EXPECT_TRUE(AnsweredInPlace()) << "seed " << seed;
  }
}

TEST_F(LcdRepeatTest, AfterEveryKindOfWriteTheHostShowsTheControllersFrame) {
  // A request answered in place leaves the host's frame on the screen: it
  // must be the frame a take would compose now.
  for (const auto& [name, write] : Writes()) {
    unsigned woken = 0;
    for (unsigned seed = 0; seed < 40; ++seed) {
      std::mt19937 random(seed);
      RandomController(random);
      HostTakes();
      write(random);
      if (AnsweredInPlace()) {
        ASSERT_EQ(FirstDifference(), -1) << name << ", seed " << seed << ": answered with an old frame";
      } else {
        ++woken;
        ASSERT_TRUE(SIM_UpdateLcdFrame(image_.data()));
        ASSERT_EQ(FirstDifference(), -1) << name << ", seed " << seed;
      }
    }
    EXPECT_GT(woken, 0u) << name;
  }
}

TEST_F(LcdRepeatTest, ANewColourTableWakesTheHost) {
  Plane(0, DRV_CHAM_PLANE_TRANSPARENT, 3);
  HostTakes();
  DRV_ChamSetClutEntry(3, static_cast<std::uint16_t>(DRV_ChamGetClutEntry(3) ^ 0x0F0));
  EXPECT_FALSE(AnsweredInPlace());
  ASSERT_TRUE(SIM_UpdateLcdFrame(image_.data()));
  EXPECT_TRUE(AnsweredInPlace());
}

TEST_F(LcdRepeatTest, EveryRequestWaitsForATakeWhenNoFrameWasTakenTheLcdIsOffOrOneIsPending) {
  const DRV_CHAM_HANDLE plane = Plane(0, DRV_CHAM_PLANE_TRANSPARENT, 3);
  EXPECT_FALSE(AnsweredInPlace());  // nothing taken since the reset
  ASSERT_TRUE(SIM_UpdateLcdFrame(image_.data()));

  // A request raised for a change is pending; the change undone, the next
  // request repeats the frame shown, but the pending take answers it.
  auto* pWords = reinterpret_cast<std::uint16_t*>(plane);
  const std::uint16_t shown = pWords[0];
  pWords[0] = static_cast<std::uint16_t>(shown ^ 1u);
  EXPECT_FALSE(AnsweredInPlace());
  pWords[0] = shown;
  EXPECT_FALSE(AnsweredInPlace());
  ASSERT_TRUE(SIM_UpdateLcdFrame(image_.data()));
  EXPECT_TRUE(AnsweredInPlace());

  SIM_SetLcdState(4);
  const int wakes = sHostWakes;
  SIM_RaiseLcdFrameRequest();
  EXPECT_EQ(sHostWakes, wakes + 1);
  EXPECT_FALSE(SIM_UpdateLcdFrame(image_.data()));  // off: not taken either
  SIM_SetLcdState(SIM_LCD_STATE_ON);
  EXPECT_TRUE(SIM_UpdateLcdFrame(image_.data()));
}

TEST_F(LcdChangeTest, WithoutAHostWakeARepeatedFrameWaitsForItsTake) {
  // The virtual clock's hosts take every frame at a tick: the firmware's
  // timing does not depend on what it draws.
  Plane(0, DRV_CHAM_PLANE_TRANSPARENT, 3);
  Compose();
  const std::uint32_t frames = SIM_GetLcdFrameCount();
  SIM_RaiseLcdFrameRequest();
  EXPECT_EQ(SIM_GetLcdFrameCount(), frames);
  EXPECT_TRUE(SIM_IsLcdFrameRequested());
  ASSERT_TRUE(SIM_UpdateLcdFrame(image_.data()));
  EXPECT_EQ(SIM_GetLcdFrameCount(), frames + 1);
}

}  // namespace
