// The seam on POSIX systems: the system's calls behind a table that tests
// replace, and what the seam makes of their outcomes.
#pragma once

#include <poll.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>

#include "console/system_calls.h"

namespace hladiny {

// A refused read or write with errno `number`: ENOENT, ENAMETOOLONG, EMFILE
// and ENFILE, EACCES and EPERM read as the message table's codes 2 to 5;
// every other error keeps its own number (EIO is 5 here, and must not read
// "File access denied").
SystemError posixSystemError(int number);

// The calls the seam makes, each as the system's own (setting errno as it
// does); a test puts in a table of its own to drive each branch.
struct PosixCalls {
    ssize_t (*read)(int fd, void* buffer, std::size_t size);
    ssize_t (*write)(int fd, const void* bytes, std::size_t size);
    int (*poll)(pollfd* fds, nfds_t count, int timeout);
    int (*fcntl)(int fd, int command, int argument);
    int (*fstat)(int fd, struct stat* info);
    int (*isatty)(int fd);
    ssize_t (*readlink)(const char* path, char* buffer, std::size_t size);
};

// The system's own calls.
const PosixCalls& systemPosixCalls();

// The seam over descriptors 0, 1 and 2 and these calls. EINTR is retried,
// EAGAIN (a descriptor left in non-blocking mode by whoever started the
// program) is waited for with poll, EPIPE on a read is the end of the input,
// and the errors that the message table names are given its codes.
class PosixSystem final : public SystemCalls {
public:
    explicit PosixSystem(const PosixCalls& calls = systemPosixCalls()) : calls_(calls) {}

    Transfer readInput(void* buffer, std::size_t size) override;
    Transfer write(Stream stream, const void* bytes, std::size_t size) override;
    bool inputReadable() override;
    OutputKind openOutput() override;
    std::size_t programName(char* name, std::size_t capacity) override;
    std::int64_t milliseconds() override;
    [[noreturn]] void terminate(int status) override;

private:
    bool tryAgain(int fd, short events);
    std::size_t pipeBuffer();

    const PosixCalls& calls_;
};

}  // namespace hladiny
