// ios_itt.h - what the file commands of the test menu "IOS" share with the
// test menus of higher layers that name files.
#pragma once

#include <cstddef>

// Reads the file-name argument at `position` into `pName` (`size` bytes)
// and checks that it is a whole NAME.EXT name of the file system; false,
// after "Error: name must have the form NAME.EXT", for any other name.
bool IOS_GetFileNameArgument(int position, char* pName, std::size_t size);
