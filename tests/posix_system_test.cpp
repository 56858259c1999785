// The POSIX seam: its reading of the system's error numbers, and each branch
// of its calls (retried, waited for, ended, refused) driven by a table of
// call sequences in place of the system's own calls.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "console/console_io.h"
#include "console/failure.h"
#include "console/system_calls_posix.h"
#include "fake_system.h"

namespace hladiny {
namespace {

TEST(PosixErrors, TheTableNamesOnlyItsOwnErrors) {
    struct Case {
        int error;
        const char* message;
    };
    const Case cases[] = {
        {ENOENT, "File not found"},        {ENAMETOOLONG, "Invalid filename"},
        {EMFILE, "Too many open files"},   {ENFILE, "Too many open files"},
        {EACCES, "File access denied"},    {EPERM, "File access denied"},
        {EIO, "I/O error 5"},              // EIO is 5 here, not the table's 5
        {ENETDOWN, "I/O error 100"},       // 100 here, not the table's 100
        {ENOSPC, "I/O error 28"},          {EFBIG, "I/O error 27"},
        {EISDIR, "I/O error 21"},          {EPIPE, "I/O error 32"},
    };
    for (const Case& c : cases) {
        const Failure failure = Failure::system(posixSystemError(c.error), FailureSite::kWriteOutput);
        EXPECT_EQ(failureMessage(failure).view(), c.message) << c.error;
    }
}

// --- The calls, scripted -----------------------------------------------------

// One call's outcome: bytes moved (read or taken), or -1 with errno.
struct Step {
    ssize_t result;
    int error = 0;
};

// The script of the calls in place of the system's; a test fills it.
struct Script {
    std::deque<Step> reads;
    std::deque<Step> writes;
    std::deque<Step> polls;
    int readCalls = 0;
    int writeCalls = 0;
    int pollCalls = 0;
    std::string written;  // what the writes took, stream 1 only
    int outputFlags = O_WRONLY;
    int inputFlags = O_RDONLY;
};
Script script;

ssize_t next(std::deque<Step>& steps, int& calls) {
    ++calls;
    if (steps.empty()) {
        ADD_FAILURE() << "a call the script has no step for";
        errno = EIO;
        return -1;
    }
    const Step step = steps.front();
    steps.pop_front();
    if (step.result < 0) errno = step.error;
    return step.result;
}

const PosixCalls kScripted{
    [](int, void* buffer, std::size_t size) {
        const ssize_t got = next(script.reads, script.readCalls);
        if (got > 0) std::memset(buffer, 'x', std::min(size, static_cast<std::size_t>(got)));
        return got;
    },
    [](int fd, const void* bytes, std::size_t size) {
        const ssize_t taken = next(script.writes, script.writeCalls);
        if (taken > 0 && fd == 1) {
            script.written.append(static_cast<const char*>(bytes), std::min(size, static_cast<std::size_t>(taken)));
        }
        return taken;
    },
    [](pollfd*, nfds_t, int) { return static_cast<int>(next(script.polls, script.pollCalls)); },
    [](int fd, int command, int) {
        if (command == F_GETFL) return fd == 0 ? script.inputFlags : script.outputFlags;
        errno = EINVAL;
        return -1;
    },
    [](int, struct stat* info) {
        info->st_mode = S_IFREG;
        return 0;
    },
    [](int) { return 0; },
    [](const char*, char* buffer, std::size_t) {
        std::memcpy(buffer, "/usr/bin/hladiny", 16);
        return ssize_t{16};
    },
};

void startScript() { script = Script{}; }

struct TransferCase {
    const char* what;
    std::vector<Step> calls;  // reads or writes
    std::vector<Step> polls;
    Transfer::Outcome outcome;
    std::size_t bytes;
    SystemError error;
};

void expectTransfer(const TransferCase& c, const Transfer& got) {
    EXPECT_EQ(static_cast<int>(got.outcome), static_cast<int>(c.outcome)) << c.what;
    EXPECT_EQ(got.bytes, c.bytes) << c.what;
    EXPECT_EQ(got.error.number, c.error.number) << c.what;
    EXPECT_EQ(got.error.tableCode, c.error.tableCode) << c.what;
    EXPECT_TRUE(script.reads.empty() && script.writes.empty() && script.polls.empty())
        << c.what << ": the seam made fewer calls than scripted";
}

TEST(PosixSeam, EachBranchOfARead) {
    using O = Transfer::Outcome;
    const TransferCase cases[] = {
        {"interrupted, then data", {{-1, EINTR}, {5}}, {}, O::kMoved, 5, {}},
        {"not ready (a non-blocking descriptor), waited for, then data", {{-1, EAGAIN}, {3}}, {{1}}, O::kMoved, 3, {}},
        {"the wait interrupted, then data", {{-1, EAGAIN}, {4}}, {{-1, EINTR}}, O::kMoved, 4, {}},
        {"the wait refused: the read's own error", {{-1, EAGAIN}}, {{-1, EBADF}}, O::kRefused, 0, {0, EAGAIN}},
        {"no bytes: the input has ended", {{0}}, {}, O::kEnded, 0, {}},
        {"the writer gone (EPIPE): the end of the input", {{-1, EPIPE}}, {}, O::kEnded, 0, {}},
        {"refused, its own number", {{-1, EIO}}, {}, O::kRefused, 0, {0, EIO}},
        {"refused, a number the table names", {{-1, EACCES}}, {}, O::kRefused, 0, {5, EACCES}},
    };
    for (const TransferCase& c : cases) {
        startScript();
        script.reads.assign(c.calls.begin(), c.calls.end());
        script.polls.assign(c.polls.begin(), c.polls.end());
        PosixSystem system(kScripted);
        char buffer[16];
        expectTransfer(c, system.readInput(buffer, sizeof buffer));
    }
}

TEST(PosixSeam, EachBranchOfAWrite) {
    using O = Transfer::Outcome;
    const TransferCase cases[] = {
        {"interrupted, then a short write", {{-1, EINTR}, {3}}, {}, O::kMoved, 3, {}},
        {"not ready, waited for, then all", {{-1, EWOULDBLOCK}, {10}}, {{1}}, O::kMoved, 10, {}},
        {"the reader gone", {{-1, EPIPE}}, {}, O::kRefused, 0, {0, EPIPE}},
        {"a full disk", {{-1, ENOSPC}}, {}, O::kRefused, 0, {0, ENOSPC}},
    };
    for (const TransferCase& c : cases) {
        startScript();
        script.writes.assign(c.calls.begin(), c.calls.end());
        script.polls.assign(c.polls.begin(), c.polls.end());
        PosixSystem system(kScripted);
        expectTransfer(c, system.write(Stream::kOutput, "0123456789", 10));
    }
}

TEST(PosixSeam, StreamsThatCannotBeOpened) {
    startScript();
    PosixSystem system(kScripted);
    EXPECT_TRUE(system.inputReadable());
    script.inputFlags = O_WRONLY;
    EXPECT_FALSE(system.inputReadable());
    script.inputFlags = -1;
    EXPECT_FALSE(system.inputReadable());
    EXPECT_TRUE(system.openOutput().open);
    script.outputFlags = O_RDONLY;
    EXPECT_FALSE(system.openOutput().open);
    char name[8];
    EXPECT_EQ(std::string(name, system.programName(name, sizeof name)), "hladiny");
}

// The console over the scripted seam: a short write goes on with the rest;
// a write refused after part of the line went ends the run with the report,
// and the part that went stays written.
TEST(PosixSeam, ShortWritesAndAFailureAfterAPartialWrite) {
    struct Case {
        const char* what;
        std::vector<Step> writes;
        const char* written;
        const char* report;
    };
    const Case cases[] = {
        {"a short write, then the rest", {{3}, {-1, EINTR}, {5}}, "123456\r\n", ""},
        {"part of the line, then refused", {{4}, {-1, EIO}}, "1234",
         "Exception EInOutError in module hladiny at 00402C6E.\r\nI/O error 5.\r\n\r\n"},
    };
    for (const Case& c : cases) {
        startScript();
        script.writes.assign(c.writes.begin(), c.writes.end());
        // The report goes to descriptor 2: two writes taken whole.
        if (*c.report != '\0') {
            script.writes.push_back({static_cast<ssize_t>(std::strlen(c.report) - 2)});
            script.writes.push_back({2});
        }
        PosixSystem system(kScripted);
        const std::string error = testing::writeOneLine(system);
        EXPECT_EQ(script.written, c.written) << c.what;
        EXPECT_EQ(error, c.report) << c.what;
    }
}

}  // namespace
}  // namespace hladiny
