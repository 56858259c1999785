// hladiny.exe as a user's script on Windows runs it: its standard streams
// are pipes made with CreatePipe and given to CreateProcess, or a handle
// that is no handle at all, or one that is not open the way it is used.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

namespace {

const std::string kTop =
    " 1222000000  ...radek koresponduje se spolehlivou hodnotou!\r\n 1222000001\r\n\r\n"
    "KONEC ROZSAHU !\r\n\r\n    Hladina nula je v bodu: 1222000000\r\n"
    "    Celkem nalezeno hladin : 0\r\n";

// hladiny.exe, in the folder above this test's own.
std::string exePath() {
    char path[MAX_PATH + 1] = {};
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string exe(path, length);
    exe.erase(exe.find_last_of("\\/"));
    exe.append("\\..\\hladiny.exe");
    return exe;
}

enum class Output {
    kPipe,        // read to its end
    kReaderGone,  // read for a while, then closed
    kNoHandle,    // INVALID_HANDLE_VALUE
    kReadOnly,    // a file open for reading only
    kNotAHandle,  // a value that names no handle in the child
};

enum class Input {
    kPipe,       // the answers, then the pipe closed
    kWriteOnly,  // a file open for writing only
};

// An inheritable handle on a file of this test's own, open one way.
HANDLE fileOpenFor(DWORD access) {
    char folder[MAX_PATH + 1] = {};
    GetTempPathA(MAX_PATH, folder);
    std::string path = folder;
    path.append("hladiny-windows-binary-test.txt");
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    return CreateFileA(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_ALWAYS,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

struct ExeRun {
    std::string output;
    std::string error;
    DWORD status = 0;
};

void makePipe(HANDLE& read, HANDLE& write, bool childReads) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    ASSERT_TRUE(CreatePipe(&read, &write, &inherit, 0));
    // The parent's own end is not inherited.
    SetHandleInformation(childReads ? write : read, HANDLE_FLAG_INHERIT, 0);
}

std::string readToEnd(HANDLE from, std::size_t keep = std::string::npos) {
    std::string text;
    char buffer[65536];
    DWORD got = 0;
    while (text.size() < keep && ReadFile(from, buffer, sizeof buffer, &got, nullptr) && got > 0) {
        text.append(buffer, got);
    }
    return text;
}

ExeRun runExe(const std::string& input, Output output, Input inputKind = Input::kPipe) {
    HANDLE inRead, inWrite, outRead = nullptr, outWrite = INVALID_HANDLE_VALUE, errRead, errWrite;
    makePipe(inRead, inWrite, true);
    if (inputKind == Input::kWriteOnly) {
        CloseHandle(inRead);
        inRead = fileOpenFor(GENERIC_WRITE);
    }
    if (output == Output::kPipe || output == Output::kReaderGone) makePipe(outRead, outWrite, false);
    if (output == Output::kReadOnly) outWrite = fileOpenFor(GENERIC_READ);
    if (output == Output::kNotAHandle) outWrite = reinterpret_cast<HANDLE>(std::uintptr_t{0x4444});
    makePipe(errRead, errWrite, false);

    STARTUPINFOA start{};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdInput = inRead;
    start.hStdOutput = outWrite;
    start.hStdError = errWrite;
    PROCESS_INFORMATION process{};
    std::string command = "\"";
    command.append(exePath()).append("\"");
    ExeRun run;
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                        &start, &process)) {
        ADD_FAILURE() << "CreateProcess failed: " << GetLastError();
        return run;
    }
    CloseHandle(inRead);
    if (outWrite != INVALID_HANDLE_VALUE && output != Output::kNotAHandle) CloseHandle(outWrite);
    CloseHandle(errWrite);

    DWORD written = 0;
    if (!input.empty()) WriteFile(inWrite, input.data(), static_cast<DWORD>(input.size()), &written, nullptr);
    CloseHandle(inWrite);  // the end of the input, as a broken pipe
    if (output == Output::kPipe) run.output = readToEnd(outRead);
    if (output == Output::kReaderGone) run.output = readToEnd(outRead, 1 << 20);
    if (outRead != nullptr) CloseHandle(outRead);
    run.error = readToEnd(errRead);
    CloseHandle(errRead);
    WaitForSingleObject(process.hProcess, INFINITE);
    GetExitCodeProcess(process.hProcess, &run.status);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    return run;
}

// (Appended piece by piece: GCC 12 warns wrongly of overlapping copies in
// a chain of string additions.)
std::string report(const char* site, const char* message) {
    std::string text = "Exception EInOutError in module hladiny.exe at ";
    text.append(site).append(".\r\n").append(message).append(".\r\n\r\n");
    return text;
}

TEST(WindowsExe, RunsToTheNormalEnd) {
    const struct {
        const char* input;
        const char* why;
    } cases[] = {
        {"1\r\n1222000000\r\n\r\n", "answers through a pipe, then the final Enter"},
        {"2\r\n0\r\n1222000000", "the input ends as a broken pipe inside the start value's line"},
    };
    for (const auto& c : cases) {
        const ExeRun run = runExe(c.input, Output::kPipe);
        EXPECT_EQ(run.status, 0u) << c.why;
        EXPECT_EQ(run.error, "") << c.why;
        ASSERT_GE(run.output.size(), kTop.size()) << c.why;
        EXPECT_EQ(run.output.substr(run.output.size() - kTop.size()), kTop) << c.why;
    }
}

// The failure reports as they read on Windows: this platform's table (the
// Linux one is in binary_test.cpp). A write to a pipe whose reader has gone
// fails with ERROR_NO_DATA (232) on Windows and ERROR_BROKEN_PIPE (109)
// under Wine; either is the system's own code.
struct FailureRun {
    const char* name;
    const char* input;
    Output output;
    const char* site;
    const char* message;
    const char* otherMessage;  // what another Windows may say, or nullptr
    Input inputKind = Input::kPipe;
};

void PrintTo(const FailureRun& run, std::ostream* out) { *out << run.name; }

class WindowsExeFailure : public ::testing::TestWithParam<FailureRun> {};

TEST_P(WindowsExeFailure, EndsWithTheReportNamingTheExeAndStatusOne) {
    const FailureRun& c = GetParam();
    const ExeRun run = runExe(c.input, c.output, c.inputKind);
    EXPECT_EQ(run.status, 1u);
    if (c.otherMessage != nullptr && run.error == report(c.site, c.otherMessage)) return;
    EXPECT_EQ(run.error, report(c.site, c.message));
}

INSTANTIATE_TEST_SUITE_P(
    Streams, WindowsExeFailure,
    ::testing::Values(
        FailureRun{"MalformedAnswer", "1\r\nabc\r\n", Output::kPipe, "00401B28",
                   "Invalid numeric input", nullptr},
        FailureRun{"NoOutputHandle", "1\r\n1\r\n", Output::kNoHandle, "00402C04", "I/O error 105",
                   nullptr},
        // A handle that is there but no stream the way it is used is one
        // that cannot be opened, as on Linux: 105 for the output, 104 for
        // the input (Wine gives such a handle for a stream the shell closed).
        FailureRun{"OutputOpenForReading", "1\r\n1\r\n", Output::kReadOnly, "00402C04", "I/O error 105",
                   nullptr},
        FailureRun{"OutputNoHandleAtAll", "1\r\n1\r\n", Output::kNotAHandle, "00402C04", "I/O error 105",
                   nullptr},
        FailureRun{"InputOpenForWriting", "", Output::kPipe, "00401A10", "I/O error 104", nullptr,
                   Input::kWriteOnly},
        FailureRun{"ReaderGoneAway", "0\r\n1\r\n", Output::kReaderGone, "00402C6E",
                   "I/O error 232", "I/O error 109"}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
