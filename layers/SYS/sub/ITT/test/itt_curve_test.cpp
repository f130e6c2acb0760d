// itt_curve_test.cpp - the curve-file reader on files built in the test.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "itt.h"

namespace {

// Builds a curve file of one curve: an x-axis dimension without points and
// the given value dimensions.
class CurveFileBuilder {
 public:
  struct Dimension {
    std::vector<std::int16_t> points;
    // When false, the dimension's list offset stays 0 and its points are not written, though their
    // count still is.
    bool hasMagnList = true;
    std::uint16_t axis = 0;
  };

  // Each block is appended at the current end and its offset is then patched into the block that
  // refers to it, so the order of the steps fixes the layout. The header takes 24 bytes, the curve
  // count 2, the curve's 20-byte entry starts at 26 and the curve itself at 46.
  // CurveOffsetsOutsideTheFileGiveAnEmptyHandle relies on these positions.
  std::vector<std::uint8_t> Build(const std::vector<Dimension>& dimensions) const {
    std::vector<std::uint8_t> f(24, 0);
    std::memcpy(f.data(), fileId, 4);
    PutF64(f, 4, 1.0);
    PutF64(f, 12, compatibility);
    Put32(f, 20, 24);
    Append16(f, 1);  // curve list: one curve
    const std::size_t spec = f.size();
    f.resize(spec + 20, 0);
    const std::size_t curve = f.size();
    Put32(f, spec + 16, static_cast<std::uint32_t>(curve));
    f.resize(curve + 48, 0);
    Put16(f, curve + 32, 1);
    const std::size_t list = f.size();
    Put32(f, curve + 44, static_cast<std::uint32_t>(list));
    Append16(f, static_cast<std::uint16_t>(dimensions.size()));
    // Reserves one 4-byte offset per dimension behind the 2-byte count; the loop fills them in
    // once each dimension's place is known.
    f.resize(list + 2 + 4 * dimensions.size(), 0);
    for (std::size_t d = 0; d < dimensions.size(); ++d) {
      const std::size_t dim = f.size();
      Put32(f, list + 2 + 4 * d, static_cast<std::uint32_t>(dim));
      f.resize(dim + 52, 0);
      // The override replaces the count in every dimension but not the points written, so the file
      // can claim more or fewer than it holds.
      Put32(f, dim, sizeOverride != kNoOverride
                        ? sizeOverride
                        : static_cast<std::uint32_t>(dimensions[d].points.size()));
      const std::size_t pref = f.size();
      Put32(f, dim + 48, static_cast<std::uint32_t>(pref));
      f.resize(pref + 46, 0);
      Put16(f, pref, dimensions[d].axis);
      if (dimensions[d].hasMagnList) {
        const std::size_t magn = f.size();
        Put32(f, dim + 4, magnOffsetOverride != 0 ? magnOffsetOverride
                                                  : static_cast<std::uint32_t>(magn));
        f.resize(magn + 6, 0);
        Put16(f, magn + 2, 2);
        // The points follow the list's 6-byte head directly, two bytes each.
        for (std::int16_t p : dimensions[d].points) {
          Append16(f, static_cast<std::uint16_t>(p));
        }
      }
    }
    return f;
  }

  // The point count needs a marker of its own because 0 is one of the tested values. For the list
  // offset 0 serves as the marker, so that override can't produce an offset of 0.
  static constexpr std::uint32_t kNoOverride = 0xFFFFFFFF;
  // Four characters and the terminator; Build copies the first four only.
  char fileId[5] = "CUR_";
  double compatibility = 1.0;
  std::uint32_t sizeOverride = kNoOverride;
  std::uint32_t magnOffsetOverride = 0;

 private:
  // Writes the low byte first whatever the host's byte order: 0x1234 becomes 34 12. The bytes must
  // already exist, so callers resize before they put.
  static void Put16(std::vector<std::uint8_t>& f, std::size_t at, std::uint16_t v) {
    f[at] = static_cast<std::uint8_t>(v);
    f[at + 1] = static_cast<std::uint8_t>(v >> 8);
  }
  static void Put32(std::vector<std::uint8_t>& f, std::size_t at, std::uint32_t v) {
    Put16(f, at, static_cast<std::uint16_t>(v));
    Put16(f, at + 2, static_cast<std::uint16_t>(v >> 16));
  }
  static void PutF64(std::vector<std::uint8_t>& f, std::size_t at, double value) {
    // The double's bits are copied to an integer so that it can be written in the same byte order
    // as the other fields.
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    Put32(f, at, static_cast<std::uint32_t>(bits));
    Put32(f, at + 4, static_cast<std::uint32_t>(bits >> 32));
  }
  static void Append16(std::vector<std::uint8_t>& f, std::uint16_t v) {
    f.resize(f.size() + 2);
    Put16(f, f.size() - 2, v);
  }
};

class CurveFileTest : public testing::Test {
 protected:
  // Goes through a real file, as the reader takes a path. The call is expected to return true even
  // for damaged contents: those show in the null pointers of the handle, not in the result.
  ITT_CURVE_HANDLE Read(const std::vector<std::uint8_t>& bytes) {
    {
      // The inner block closes the stream, and so flushes it, before the reader opens the file.
      std::ofstream out(path_, std::ios::binary);
      out.write(reinterpret_cast<const char*>(bytes.data()),
                static_cast<std::streamsize>(bytes.size()));
    }
    ITT_CURVE_HANDLE handle{};
    EXPECT_TRUE(ITT_ReadCurveFile(path_.c_str(), &handle));
    return handle;
  }
  // Removing a file that was never written is no error, so this also suits the test that doesn't
  // call Read.
  void TearDown() override { std::filesystem::remove(path_); }

  // Gives 0, -1, 2, -3, 4 and so on. No value occurs twice, so a point taken from the wrong index
  // is noticed, and the changing sign sets the minimum and maximum of neighbouring points apart.
  static std::vector<std::int16_t> Ramp(int count) {
    std::vector<std::int16_t> points;
    for (int i = 0; i < count; ++i) {
      points.push_back(static_cast<std::int16_t>(i % 2 == 0 ? i : -i));
    }
    return points;
  }

  // The process id keeps test processes that run at the same time from overwriting each other's
  // file.
  std::string path_ = (std::filesystem::temp_directory_path() /
                       ("itt_curve_" + std::to_string(::getpid()) + ".cur"))
                          .string();
  CurveFileBuilder builder_;
};

TEST_F(CurveFileTest, DecimatesThreeThousandPointsAndKeepsTheLast) {
  const auto points = Ramp(3000);
  // The first dimension is the axis and has no points, so the curve has to come from the second
  // one.
  const ITT_CURVE_HANDLE h = Read(builder_.Build({{{}, false, 1}, {points}}));
  ASSERT_NE(h.pCurve, nullptr);
  ASSERT_NE(h.pMinMax, nullptr);
  // The expected index is rounded down: point 1 comes from 2999 / 1023 = 2, point 2 from 5998 /
  // 1023 = 5, and point 1023 from exactly 2999.
  for (int i = 0; i < ITT_CURVE_POINTS; ++i) {
    ASSERT_EQ(h.pCurve[i], points[static_cast<std::size_t>(i) * 2999 / 1023]) << i;
  }
  EXPECT_EQ(h.pCurve[1023], points[2999]);
}

TEST_F(CurveFileTest, RepeatsFewPointsAndPairsEachGroupOfFour) {
  const auto points = Ramp(100);
  const ITT_CURVE_HANDLE h = Read(builder_.Build({{points}}));
  ASSERT_NE(h.pCurve, nullptr);
  EXPECT_EQ(h.pCurve[0], points[0]);
  EXPECT_EQ(h.pCurve[1023], points[99]);
  // Pair k covers the points 4k to 4k + 3, so pair 2 covers 8 to 11. The expected values come from
  // the returned curve rather than the input, which checks the pairing apart from the repetition.
  for (int k = 0; k < ITT_CURVE_PAIRS; ++k) {
    std::int16_t low = h.pCurve[4 * k];
    std::int16_t high = low;
    for (int j = 1; j < 4; ++j) {
      low = std::min(low, h.pCurve[4 * k + j]);
      high = std::max(high, h.pCurve[4 * k + j]);
    }
    ASSERT_EQ(h.pMinMax[k].min, low) << k;
    ASSERT_EQ(h.pMinMax[k].max, high) << k;
  }
}

TEST_F(CurveFileTest, SkipsADimensionWithoutMagnitudeList) {
  const auto points = Ramp(1024);
  // The second dimension claims three points but has no list; the curve must still be that of the
  // first.
  const ITT_CURVE_HANDLE h = Read(builder_.Build({{points}, {{1, 2, 3}, false}}));
  ASSERT_NE(h.pCurve, nullptr);
  EXPECT_EQ(h.pCurve[1023], points[1023]);
}

TEST_F(CurveFileTest, BadFilesGiveAnEmptyHandle) {
  struct Case {
    const char* pName;
    void (*pChange)(CurveFileBuilder&);
  };
  // Every case spoils one property of a file that is otherwise well formed. For the points beyond
  // the file, 200 points are written but 5000 claimed, which would need 10000 bytes.
  const Case cases[] = {
      {"bad file id", [](CurveFileBuilder& b) { b.fileId[3] = 'X'; }},
      {"compatibility 1.5", [](CurveFileBuilder& b) { b.compatibility = 1.5; }},
      {"size 0", [](CurveFileBuilder& b) { b.sizeOverride = 0; }},
      {"points beyond the file", [](CurveFileBuilder& b) { b.sizeOverride = 5000; }},
      {"list outside the file", [](CurveFileBuilder& b) { b.magnOffsetOverride = 0x7FFFFFF0; }},
  };
  for (const Case& c : cases) {
    // A new builder for each case, so that one case's change doesn't carry over to the next.
    CurveFileBuilder builder;
    c.pChange(builder);
    const ITT_CURVE_HANDLE h = Read(builder.Build({{Ramp(200)}}));
    EXPECT_EQ(h.pCurve, nullptr) << c.pName;
    EXPECT_EQ(h.pMinMax, nullptr) << c.pName;
  }
}

TEST_F(CurveFileTest, CurveOffsetsOutsideTheFileGiveAnEmptyHandle) {
  auto bytes = builder_.Build({{Ramp(200)}});
  for (std::size_t at : {std::size_t{20}, std::size_t{26 + 16}}) {  // curve list, curve
    auto broken = bytes;
    // Offsets are stored low byte first, so this sets the highest byte and moves the offset past
    // 0x40000000, far behind the end of the file.
    broken[at + 3] = 0x40;
    const ITT_CURVE_HANDLE h = Read(broken);
    EXPECT_EQ(h.pCurve, nullptr) << at;
  }
  // Ten bytes end in the middle of the header, before the offset of the curve list at 20.
  EXPECT_EQ(Read(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 10)).pCurve, nullptr);
}

// The counterpart to the damaged files: a file that can't be opened is reported by the result
// itself, and the handle stays empty.
TEST_F(CurveFileTest, AMissingFileDoesNotOpen) {
  ITT_CURVE_HANDLE h{};
  EXPECT_FALSE(ITT_ReadCurveFile("/nonexistent/dir/none.cur", &h));
  EXPECT_EQ(h.pCurve, nullptr);
}

}  // namespace
