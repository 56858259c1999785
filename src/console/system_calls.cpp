// The real SystemCalls: POSIX descriptors 0, 1 and 2 of this process.
#include "console/system_calls.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace hladiny {
namespace {

// A descriptor left in non-blocking mode by whoever started the program
// answers EAGAIN instead of waiting; wait for it here, as a blocking one
// would. Gives false (errno kept) for every other error.
bool waitedFor(int fd, short events) {
    if (errno == EINTR) return true;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return false;
    struct pollfd request {fd, events, 0};
    const int savedError = errno;
    if (::poll(&request, 1, -1) < 0 && errno != EINTR) {
        errno = savedError;
        return false;
    }
    return true;
}

class PosixSystem final : public SystemCalls {
public:
    ssize_t readBytes(int fd, void* buffer, std::size_t size) override {
        for (;;) {
            const ssize_t got = ::read(fd, buffer, size);
            if (got >= 0 || !waitedFor(fd, POLLIN)) return got;
        }
    }

    ssize_t writeBytes(int fd, const void* buffer, std::size_t size) override {
        for (;;) {
            const ssize_t written = ::write(fd, buffer, size);
            if (written >= 0 || !waitedFor(fd, POLLOUT)) return written;
        }
    }

    bool canRead(int fd) override {
        const int flags = ::fcntl(fd, F_GETFL);
        return flags != -1 && (flags & O_ACCMODE) != O_WRONLY;
    }

    bool canWrite(int fd) override {
        const int flags = ::fcntl(fd, F_GETFL);
        struct stat info {};
        // The kind of file must be known as well: a descriptor whose fstat
        // fails counts as one that cannot be opened.
        return flags != -1 && (flags & O_ACCMODE) != O_RDONLY &&
               ::fstat(fd, &info) == 0;
    }

    bool isTerminal(int fd) override { return ::isatty(fd) == 1; }

    const char* programName() override {
        // /proc/self/exe names the file that is really running, whatever the
        // caller put in argv[0].
        static char path[4096];
        const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
        if (length <= 0) return "hladiny";
        path[length] = '\0';
        static constexpr char kDeleted[] = " (deleted)";
        const std::size_t deletedLength = sizeof kDeleted - 1;
        if (static_cast<std::size_t>(length) > deletedLength &&
            std::strcmp(path + length - deletedLength, kDeleted) == 0) {
            path[length - deletedLength] = '\0';
        }
        const char* slash = std::strrchr(path, '/');
        return slash != nullptr ? slash + 1 : path;
    }

    [[noreturn]] void terminate(int status) override { std::_Exit(status); }
};

}  // namespace

SystemCalls& realSystem() {
    static PosixSystem system;
    return system;
}

}  // namespace hladiny
