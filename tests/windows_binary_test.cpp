// hladiny.exe as a user's script on Windows runs it: its standard streams
// are pipes made with CreatePipe and given to CreateProcess, or a handle
// that is no handle at all, or one that is not open the way it is used.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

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

// --- What the .exe says of itself -------------------------------------------

// A version resource's text value, read as Explorer reads it, or "" where it
// is missing.
std::wstring versionText(const std::vector<char>& info, const wchar_t* block, const wchar_t* name) {
    std::wstring path = L"\\StringFileInfo\\";
    path.append(block).append(L"\\").append(name);
    void* value = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(info.data(), path.c_str(), &value, &length) || length == 0) return L"";
    return std::wstring(static_cast<const wchar_t*>(value), length - 1);  // without its NUL
}

std::wstring wide(const std::string& text) {
    std::wstring result(text.size() + 1, L'\0');
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, result.data(),
                                           static_cast<int>(result.size()));
    result.resize(length > 0 ? static_cast<std::size_t>(length - 1) : 0);
    return result;
}

// The version resource that Explorer's Properties show (file and product
// version from the project's, names, description and the licence's
// copyright line, in English and in Czech), and the manifest that Windows
// reads when it starts the program.
TEST(WindowsExe, SaysWhatItIsInAVersionResourceAndAManifest) {
    const std::wstring exe = wide(exePath());
    DWORD unused = 0;
    const DWORD size = GetFileVersionInfoSizeW(exe.c_str(), &unused);
    ASSERT_GT(size, 0u) << "no version resource";
    std::vector<char> info(size);
    ASSERT_TRUE(GetFileVersionInfoW(exe.c_str(), 0, size, info.data()));

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    EXPECT_EQ(fixed->dwFileVersionMS, DWORD{(HLADINY_VERSION_MAJOR << 16) | HLADINY_VERSION_MINOR});
    EXPECT_EQ(fixed->dwFileVersionLS, DWORD{HLADINY_VERSION_PATCH << 16});
    EXPECT_EQ(fixed->dwProductVersionMS, fixed->dwFileVersionMS);
    EXPECT_EQ(fixed->dwProductVersionLS, fixed->dwFileVersionLS);
    EXPECT_EQ(fixed->dwFileType, DWORD{VFT_APP});

    WORD* translations = nullptr;
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation",
                               reinterpret_cast<void**>(&translations), &length));
    ASSERT_EQ(length, 8u);
    EXPECT_EQ(std::vector<WORD>(translations, translations + 4), (std::vector<WORD>{0x0409, 1200, 0x0405, 1200}));

    const std::wstring version = wide(HLADINY_VERSION);
    const struct {
        const wchar_t* block;
        const char* description;  // UTF-8
        const char* copyright;    // UTF-8
        const char* licence;
    } languages[] = {
        {L"040904B0", "hladiny: search for weird numbers, reported as levels", HLADINY_COPYRIGHT, ", MIT License"},
        {L"040504B0", "hladiny: hledání podivných čísel, hlášených jako hladiny", HLADINY_COPYRIGHT_CS,
         ", licence MIT"},
    };
    for (const auto& language : languages) {
        SCOPED_TRACE(std::string(language.licence));
        EXPECT_EQ(versionText(info, language.block, L"FileVersion"), version);
        EXPECT_EQ(versionText(info, language.block, L"ProductVersion"), version);
        EXPECT_EQ(versionText(info, language.block, L"ProductName"), L"hladiny");
        EXPECT_EQ(versionText(info, language.block, L"OriginalFilename"), L"hladiny.exe");
        EXPECT_EQ(versionText(info, language.block, L"FileDescription"), wide(language.description));
        EXPECT_EQ(versionText(info, language.block, L"LegalCopyright"),
                  wide(language.copyright) + wide(language.licence));
        EXPECT_NE(versionText(info, language.block, L"CompanyName"), L"");
    }

    // The manifest, as the loader finds it: resource 1 of type RT_MANIFEST.
    const HMODULE image = LoadLibraryExW(exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(image, nullptr);
    const HRSRC found = FindResourceW(image, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
    ASSERT_NE(found, nullptr) << "no manifest";
    const char* text = static_cast<const char*>(LockResource(LoadResource(image, found)));
    const std::string manifest(text, SizeofResource(image, found));
    FreeLibrary(image);
    for (const char* needed : {
             "<requestedExecutionLevel level=\"asInvoker\" uiAccess=\"false\"/>",
             "<supportedOS Id=\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\"/>",  // Windows 10 and 11
             "<supportedOS Id=\"{35138b9a-5d96-4fbd-8e2d-a2440225f93a}\"/>",  // Windows 7
         }) {
        EXPECT_NE(manifest.find(needed), std::string::npos) << needed;
    }
    EXPECT_NE(manifest.find("name=\"hladiny\" version=\"" HLADINY_VERSION ".0\""), std::string::npos);
}

}  // namespace
