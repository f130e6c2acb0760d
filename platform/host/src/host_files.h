// host_files.h - reading and writing whole host files so that a failure
// keeps the previous one and says why.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

// Writes `size` bytes to `temporary` (beside the target), brings them to
// the disk and renames the temporary over `target`, then brings the folder
// to the disk, so that a write that stops half-way (a full disk, a signal,
// a power cut) leaves the previous file whole. The temporary is opened
// without following a link, and only a regular file is written; a failed
// write removes the temporary it made. True when the target holds the
// bytes; otherwise *pError (when given) says which step failed on which
// path, and why.
bool HOST_ReplaceFile(const std::filesystem::path& target, const std::filesystem::path& temporary,
                      const std::uint8_t* pData, std::size_t size, std::string* pError = nullptr);

// What reading a whole file came to. Only a file that does not exist is
// missing; one that exists and cannot be read (no permission, a folder or
// a loop of links in its place, a read error) is unreadable.
enum class HOST_READ_STATUS : std::uint8_t { kRead, kMissing, kWrongSize, kUnreadable };

// Reads `path` into pData when it holds exactly `size` bytes. For an
// unreadable file *pError (when given) says why.
HOST_READ_STATUS HOST_ReadWholeFile(const std::filesystem::path& path, std::uint8_t* pData,
                                    std::size_t size, std::string* pError = nullptr);

// Writes "<program>: <text>" as one line on standard error: a problem with
// a file that the user must hear of.
void HOST_ReportFileProblem(const std::string& text);
