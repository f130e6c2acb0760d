// host_stored_file.cpp - a store's file: read, set aside, kept, written.
#include "host_stored_file.h"

#include <system_error>

#include "host_file_problems.h"

// Guards a store's file against being written over when its contents could not be read in. Read
// clears the state left by an earlier round and then reads; an unreadable file, or a folder that
// cannot be renamed away, ends in Keep, which fills mKeptBecause. Write looks at that string first
// and refuses while it is set, until the next Read or Forget. A file of the wrong size comes back
// with nothing renamed or kept, so calling SetAside for it is left to the caller.
HOST_READ_STATUS HOST_StoredFile::Read(const std::filesystem::path& path, std::uint8_t* pData,
                                       std::size_t size, std::size_t* pLength) {
  Forget();
  if (pLength != nullptr) *pLength = 0;
  if (path.empty()) return HOST_READ_STATUS::kMissing;
  std::string error;
  const HOST_READ_STATUS status = HOST_ReadWholeFile(path, pData, size, &error, pLength);
  if (status == HOST_READ_STATUS::kUnreadable) Keep(error);
  if (status != HOST_READ_STATUS::kFolder) return status;
  // Renaming a folder loses nothing of it.
  SetAside(path, path.string() + " is a folder");
  // SetAside returns nothing, so its outcome is read from mKeptBecause: Forget emptied it above,
  // and it is set again when the folder could not be renamed.
  return mKeptBecause.empty() ? HOST_READ_STATUS::kMissing : HOST_READ_STATUS::kUnreadable;
}

void HOST_StoredFile::SetAside(const std::filesystem::path& path, const std::string& damage) {
  constexpr int kMostCopies = 999;
  for (int n = 1; n <= kMostCopies; ++n) {
    std::filesystem::path aside = path;
    aside += ".bad" + (n == 1 ? std::string() : std::to_string(n));
    // A name that stands for anything (a link to nowhere too) is taken.
    std::error_code error;
    // A rename replaces an existing file silently, so the name has to be free first; a status that
    // cannot be read counts as taken.
    if (std::filesystem::symlink_status(aside, error).type() !=
        std::filesystem::file_type::not_found) {
      continue;
    }
    std::filesystem::rename(path, aside, error);
    if (error) {
      Keep(damage + ", and cannot be set aside as " + aside.string() + ": " + error.message());
      return;
    }
    HOST_ReportFileProblem(damage + "; it is set aside as " + aside.string() + ", and the " +
                           mContents + " start" + (mPlural ? " " : "s ") + mFresh);
    return;
  }
  Keep(damage + ", and cannot be set aside: every name up to " + path.filename().string() + ".bad" +
       std::to_string(kMostCopies) + " is taken");
}

bool HOST_StoredFile::Write(const std::filesystem::path& path, const std::uint8_t* pData,
                            std::size_t size) {
  if (!mKeptBecause.empty()) return false;
  std::string error;
  const HOST_WRITE_STATUS status =
      path.empty() ? HOST_WRITE_STATUS::kFailed : HOST_ReplaceFile(path, pData, size, &error);
  switch (status) {
    case HOST_WRITE_STATUS::kWritten:
      mWriteFailure.clear();
      return true;
    // The file holds the new bytes, hence true, but mWriteFailure stays set so that Failure still
    // reports it.
    case HOST_WRITE_STATUS::kNotOnDisk:
      mWriteFailure = std::string("the ") + mContents + Were() + " written, but " + error;
      return true;
    case HOST_WRITE_STATUS::kFailed:
      break;
  }
  if (path.empty()) error = std::string("there is no host path for the ") + mContents;
  mWriteFailure = std::string("the ") + mContents + Were() + " not saved: " + error;
  return false;
}

void HOST_StoredFile::Forget() {
  mKeptBecause.clear();
  mKeptFailure.clear();
  mWriteFailure.clear();
}

// The reason doubles as the flag that Write tests, so an empty one would keep nothing.
void HOST_StoredFile::Keep(const std::string& reason) {
  mKeptBecause = reason;
  mKeptFailure = std::string("the ") + mContents + Were() +
                 " not saved: the file is kept as it was (at the start: " + reason + ")";
  HOST_ReportFileProblem(reason + "; the " + mContents + " start" + (mPlural ? " " : "s ") +
                         mFresh + ", and no save writes over the file");
}
