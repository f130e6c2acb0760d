// host_stored_file.h - a file that the firmware keeps a store in (the
// datasets, the cable models, the calibration flash): read whole at the
// start, written whole through a temporary (host_files.h), set aside when
// damaged. What the start could not read it says at once and keeps: no
// save writes over it, and the program's end names it with every save that
// failed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "host_files.h"

class HOST_StoredFile {
 public:
  // `contents` names what the file keeps, for the messages ("datasets"):
  // "the <contents> were not saved", "the <contents> start <fresh>"; with
  // `plural` false, "was" and "starts".
  HOST_StoredFile(const char* contents, bool plural, const char* fresh)
      : mContents(contents), mPlural(plural), mFresh(fresh) {}

  // Reads `path` (empty: there is no host file, read as missing) as
  // HOST_ReadWholeFile does. A folder in the file's place is set aside, and
  // the file reads as missing; a file that cannot be read is kept. Each
  // says so on standard error at once.
  HOST_READ_STATUS Read(const std::filesystem::path& path, std::uint8_t* pData, std::size_t size,
                        std::size_t* pLength = nullptr);
  // Sets the damaged file at `path` aside as "<path>.bad" (".bad2" and on
  // when that exists), so that no save writes over it, and says so with
  // `damage` (what is wrong with it). A file that cannot be set aside is
  // kept as an unreadable one is.
  void SetAside(const std::filesystem::path& path, const std::string& damage);
  // Replaces the file at `path` (HOST_ReplaceFile), unless it is kept. True
  // when the file holds the bytes.
  bool Write(const std::filesystem::path& path, const std::uint8_t* pData, std::size_t size);
  // Why the session's contents are not safely in the file: it is kept, or
  // the latest write failed or did not reach the disk. Empty when they are.
  const std::string& Failure() const { return mKeptBecause.empty() ? mWriteFailure : mKeptFailure; }
  // Nothing kept and no write failed: what a new start knows.
  void Forget();
  // What the end says of the file when no save could run, for `reason`.
  std::string Unwritten(const std::string& path, const std::string& reason) const {
    return std::string("the ") + mContents + Were() + " not saved: " + reason + "; " + path +
           " was not written";
  }

 private:
  void Keep(const std::string& reason);
  std::string Were() const { return mPlural ? " were" : " was"; }

  const char* mContents;
  bool mPlural;
  const char* mFresh;
  std::string mKeptBecause;   // not empty: the file is kept as it is, for this reason
  std::string mKeptFailure;   // what the end says of a kept file
  std::string mWriteFailure;  // why the latest write did not write it; empty when it did
};
