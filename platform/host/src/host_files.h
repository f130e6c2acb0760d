// host_files.h - writing a whole host file so that a failure keeps the
// previous one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>

// Writes `size` bytes to `temporary` (beside the target) and renames it
// over `target`, so that a write that stops half-way (a full disk, a
// signal) leaves the previous file whole. A failed write removes the
// temporary. True when the target holds the bytes.
bool HOST_ReplaceFile(const std::filesystem::path& target, const std::filesystem::path& temporary,
                      const std::uint8_t* pData, std::size_t size);
