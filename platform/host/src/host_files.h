// host_files.h - reading and writing whole host files so that a failure
// keeps the previous one and says why.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

// What replacing a file came to.
enum class HOST_WRITE_STATUS : std::uint8_t {
  kWritten,    // the file holds the bytes, on the disk
  kNotOnDisk,  // the file holds the bytes, but its folder's entry did not reach the disk
  kFailed,     // the file is as it was
};

// Writes `size` bytes to "<file>.tmp" beside the file, brings them to the
// disk and renames the temporary over the file, then brings the folder to
// the disk, so that a write that stops half-way (a full disk, a signal, a
// power cut) leaves the previous file whole. A link in `target`'s place is
// followed: its final file is written and the link stays. The temporary is
// always created new: a stale regular file of that name is removed first
// (a hard link to another file loses only its name), and whatever else
// stands there (a folder, a link, a FIFO) is not ours to write or remove.
// A failed write removes the temporary it made. Unless written, *pError
// (when given) says which step failed on which path, and why.
HOST_WRITE_STATUS HOST_ReplaceFile(const std::filesystem::path& target, const std::uint8_t* pData,
                                   std::size_t size, std::string* pError = nullptr);

// What reading a whole file came to. Only a file that does not exist is
// missing; a folder in its place is one; one that exists and cannot be
// read otherwise (no permission, a loop of links, a FIFO, a read error) is
// unreadable.
enum class HOST_READ_STATUS : std::uint8_t { kRead, kMissing, kWrongSize, kFolder, kUnreadable };

// Reads `path` into pData when it holds exactly `size` bytes; a shorter or
// longer file reads as of the wrong size with its first bytes in pData,
// their count (at most `size`) in *pLength (when given). For a folder or an
// unreadable file *pError (when given) says why.
HOST_READ_STATUS HOST_ReadWholeFile(const std::filesystem::path& path, std::uint8_t* pData,
                                    std::size_t size, std::string* pError = nullptr,
                                    std::size_t* pLength = nullptr);
