// The real SystemCalls on Windows: the standard handles of this process,
// through the table of calls.
//
// Errors are read from GetLastError right after the call and turned into
// the seam's explicit outcomes. A console is what GetConsoleMode accepts
// (the NUL device is a character device too, but no console). The
// program's name is converted to the console's OEM code page for the
// failure report.
#include "console/system_calls_windows.h"

#include <process.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <thread>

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

// Whether a failed transfer says that the handle is no stream this way.
bool notOpen(DWORD error, bool movedBefore) {
    return error == ERROR_INVALID_HANDLE || error == ERROR_INVALID_FUNCTION ||
           (error == ERROR_ACCESS_DENIED && !movedBefore);
}

}  // namespace

const WindowsCalls& systemWindowsCalls() {
    static const WindowsCalls calls{&::GetStdHandle,   &::ReadFile,     &::WriteFile,   &::GetFileType,
                                    &::GetConsoleMode, &::GetLastError, &::SetLastError};
    return calls;
}

WindowsSystem::WindowsSystem(const WindowsCalls& calls) : calls_(calls) {
    LARGE_INTEGER frequency;
    ::QueryPerformanceFrequency(&frequency);
    frequency_ = frequency.QuadPart;
}

Transfer WindowsSystem::readInput(void* buffer, std::size_t size) {
    const HANDLE input = calls_.getStdHandle(STD_INPUT_HANDLE);
    DWORD got = 0;
    const auto wanted = static_cast<DWORD>(std::min(size, kMostBytesACall));
    if (!calls_.readFile(input, buffer, wanted, &got, nullptr)) {
        const DWORD error = calls_.getLastError();
        if (error == ERROR_BROKEN_PIPE) return Transfer::ended();  // the writer is gone
        if (notOpen(error, inputMoved_)) return Transfer::notOpen();
        return Transfer::refused(windowsSystemError(error));
    }
    if (got == 0) return Transfer::ended();
    inputMoved_ = true;
    return Transfer::moved(got);
}

Transfer WindowsSystem::write(Stream stream, const void* bytes, std::size_t size) {
    const bool toOutput = stream == Stream::kOutput;
    const HANDLE output = calls_.getStdHandle(toOutput ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
    DWORD written = 0;
    const auto wanted = static_cast<DWORD>(std::min(size, kMostBytesACall));
    bool& movedBefore = streamMoved_[toOutput ? 0 : 1];
    if (!calls_.writeFile(output, bytes, wanted, &written, nullptr)) {
        const DWORD error = calls_.getLastError();
        if (notOpen(error, movedBefore)) return Transfer::notOpen();
        return Transfer::refused(windowsSystemError(error));
    }
    if (written > 0) movedBefore = true;
    return Transfer::moved(written);
}

bool WindowsSystem::inputReadable() { return validHandle(calls_.getStdHandle(STD_INPUT_HANDLE)); }

OutputKind WindowsSystem::openOutput() {
    OutputKind kind;
    const HANDLE output = calls_.getStdHandle(STD_OUTPUT_HANDLE);
    if (!validHandle(output)) return kind;
    // The kind of file must be known: an unknown type with an error is a
    // handle that cannot be opened.
    calls_.setLastError(NO_ERROR);
    if (calls_.getFileType(output) == FILE_TYPE_UNKNOWN && calls_.getLastError() != NO_ERROR) return kind;
    kind.open = true;
    DWORD mode = 0;
    kind.console = calls_.getConsoleMode(output, &mode) != 0;
    return kind;
}

std::size_t WindowsSystem::programName(char* name, std::size_t capacity) {
    char path[MAX_PATH + 1] = {};
    const DWORD length = ::GetModuleFileNameA(nullptr, path, MAX_PATH);
    const char* found = "hladiny.exe";
    std::size_t foundLength = std::strlen(found);
    if (length != 0 && length < MAX_PATH) {
        const char* start = path;
        for (DWORD i = 0; i < length; ++i) {
            if (path[i] == '\\' || path[i] == '/') start = path + i + 1;
        }
        found = start;
        foundLength = static_cast<std::size_t>(path + length - start);
    }
    const std::size_t copied = std::min(foundLength, capacity);
    std::memcpy(name, found, copied);
    // The console shows the OEM code page; only this name can hold letters
    // outside ASCII. Converted in place: without it the name stays as it is.
    (void)::CharToOemBuffA(name, name, static_cast<DWORD>(copied));
    return copied;
}

std::int64_t WindowsSystem::milliseconds() {
    LARGE_INTEGER now;
    ::QueryPerformanceCounter(&now);
    return now.QuadPart * 1000 / frequency_;
}

void WindowsSystem::terminate(int status) { ::ExitProcess(static_cast<UINT>(status)); }

unsigned usableProcessors() {
    DWORD_PTR process = 0;
    DWORD_PTR system = 0;
    if (::GetProcessAffinityMask(::GetCurrentProcess(), &process, &system) != 0 && process != 0) {
        return static_cast<unsigned>(std::popcount(static_cast<std::uint64_t>(process)));
    }
    return std::max(std::thread::hardware_concurrency(), 1u);
}

namespace {

unsigned __stdcall runThread(void* thread) {
    static_cast<SystemThread*>(thread)->runBody();
    return 0;
}

}  // namespace

bool SystemThread::start(void (*body)(void*), void* argument, std::size_t stackBytes) noexcept {
    static_assert(sizeof(HANDLE) <= sizeof handle_);
    if (running_) return false;
    body_ = body;
    argument_ = argument;
    // _beginthreadex rather than CreateThread, so that the C runtime sets
    // the thread up; the stack is reserved at this size, not committed.
    const std::uintptr_t thread = ::_beginthreadex(nullptr, static_cast<unsigned>(stackBytes), runThread, this,
                                                   STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    if (thread == 0) return false;
    const HANDLE handle = reinterpret_cast<HANDLE>(thread);
    std::memcpy(handle_, &handle, sizeof handle);
    running_ = true;
    return true;
}

void SystemThread::join() noexcept {
    if (!running_) return;
    HANDLE handle = nullptr;
    std::memcpy(&handle, handle_, sizeof handle);
    ::WaitForSingleObject(handle, INFINITE);
    ::CloseHandle(handle);
    running_ = false;
}

SystemCalls& realSystem() {
    static WindowsSystem system;
    return system;
}

}  // namespace hladiny
