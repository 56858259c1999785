// The thin seam between ConsoleIO and the operating system.
//
// ConsoleIO never calls read(2), write(2) or fcntl(2) directly: it goes
// through a SystemCalls object, so that tests can inject a refused read, a
// short write or a closed stream without special files, and check the exact
// failure report that follows.
#pragma once

#include <cstddef>
#include <sys/types.h>

namespace hladiny {

class SystemCalls {
public:
    virtual ~SystemCalls() = default;

    // As read(2) and write(2): bytes moved, or -1 with the error in errno.
    virtual ssize_t readBytes(int fd, void* buffer, std::size_t size) = 0;
    virtual ssize_t writeBytes(int fd, const void* buffer, std::size_t size) = 0;

    // Whether fd is open for reading (or writing) and its kind can be told.
    virtual bool canRead(int fd) = 0;
    virtual bool canWrite(int fd) = 0;
    virtual bool isTerminal(int fd) = 0;

    // The file name of the running program, without its directory.
    virtual const char* programName() = 0;

    // Ends the process at once with the given status; never returns.
    [[noreturn]] virtual void terminate(int status) = 0;
};

// The real system: POSIX calls on the process's own descriptors.
SystemCalls& realSystem();

}  // namespace hladiny
