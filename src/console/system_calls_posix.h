// What the POSIX seam makes of the system's error numbers.
#pragma once

#include "console/system_calls.h"

namespace hladiny {

// A refused read or write with errno `number`: ENOENT, ENAMETOOLONG, EMFILE
// and ENFILE, EACCES and EPERM read as the message table's codes 2 to 5;
// every other error keeps its own number (EIO is 5 here, and must not read
// "File access denied").
SystemError posixSystemError(int number);

}  // namespace hladiny
