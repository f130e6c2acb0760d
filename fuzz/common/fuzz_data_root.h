// fuzz_data_root.h - the one data root of a fuzzing process: made at first
// use with the generated UI stores in its "FLASH" folder (the firmware's
// start binds its fonts from them), removed at exit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace kvx_fuzz {

const std::filesystem::path& DataRoot();
// Writes `size` bytes to `relative` under the data root, replacing it.
void WriteRootFile(const std::filesystem::path& relative, const std::uint8_t* pData,
                   std::size_t size);
// The generated UI store `name` (as the build wrote it), for seeds.
std::string ReadUiStore(const std::string& name);
// The data of the generated store `name`: the file after its store header,
// what the store search maps. `folder` is the UI stores' or the print fonts'.
enum class StoreFolder { UI_STORES, PRINT_FONTS };
std::vector<std::uint8_t> StoreData(const std::string& name,
                                    StoreFolder folder = StoreFolder::UI_STORES);
// A generated file of the print test's font folder, whole.
std::vector<std::uint8_t> ReadPrintFontFile(const std::string& name);

}  // namespace kvx_fuzz
