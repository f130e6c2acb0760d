// host_paths.h - where the program's files live on the host.
//
// One data root holds everything the program reads and writes: the folder
// named by the environment variable KVX3SIM_ROOT, else the folder of the
// executable. The firmware's DOS paths map under it: "c:\tmp\print.prt"
// becomes <root>/c/tmp/print.prt.
#pragma once

#include <filesystem>
#include <string_view>

// The data root.
std::filesystem::path HOST_DataRoot();

// Maps a DOS path (drive letter optional, '\' or '/' separators) under the
// data root and creates the folders it needs there. Returns an empty path
// for a name that would leave the root (a ".." part) or names no file.
std::filesystem::path HOST_MapDosPath(std::string_view dosPath);
