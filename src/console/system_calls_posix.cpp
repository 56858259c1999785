// The real SystemCalls on POSIX systems: descriptors 0, 1 and 2 of this
// process.
//
// Here errno is read right after the call that set it and turned into the
// seam's explicit outcomes: EINTR is retried, EAGAIN (a descriptor left in
// non-blocking mode by whoever started the program) is waited for with
// poll, EPIPE on a read is the end of the input, and the errors that the
// message table names are given its codes.
#include "console/system_calls_posix.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace hladiny {
namespace {

constexpr int kInput = 0;
constexpr int kOutput = 1;
constexpr int kError = 2;

// A pipe on standard output is asked for a buffer this large, so that the
// program and its reader take turns in large pieces.
constexpr int kWantedPipeBuffer = 1 << 20;

}  // namespace

SystemError posixSystemError(int number) {
    int tableCode = 0;
    switch (number) {
        case ENOENT: tableCode = 2; break;
        case ENAMETOOLONG: tableCode = 3; break;
        case EMFILE:
        case ENFILE: tableCode = 4; break;
        case EACCES:
        case EPERM: tableCode = 5; break;
        default: break;
    }
    return {tableCode, number};
}

namespace {

// After a failed call: whether to try it again (interrupted, or a
// non-blocking descriptor that is now ready). errno is kept for the caller
// when the answer is no.
bool tryAgain(int fd, short events) {
    const int error = errno;
    if (error == EINTR) return true;
    if (error != EAGAIN && error != EWOULDBLOCK) return false;
    struct pollfd request {fd, events, 0};
    if (::poll(&request, 1, -1) < 0 && errno != EINTR) {
        errno = error;
        return false;
    }
    return true;
}

class PosixSystem final : public SystemCalls {
public:
    PosixSystem() {
        // A write into a closed pipe (EPIPE) or past the file-size limit
        // (EFBIG) is a refused write that the failure report names; the
        // signals that would otherwise end the process first are ignored.
        std::signal(SIGPIPE, SIG_IGN);
        std::signal(SIGXFSZ, SIG_IGN);
    }

    Transfer readInput(void* buffer, std::size_t size) override {
        for (;;) {
            const ssize_t got = ::read(kInput, buffer, size);
            if (got > 0) return Transfer::moved(static_cast<std::size_t>(got));
            if (got == 0) return Transfer::ended();
            if (tryAgain(kInput, POLLIN)) continue;
            if (errno == EPIPE) return Transfer::ended();  // the writer is gone
            return Transfer::refused(posixSystemError(errno));
        }
    }

    Transfer write(Stream stream, const void* bytes, std::size_t size) override {
        const int fd = stream == Stream::kOutput ? kOutput : kError;
        for (;;) {
            const ssize_t written = ::write(fd, bytes, size);
            if (written >= 0) return Transfer::moved(static_cast<std::size_t>(written));
            if (tryAgain(fd, POLLOUT)) continue;
            return Transfer::refused(posixSystemError(errno));
        }
    }

    bool inputReadable() override {
        const int flags = ::fcntl(kInput, F_GETFL);
        return flags != -1 && (flags & O_ACCMODE) != O_WRONLY;
    }

    OutputKind openOutput() override {
        OutputKind kind;
        const int flags = ::fcntl(kOutput, F_GETFL);
        struct stat info {};
        // The kind of file must be known as well: a descriptor whose fstat
        // fails counts as one that cannot be opened.
        if (flags == -1 || (flags & O_ACCMODE) == O_RDONLY || ::fstat(kOutput, &info) != 0) {
            return kind;
        }
        kind.open = true;
        kind.console = ::isatty(kOutput) == 1;
        if (S_ISFIFO(info.st_mode)) kind.pipeBuffer = pipeBuffer();
        return kind;
    }

    std::string programName() override {
        // /proc/self/exe names the file that is really running, whatever the
        // caller put in argv[0].
        char path[4096];
        const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
        if (length <= 0) return "hladiny";
        std::string name(path, static_cast<std::size_t>(length));
        static constexpr std::string_view kDeleted = " (deleted)";
        if (name.size() > kDeleted.size() && name.ends_with(kDeleted)) {
            name.resize(name.size() - kDeleted.size());
        }
        const std::size_t slash = name.rfind('/');
        return slash == std::string::npos ? name : name.substr(slash + 1);
    }

    std::int64_t milliseconds() override {
        // The coarse clock is read without a system call and is exact to a
        // few milliseconds, which is all the console's frame needs.
        timespec now{};
#ifdef CLOCK_MONOTONIC_COARSE
        ::clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
#else
        ::clock_gettime(CLOCK_MONOTONIC, &now);
#endif
        return std::int64_t{now.tv_sec} * 1000 + now.tv_nsec / 1000000;
    }

    [[noreturn]] void terminate(int status) override { std::_Exit(status); }

private:
    // The buffer of the pipe on standard output, enlarged where the system
    // allows; where it refuses, the pipe keeps the size it has.
    static std::size_t pipeBuffer() {
#if defined(F_SETPIPE_SZ) && defined(F_GETPIPE_SZ)
        (void)::fcntl(kOutput, F_SETPIPE_SZ, kWantedPipeBuffer);
        const int size = ::fcntl(kOutput, F_GETPIPE_SZ);
        if (size > 0) return static_cast<std::size_t>(size);
#endif
        return 65536;  // the usual size where it cannot be asked
    }
};

}  // namespace

SystemCalls& realSystem() {
    static PosixSystem system;
    return system;
}

}  // namespace hladiny
