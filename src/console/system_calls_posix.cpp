// The real SystemCalls on POSIX systems: descriptors 0, 1 and 2 of this
// process, through the table of calls.
//
// errno is read right after the call that set it and turned into the seam's
// explicit outcomes.
#include "console/system_calls_posix.h"

#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string_view>
#include <thread>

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

const PosixCalls& systemPosixCalls() {
    static const PosixCalls calls{
        [](int fd, void* buffer, std::size_t size) { return ::read(fd, buffer, size); },
        [](int fd, const void* bytes, std::size_t size) { return ::write(fd, bytes, size); },
        [](pollfd* fds, nfds_t count, int timeout) { return ::poll(fds, count, timeout); },
        [](int fd, int command, int argument) { return ::fcntl(fd, command, argument); },
        [](int fd, struct stat* info) { return ::fstat(fd, info); },
        [](int fd) { return ::isatty(fd); },
        [](const char* path, char* buffer, std::size_t size) { return ::readlink(path, buffer, size); },
    };
    return calls;
}

// After a failed call: whether to try it again (interrupted, or a
// non-blocking descriptor that is now ready). errno is kept for the caller
// when the answer is no.
bool PosixSystem::tryAgain(int fd, short events) {
    const int error = errno;
    if (error == EINTR) return true;
    if (error != EAGAIN && error != EWOULDBLOCK) return false;
    struct pollfd request {fd, events, 0};
    if (calls_.poll(&request, 1, -1) < 0 && errno != EINTR) {
        errno = error;
        return false;
    }
    return true;
}

Transfer PosixSystem::readInput(void* buffer, std::size_t size) {
    for (;;) {
        const ssize_t got = calls_.read(kInput, buffer, size);
        if (got > 0) return Transfer::moved(static_cast<std::size_t>(got));
        if (got == 0) return Transfer::ended();
        if (tryAgain(kInput, POLLIN)) continue;
        if (errno == EPIPE) return Transfer::ended();  // the writer is gone
        return Transfer::refused(posixSystemError(errno));
    }
}

Transfer PosixSystem::write(Stream stream, const void* bytes, std::size_t size) {
    const int fd = stream == Stream::kOutput ? kOutput : kError;
    for (;;) {
        const ssize_t written = calls_.write(fd, bytes, size);
        if (written >= 0) return Transfer::moved(static_cast<std::size_t>(written));
        if (tryAgain(fd, POLLOUT)) continue;
        return Transfer::refused(posixSystemError(errno));
    }
}

bool PosixSystem::inputReadable() {
    const int flags = calls_.fcntl(kInput, F_GETFL, 0);
    return flags != -1 && (flags & O_ACCMODE) != O_WRONLY;
}

OutputKind PosixSystem::openOutput() {
    OutputKind kind;
    const int flags = calls_.fcntl(kOutput, F_GETFL, 0);
    struct stat info {};
    // The kind of file must be known as well: a descriptor whose fstat
    // fails counts as one that cannot be opened.
    if (flags == -1 || (flags & O_ACCMODE) == O_RDONLY || calls_.fstat(kOutput, &info) != 0) {
        return kind;
    }
    kind.open = true;
    kind.console = calls_.isatty(kOutput) == 1;
    if (S_ISFIFO(info.st_mode)) kind.pipeBuffer = pipeBuffer();
    return kind;
}

// The buffer of the pipe on standard output, enlarged where the system
// allows; where it refuses, the pipe keeps the size it has.
std::size_t PosixSystem::pipeBuffer() {
#if defined(F_SETPIPE_SZ) && defined(F_GETPIPE_SZ)
    (void)calls_.fcntl(kOutput, F_SETPIPE_SZ, kWantedPipeBuffer);
    const int size = calls_.fcntl(kOutput, F_GETPIPE_SZ, 0);
    if (size > 0) return static_cast<std::size_t>(size);
#endif
    return 65536;  // the usual size where it cannot be asked
}

std::size_t PosixSystem::programName(char* name, std::size_t capacity) {
    // /proc/self/exe names the file that is really running, whatever the
    // caller put in argv[0].
    char path[kProgramNameCapacity];
    const ssize_t length = calls_.readlink("/proc/self/exe", path, sizeof path);
    std::string_view found = "hladiny";
    if (length > 0 && static_cast<std::size_t>(length) < sizeof path) {
        found = {path, static_cast<std::size_t>(length)};
        static constexpr std::string_view kDeleted = " (deleted)";
        if (found.size() > kDeleted.size() && found.ends_with(kDeleted)) found.remove_suffix(kDeleted.size());
        const std::size_t slash = found.rfind('/');
        if (slash != std::string_view::npos) found.remove_prefix(slash + 1);
    }
    const std::size_t copied = found.size() < capacity ? found.size() : capacity;
    std::memcpy(name, found.data(), copied);
    return copied;
}

std::int64_t PosixSystem::milliseconds() {
    // The coarse clock is read without a system call and is exact to a few
    // milliseconds, which is all the console's frame needs.
    timespec now{};
#ifdef CLOCK_MONOTONIC_COARSE
    ::clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
#else
    ::clock_gettime(CLOCK_MONOTONIC, &now);
#endif
    return std::int64_t{now.tv_sec} * 1000 + now.tv_nsec / 1000000;
}

void PosixSystem::terminate(int status) { std::_Exit(status); }

unsigned usableProcessors() {
#if defined(__linux__)
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) {
        return static_cast<unsigned>(CPU_COUNT(&set));
    }
#endif
    return std::max(std::thread::hardware_concurrency(), 1u);
}

namespace {

void* runThread(void* thread) {
    static_cast<SystemThread*>(thread)->runBody();
    return nullptr;
}

}  // namespace

bool SystemThread::start(void (*body)(void*), void* argument, std::size_t stackBytes) noexcept {
    static_assert(sizeof(pthread_t) <= sizeof handle_ && alignof(pthread_t) <= alignof(std::max_align_t));
    if (running_) return false;
    body_ = body;
    argument_ = argument;
    pthread_attr_t attributes;
    if (::pthread_attr_init(&attributes) != 0) return false;
    bool started = ::pthread_attr_setstacksize(&attributes, std::max(stackBytes, static_cast<std::size_t>(PTHREAD_STACK_MIN))) == 0;
    pthread_t thread{};
    started = started && ::pthread_create(&thread, &attributes, runThread, this) == 0;
    ::pthread_attr_destroy(&attributes);
    if (!started) return false;
    std::memcpy(handle_, &thread, sizeof thread);
    running_ = true;
    return true;
}

void SystemThread::join() noexcept {
    if (!running_) return;
    pthread_t thread{};
    std::memcpy(&thread, handle_, sizeof thread);
    ::pthread_join(thread, nullptr);
    running_ = false;
}

SystemCalls& realSystem() {
    static PosixSystem system = [] {
        // A write into a closed pipe (EPIPE) or past the file-size limit
        // (EFBIG) is a refused write that the failure report names; the
        // signals that would otherwise end the process first are ignored.
        std::signal(SIGPIPE, SIG_IGN);
        std::signal(SIGXFSZ, SIG_IGN);
        return PosixSystem();
    }();
    return system;
}

}  // namespace hladiny
