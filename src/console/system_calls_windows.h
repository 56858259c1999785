// The seam on Windows: the system's calls behind a table that tests
// replace, and what the seam makes of their outcomes.
#pragma once

#include <windows.h>

#include <cstdint>

#include "console/system_calls.h"

namespace hladiny {

// A refused read or write with Windows error `code`: on Windows the codes 2
// to 5 (file not found, path not found, too many open files, access
// denied) are the message table's own; every other keeps its number.
SystemError windowsSystemError(std::uint32_t code);

// The calls the seam makes, each as the system's own; a test puts in a table
// of its own to drive each branch.
struct WindowsCalls {
    HANDLE(WINAPI* getStdHandle)(DWORD which);
    BOOL(WINAPI* readFile)(HANDLE file, LPVOID buffer, DWORD size, LPDWORD got, LPOVERLAPPED overlapped);
    BOOL(WINAPI* writeFile)(HANDLE file, LPCVOID bytes, DWORD size, LPDWORD written, LPOVERLAPPED overlapped);
    DWORD(WINAPI* getFileType)(HANDLE file);
    BOOL(WINAPI* getConsoleMode)(HANDLE console, LPDWORD mode);
    DWORD(WINAPI* getLastError)();
    void(WINAPI* setLastError)(DWORD code);
};

// The system's own calls.
const WindowsCalls& systemWindowsCalls();

// The seam over the standard handles and these calls. A read of no bytes
// and a broken pipe are the end of the input. A handle that is missing,
// invalid or not open for the transfer (ReadFile or WriteFile failing with
// ERROR_INVALID_HANDLE, ERROR_INVALID_FUNCTION or, before any byte has
// moved, ERROR_ACCESS_DENIED; Wine gives a stream closed by the shell such a
// handle) is a stream that cannot be opened, as on every system.
class WindowsSystem final : public SystemCalls {
public:
    explicit WindowsSystem(const WindowsCalls& calls = systemWindowsCalls());

    Transfer readInput(void* buffer, std::size_t size) override;
    Transfer write(Stream stream, const void* bytes, std::size_t size) override;
    bool inputReadable() override;
    OutputKind openOutput() override;
    std::size_t programName(char* name, std::size_t capacity) override;
    std::int64_t milliseconds() override;
    [[noreturn]] void terminate(int status) override;

private:
    const WindowsCalls& calls_;
    LONGLONG frequency_ = 1000;
    bool inputMoved_ = false;      // a read has given bytes
    bool streamMoved_[2] = {};     // a write to output, to error, has taken bytes
};

}  // namespace hladiny
