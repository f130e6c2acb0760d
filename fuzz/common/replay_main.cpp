// replay_main.cpp - the driver that stands in for libFuzzer in the normal
// build: it runs a target's seeds, then every file under the folders (or
// the files) named on the command line, each once. A fault stops the run
// through the sanitizers or the firmware's assertion, which fails the test.
//
//   fuzz_TARGET [--write-seeds DIR] [PATH...]
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "fuzz_target.h"

namespace {

std::vector<std::uint8_t> ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Run(const std::vector<std::uint8_t>& bytes) {
  // A copy of its own, as libFuzzer gives: a read past the input is caught.
  std::vector<std::uint8_t> input(bytes);
  LLVMFuzzerTestOneInput(input.data(), input.size());
}

std::vector<std::filesystem::path> Files(const std::filesystem::path& path) {
  std::vector<std::filesystem::path> files;
  std::error_code error;
  if (std::filesystem::is_regular_file(path, error)) {
    files.push_back(path);
  } else if (std::filesystem::is_directory(path, error)) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(path, error)) {
      if (entry.is_regular_file() && entry.path().filename().string()[0] != '.') {
        files.push_back(entry.path());
      }
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace

int main(int argc, char** argv) {
  int first = 1;
  if (argc >= 3 && std::strcmp(argv[1], "--write-seeds") == 0) {
    const std::filesystem::path folder = argv[2];
    std::filesystem::create_directories(folder);
    for (const kvx_fuzz::Seed& seed : kvx_fuzz::Seeds()) {
      std::ofstream(folder / seed.name, std::ios::binary)
          .write(reinterpret_cast<const char*>(seed.bytes.data()),
                 static_cast<std::streamsize>(seed.bytes.size()));
    }
    return 0;
  }
  std::size_t count = 0;
  for (const kvx_fuzz::Seed& seed : kvx_fuzz::Seeds()) {
    std::printf("seed %s\n", seed.name.c_str());
    std::fflush(stdout);
    Run(seed.bytes);
    ++count;
  }
  for (int i = first; i < argc; ++i) {
    for (const std::filesystem::path& file : Files(argv[i])) {
      std::printf("input %s\n", file.c_str());
      std::fflush(stdout);
      Run(ReadFile(file));
      ++count;
    }
  }
  std::printf("replayed %zu inputs\n", count);
  return 0;
}
