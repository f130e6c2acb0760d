// uim_game_testing.h - what the game cores' tests draw on and draw from:
// a 320 x 240 frame of colour numbers with the texts drawn on it, and a
// random source that plays a script.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "uimg_local.h"

namespace uim_game_testing {

// Pixels as the display counts them: x to the right, y upwards. Texts are
// kept as drawn (no glyphs); a bad rectangle or line fails the test.
class FrameCanvas final : public uimg_Canvas {
 public:
  static constexpr int kWidth = 320;
  static constexpr int kHeight = 240;

  struct DrawnText {
    std::int16_t x;
    std::int16_t y;
    std::string text;
    std::uint8_t color;
  };

  void FillRect(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2,
                std::uint8_t color) override {
    if (x1 > x2 || y1 > y2 || !Inside(x1, y1) || !Inside(x2, y2)) {
      ADD_FAILURE() << "rectangle (" << x1 << ", " << y1 << ")-(" << x2 << ", " << y2 << ")";
      return;
    }
    for (int y = y1; y <= y2; ++y) {
      for (int x = x1; x <= x2; ++x) Set(x, y, color);
    }
  }
  void Pixel(std::int16_t x, std::int16_t y, std::uint8_t color) override {
    if (!Inside(x, y)) {
      ADD_FAILURE() << "pixel (" << x << ", " << y << ")";
      return;
    }
    Set(x, y, color);
  }
  void Line(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2,
            std::uint8_t color) override {
    if ((x1 != x2 && y1 != y2) || x1 > x2 || y1 > y2) {
      ADD_FAILURE() << "line (" << x1 << ", " << y1 << ")-(" << x2 << ", " << y2 << ")";
      return;
    }
    FillRect(x1, y1, x2, y2, color);
  }
  void Text(std::int16_t x, std::int16_t y, const char* pText, std::uint8_t color) override {
    if (!Inside(x, y)) ADD_FAILURE() << "text at (" << x << ", " << y << ")";
    mTexts.push_back({x, y, pText, color});
  }

  std::uint8_t At(int x, int y) const { return mPixels[static_cast<std::size_t>(y * kWidth + x)]; }
  // The last text drawn at (x, y).
  std::optional<DrawnText> TextAt(int x, int y) const {
    for (auto it = mTexts.rbegin(); it != mTexts.rend(); ++it) {
      if (it->x == x && it->y == y) return *it;
    }
    return std::nullopt;
  }
  // The last text drawn at (x, y), empty when none.
  std::string TextStringAt(int x, int y) const {
    const auto text = TextAt(x, y);
    return text ? text->text : "";
  }
  // How many pixels of the rectangle hold `color`.
  int Count(int x1, int y1, int x2, int y2, std::uint8_t color) const {
    int count = 0;
    for (int y = y1; y <= y2; ++y) {
      for (int x = x1; x <= x2; ++x) count += At(x, y) == color ? 1 : 0;
    }
    return count;
  }
  const std::vector<DrawnText>& Texts() const { return mTexts; }
  int Writes() const { return mWrites; }

 private:
  static bool Inside(int x, int y) { return x >= 0 && x < kWidth && y >= 0 && y < kHeight; }
  void Set(int x, int y, std::uint8_t color) {
    if (color > 15) ADD_FAILURE() << "colour " << static_cast<int>(color);
    mPixels[static_cast<std::size_t>(y * kWidth + x)] = color;
    ++mWrites;
  }

  std::array<std::uint8_t, kWidth * kHeight> mPixels{};
  std::vector<DrawnText> mTexts;
  int mWrites = 0;
};

// Plays its script, then continues with a seeded generator.
class ScriptedRandom final : public uimg_Random {
 public:
  ScriptedRandom() = default;
  explicit ScriptedRandom(std::initializer_list<int> script) : mScript(script) {}
  void Add(std::initializer_list<int> values) { mScript.insert(mScript.end(), values); }
  void Add(int value) { mScript.push_back(value); }
  int Next() override {
    ++mDraws;
    if (mScript.empty()) return mFallback.Next();
    const int value = mScript.front();
    mScript.pop_front();
    return value;
  }
  std::size_t Left() const { return mScript.size(); }
  int Draws() const { return mDraws; }

 private:
  std::deque<int> mScript;
  uimg_Generator mFallback;
  int mDraws = 0;
};

}  // namespace uim_game_testing
