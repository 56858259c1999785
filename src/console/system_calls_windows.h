// What the Windows seam makes of the system's error codes.
#pragma once

#include <cstdint>

#include "console/system_calls.h"

namespace hladiny {

// A refused read or write with Windows error `code`: on Windows the codes 2
// to 5 (file not found, path not found, too many open files, access
// denied) are the message table's own; every other keeps its number.
SystemError windowsSystemError(std::uint32_t code);

}  // namespace hladiny
