// headless_capture_test.cpp - kvx3sim-headless switched on for 3 s of the
// virtual clock and captured as a PNG: pngcheck accepts the file, and it
// shows what the LCD shows after ON: the FREQ bar's labels, the readouts
// and the carriers' peak in the column of 1.5 GHz at its level.
#include <gtest/gtest.h>
#include <png.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "lcd_content_testing.h"
#include "test_data_root.h"
#include "three_carriers_testing.h"
#include "ui_stores_testing.h"

extern char** environ;

namespace {

int RunProgram(std::vector<std::string> args, const std::filesystem::path& root) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env = {"KVX3SIM_ROOT=" + root.string(), "KVX3SIM_TEST=1"};
  for (char** p = environ; *p != nullptr; ++p) {
    if (std::string(*p).rfind("KVX3SIM_", 0) != 0) env.emplace_back(*p);
  }
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The capture as 8-bit RGB, empty when it does not decode as 320 x 240.
std::vector<std::uint8_t> ReadRgb(const std::filesystem::path& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return {};
  image.format = PNG_FORMAT_RGB;
  std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
  const bool ok = image.width == 320 && image.height == 240 &&
                  png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) != 0;
  png_image_free(&image);
  return ok ? rgb : std::vector<std::uint8_t>{};
}

TEST(HeadlessCapture, AfterOnThePngShowsTheFreqBarTheReadoutsAndThePeak) {
  krn_testing::TemporaryRoot root("kvx3cap");
  kvx_testing::CopyUiStores(root.Path() / "FLASH");
  const std::filesystem::path png = root.Path() / "capture.png";
  ASSERT_EQ(RunProgram({KVX_HEADLESS_PATH, "--virtual-clock", "--power-on", "--run-for=3",
                        "--capture=" + png.string()},
                       root.Path()),
            0);
  ASSERT_EQ(RunProgram({"pngcheck", "-q", png.string()}, root.Path()), 0);
  const std::vector<std::uint8_t> rgb = ReadRgb(png);
  ASSERT_FALSE(rgb.empty());
  const kvx_testing::LcdColours frame = kvx_testing::FromRgb(rgb.data());
  const kvx_testing::UiFont font(kvx_testing::UiStoresFolder());
  ASSERT_TRUE(font.IsLoaded());

  for (const char* label : {"CENTER", "CF", "STEPSIZE", "START", "STOP"}) {
    EXPECT_TRUE(kvx_testing::FindText(frame, font, {0, 0, 319, 22}, label).has_value()) << label;
  }
  EXPECT_TRUE(kvx_testing::FindText(frame, font, {171, 37, 317, 51}, "1.5 GHz").has_value());
  EXPECT_TRUE(kvx_testing::LabelAndValue(frame, font, "Center:", "1.5 GHz"));
  EXPECT_TRUE(kvx_testing::LabelAndValue(frame, font, "Span:", "3 GHz"));
  EXPECT_TRUE(kvx_testing::LabelAndValue(frame, font, "Ref:", "-20 dBm"));
  for (const char* readout : {"RBW:", "VBW:", "SWT:", "Detect:", "Trace:"}) {
    EXPECT_TRUE(kvx_testing::FindText(frame, font, kvx_testing::kWholeScreen, readout).has_value())
        << readout;
  }

  const auto tops = kvx_testing::TraceTopRows(frame, kvx_testing::TraceColours());
  int peak = 0;
  for (int k = 0; k < kvx_testing::kTracePoints; ++k) {
    if (tops[k] > tops[peak]) peak = k;
  }
  EXPECT_NEAR(peak, 150, 2);
  // The carriers' top against the reference line of -20 dBm (RBW 1 MHz).
  EXPECT_NEAR(tops[peak], kvx_testing::TraceRowOfLevel(kvx_testing::ThreeCarrierTopDbm(1e6), -20.0),
              3.0);
}

}  // namespace
