// The Windows seam: its reading of the system's error codes, and each branch
// of its calls (ended, refused, no stream) driven by a table of call
// sequences in place of the system's own calls.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "console/console_io.h"
#include "console/failure.h"
#include "console/system_calls_windows.h"
#include "fake_system.h"

namespace hladiny {
namespace {

TEST(WindowsErrors, TheTableNamesOnlyItsOwnErrors) {
    struct Case {
        std::uint32_t error;
        const char* message;
    };
    const Case cases[] = {
        {2, "File not found"},       // ERROR_FILE_NOT_FOUND
        {3, "Invalid filename"},     // ERROR_PATH_NOT_FOUND
        {4, "Too many open files"},  // ERROR_TOO_MANY_OPEN_FILES, not EINTR
        {5, "File access denied"},   // ERROR_ACCESS_DENIED
        {32, "I/O error 32"},        // ERROR_SHARING_VIOLATION, not EPIPE
        {100, "I/O error 100"},      // not the table's 100
        {106, "I/O error 106"},      // not the table's 106
        {109, "I/O error 109"},      // ERROR_BROKEN_PIPE, on a write
        {112, "I/O error 112"},      // ERROR_DISK_FULL
        {232, "I/O error 232"},      // ERROR_NO_DATA
    };
    for (const Case& c : cases) {
        const Failure failure = Failure::system(windowsSystemError(c.error), FailureSite::kWriteOutput);
        EXPECT_EQ(failureMessage(failure).view(), c.message) << c.error;
    }
}

// --- The calls, scripted -----------------------------------------------------

// One call's outcome: bytes moved, or a failure with its error code.
struct Step {
    DWORD bytes;
    DWORD error = 0;  // 0: the call succeeds
};

struct Script {
    std::deque<Step> reads;
    std::deque<Step> writes;
    DWORD lastError = 0;
    std::string written;  // what the writes to standard output took
    std::string reported;  // what the writes to standard error took
    HANDLE output = reinterpret_cast<HANDLE>(2);
};
Script script;

BOOL next(std::deque<Step>& steps, LPDWORD moved) {
    if (steps.empty()) {
        ADD_FAILURE() << "a call the script has no step for";
        script.lastError = ERROR_GEN_FAILURE;
        return FALSE;
    }
    const Step step = steps.front();
    steps.pop_front();
    *moved = step.error == 0 ? step.bytes : 0;
    script.lastError = step.error;
    return step.error == 0;
}

const WindowsCalls kScripted{
    [](DWORD which) -> HANDLE {
        if (which == STD_INPUT_HANDLE) return reinterpret_cast<HANDLE>(1);
        if (which == STD_OUTPUT_HANDLE) return script.output;
        return reinterpret_cast<HANDLE>(3);
    },
    [](HANDLE, LPVOID buffer, DWORD size, LPDWORD got, LPOVERLAPPED) -> BOOL {
        const BOOL ok = next(script.reads, got);
        if (ok) std::memset(buffer, 'x', std::min(size, *got));
        return ok;
    },
    [](HANDLE file, LPCVOID bytes, DWORD size, LPDWORD written, LPOVERLAPPED) -> BOOL {
        if (file == reinterpret_cast<HANDLE>(3)) {  // the report: taken whole
            script.reported.append(static_cast<const char*>(bytes), size);
            *written = size;
            return TRUE;
        }
        const BOOL ok = next(script.writes, written);
        if (ok) script.written.append(static_cast<const char*>(bytes), std::min(size, *written));
        return ok;
    },
    [](HANDLE) -> DWORD { return FILE_TYPE_PIPE; },
    [](HANDLE, LPDWORD) -> BOOL { return FALSE; },
    []() -> DWORD { return script.lastError; },
    [](DWORD code) { script.lastError = code; },
};

struct TransferCase {
    const char* what;
    std::vector<Step> calls;
    std::vector<Transfer::Outcome> outcomes;  // one per call
    SystemError lastError;                    // of the last call, where refused
};

void expectTransfers(const TransferCase& c, bool reads) {
    script = Script{};
    (reads ? script.reads : script.writes).assign(c.calls.begin(), c.calls.end());
    WindowsSystem system(kScripted);
    for (std::size_t i = 0; i < c.outcomes.size(); ++i) {
        char buffer[16] = {};
        const Transfer got = reads ? system.readInput(buffer, sizeof buffer)
                                   : system.write(Stream::kOutput, buffer, sizeof buffer);
        EXPECT_EQ(static_cast<int>(got.outcome), static_cast<int>(c.outcomes[i])) << c.what << ", call " << i;
        if (got.outcome == Transfer::Outcome::kRefused) {
            EXPECT_EQ(got.error.number, c.lastError.number) << c.what;
            EXPECT_EQ(got.error.tableCode, c.lastError.tableCode) << c.what;
        }
    }
}

TEST(WindowsSeam, EachBranchOfARead) {
    using O = Transfer::Outcome;
    const TransferCase cases[] = {
        {"data", {{5}}, {O::kMoved}, {}},
        {"no bytes: the input has ended", {{0}}, {O::kEnded}, {}},
        {"the writer gone: the end of the input", {{0, ERROR_BROKEN_PIPE}}, {O::kEnded}, {}},
        // As Wine gives a handle that the shell closed, or one open for writing.
        {"an invalid handle: no input", {{0, ERROR_INVALID_HANDLE}}, {O::kNotOpen}, {}},
        {"a handle that cannot read: no input", {{0, ERROR_INVALID_FUNCTION}}, {O::kNotOpen}, {}},
        {"access denied before any byte: no input", {{0, ERROR_ACCESS_DENIED}}, {O::kNotOpen}, {}},
        {"access denied after bytes: refused, the table's 5", {{4}, {0, ERROR_ACCESS_DENIED}},
         {O::kMoved, O::kRefused}, {5, 5}},
        {"refused, its own code", {{0, ERROR_NO_DATA}}, {O::kRefused}, {0, 232}},
    };
    for (const TransferCase& c : cases) expectTransfers(c, true);
}

TEST(WindowsSeam, EachBranchOfAWrite) {
    using O = Transfer::Outcome;
    const TransferCase cases[] = {
        {"a short write", {{3}}, {O::kMoved}, {}},
        {"an invalid handle: no output", {{0, ERROR_INVALID_HANDLE}}, {O::kNotOpen}, {}},
        {"access denied before any byte: no output", {{0, ERROR_ACCESS_DENIED}}, {O::kNotOpen}, {}},
        {"access denied after bytes: refused", {{16}, {0, ERROR_ACCESS_DENIED}}, {O::kMoved, O::kRefused}, {5, 5}},
        {"the reader gone (Windows)", {{0, ERROR_NO_DATA}}, {O::kRefused}, {0, 232}},
        {"the reader gone (Wine)", {{0, ERROR_BROKEN_PIPE}}, {O::kRefused}, {0, 109}},
    };
    for (const TransferCase& c : cases) expectTransfers(c, false);
}

TEST(WindowsSeam, AnOutputWithoutAHandleCannotBeOpened) {
    script = Script{};
    WindowsSystem system(kScripted);
    EXPECT_TRUE(system.openOutput().open);
    script.output = INVALID_HANDLE_VALUE;
    EXPECT_FALSE(system.openOutput().open);
    script.output = nullptr;
    EXPECT_FALSE(system.openOutput().open);
}

// The console over the scripted seam: a short write goes on with the rest;
// a write refused after part of the line went ends the run with the report;
// a handle that is no output reads as an output that could not be opened.
TEST(WindowsSeam, ShortWritesAndFailuresThroughTheConsole) {
    struct Case {
        const char* what;
        std::vector<Step> writes;
        const char* written;
        const char* reportTail;  // the report after the module's name, or none
    };
    const Case cases[] = {
        {"a short write, then the rest", {{3}, {5}}, "123456\r\n", ""},
        {"part of the line, then refused", {{4}, {0, ERROR_NO_DATA}}, "1234",
         " at 00402C6E.\r\nI/O error 232.\r\n\r\n"},
        {"no output at all", {{0, ERROR_INVALID_HANDLE}}, "", " at 00402C04.\r\nI/O error 105.\r\n\r\n"},
    };
    for (const Case& c : cases) {
        script = Script{};
        script.writes.assign(c.writes.begin(), c.writes.end());
        WindowsSystem system(kScripted);
        (void)testing::writeOneLine(system);
        EXPECT_EQ(script.written, c.written) << c.what;
        // The report names this test's own program.
        std::string expected;
        if (*c.reportTail != '\0') {
            char name[kProgramNameCapacity];
            expected = "Exception EInOutError in module ";
            expected.append(name, system.programName(name, sizeof name)).append(c.reportTail);
        }
        EXPECT_EQ(script.reported, expected) << c.what;
    }
}

}  // namespace
}  // namespace hladiny
