// The real SystemCalls on Windows: the standard handles of this process.
//
// ReadFile and WriteFile on the handles of GetStdHandle, their errors read
// from GetLastError right after the call and turned into the seam's explicit
// outcomes: a read of no bytes and a broken pipe are the end of the input.
// A console is what GetConsoleMode accepts (the NUL device is a character
// device too, but no console). The program's name is converted to the
// console's OEM code page for the failure report.
#include "console/system_calls_windows.h"

#include <windows.h>

#include <algorithm>
#include <string>

namespace hladiny {

SystemError windowsSystemError(std::uint32_t code) {
    const bool inTable = code >= 2 && code <= 5;
    return {inTable ? static_cast<int>(code) : 0, static_cast<int>(code)};
}

namespace {

// ReadFile and WriteFile take a 32-bit count; a gigabyte at a time keeps it
// well within that, and no buffer of the program is larger.
constexpr std::size_t kMostBytesACall = std::size_t{1} << 30;

bool validHandle(HANDLE handle) { return handle != nullptr && handle != INVALID_HANDLE_VALUE; }

class WindowsSystem final : public SystemCalls {
public:
    Transfer readInput(void* buffer, std::size_t size) override {
        const HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
        DWORD got = 0;
        const DWORD wanted = static_cast<DWORD>(std::min(size, kMostBytesACall));
        if (!::ReadFile(input, buffer, wanted, &got, nullptr)) {
            const DWORD error = ::GetLastError();
            if (error == ERROR_BROKEN_PIPE) return Transfer::ended();  // the writer is gone
            return Transfer::refused(windowsSystemError(error));
        }
        if (got == 0) return Transfer::ended();
        return Transfer::moved(got);
    }

    Transfer write(Stream stream, const void* bytes, std::size_t size) override {
        const HANDLE output =
            ::GetStdHandle(stream == Stream::kOutput ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
        DWORD written = 0;
        const DWORD wanted = static_cast<DWORD>(std::min(size, kMostBytesACall));
        if (!::WriteFile(output, bytes, wanted, &written, nullptr)) {
            return Transfer::refused(windowsSystemError(::GetLastError()));
        }
        return Transfer::moved(written);
    }

    bool inputReadable() override { return validHandle(::GetStdHandle(STD_INPUT_HANDLE)); }

    OutputKind openOutput() override {
        OutputKind kind;
        const HANDLE output = ::GetStdHandle(STD_OUTPUT_HANDLE);
        if (!validHandle(output)) return kind;
        // The kind of file must be known: an unknown type with an error is
        // a handle that cannot be opened.
        ::SetLastError(NO_ERROR);
        if (::GetFileType(output) == FILE_TYPE_UNKNOWN && ::GetLastError() != NO_ERROR) return kind;
        kind.open = true;
        DWORD mode = 0;
        kind.console = ::GetConsoleMode(output, &mode) != 0;
        return kind;
    }

    std::string programName() override {
        char path[MAX_PATH + 1] = {};
        const DWORD length = ::GetModuleFileNameA(nullptr, path, MAX_PATH);
        if (length == 0 || length >= MAX_PATH) return "hladiny.exe";
        std::string name(path, length);
        const std::size_t separator = name.find_last_of("\\/");
        if (separator != std::string::npos) name.erase(0, separator + 1);
        // The console shows the OEM code page; only this name can hold
        // letters outside ASCII.
        std::string oem(name.size(), '\0');
        if (!::CharToOemBuffA(name.data(), oem.data(), static_cast<DWORD>(name.size()))) return name;
        return oem;
    }

    std::int64_t milliseconds() override {
        LARGE_INTEGER now;
        ::QueryPerformanceCounter(&now);
        return now.QuadPart * 1000 / frequency_;
    }

    [[noreturn]] void terminate(int status) override {
        ::ExitProcess(static_cast<UINT>(status));
    }

    WindowsSystem() {
        LARGE_INTEGER frequency;
        ::QueryPerformanceFrequency(&frequency);
        frequency_ = frequency.QuadPart;
    }

private:
    LONGLONG frequency_ = 1000;
};

}  // namespace

SystemCalls& realSystem() {
    static WindowsSystem system;
    return system;
}

}  // namespace hladiny
