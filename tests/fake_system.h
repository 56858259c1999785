// FakeSystem: a SystemCalls seam for in-process tests.
//
// Standard input is a string, delivered in reads of at most `readChunk`
// bytes; standard output and standard error are captured. A test can make a
// read or a write fail with a chosen error, cut the output off after a number
// of bytes (as a reader that goes away does), close a stream, or move the
// clock. terminate() throws, so a run that ends through the failure report
// returns to the test.
#pragma once

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "console/console_io.h"
#include "console/system_calls.h"

namespace hladiny::testing {

struct Terminated {
    int status;
};

// The errors as a POSIX system names them (EPIPE 32, EIO 5, ENOSPC 28).
inline SystemError brokenPipe() { return {0, 32}; }

class FakeSystem : public SystemCalls {
public:
    std::string input;
    std::size_t inputPosition = 0;
    std::size_t readChunk = 1 << 20;
    bool readRefused = false;  // reads fail with readError once input is used up
    int refusals = -1;         // how many reads fail so (-1: all); then the input ends
    SystemError readError{};
    bool inputEndsWithBrokenPipe = false;
    bool readNotOpen = false;   // every read finds the input no input (as Wine's closed handle)
    bool writeNotOpen = false;  // every write finds the output no output
    bool inputOpen = true;
    bool outputOpen = true;
    bool terminal = false;
    std::size_t pipeBuffer = 0;
    std::size_t outputLimit = std::string::npos;  // bytes accepted, then writeError
    SystemError writeError = brokenPipe();
    std::string output;
    std::string error;
    int reads = 0;
    int writes = 0;
    std::vector<std::size_t> writeSizes;  // of every write to standard output
    std::int64_t clock = 0;  // milliseconds; moved by the test
    // Called before every read, with what has been written so far.
    std::function<void(FakeSystem&)> beforeRead;
    // Called after every write to standard output.
    std::function<void(FakeSystem&)> afterWrite;

    Transfer readInput(void* buffer, std::size_t size) override {
        ++reads;
        if (beforeRead) beforeRead(*this);
        if (readNotOpen) return Transfer::notOpen();
        if (inputPosition == input.size()) {
            if (readRefused && refusals != 0) {
                if (refusals > 0) --refusals;
                return Transfer::refused(readError);
            }
            return Transfer::ended();
        }
        const std::size_t n = std::min({size, readChunk, input.size() - inputPosition});
        std::memcpy(buffer, input.data() + inputPosition, n);
        inputPosition += n;
        return Transfer::moved(n);
    }

    Transfer write(Stream stream, const void* buffer, std::size_t size) override {
        const char* bytes = static_cast<const char*>(buffer);
        if (stream == Stream::kError) {
            error.append(bytes, size);
            return Transfer::moved(size);
        }
        ++writes;
        writeSizes.push_back(size);
        if (writeNotOpen) return Transfer::notOpen();
        if (output.size() >= outputLimit) return Transfer::refused(writeError);
        const std::size_t n = std::min(size, outputLimit - output.size());
        output.append(bytes, n);
        if (afterWrite) afterWrite(*this);
        return Transfer::moved(n);
    }

    bool inputReadable() override { return inputOpen; }
    OutputKind openOutput() override {
        return {outputOpen, outputOpen && terminal, outputOpen ? pipeBuffer : 0};
    }
    std::size_t programName(char* name, std::size_t room) override {
        const std::size_t length = std::min<std::size_t>(room, 7);
        std::memcpy(name, "hladiny", length);
        return length;
    }
    std::int64_t milliseconds() override { return clock; }
    [[noreturn]] void terminate(int status) override { throw Terminated{status}; }
};

// A real seam (over scripted calls, in the seams' tests) whose terminate()
// throws, so that a console over it returns to the test; what goes to
// standard error is kept.
class ThrowingTerminate final : public SystemCalls {
public:
    explicit ThrowingTerminate(SystemCalls& real) : real_(real) {}

    Transfer readInput(void* buffer, std::size_t size) override { return real_.readInput(buffer, size); }
    Transfer write(Stream stream, const void* bytes, std::size_t size) override {
        if (stream == Stream::kError) error.append(static_cast<const char*>(bytes), size);
        return real_.write(stream, bytes, size);
    }
    bool inputReadable() override { return real_.inputReadable(); }
    OutputKind openOutput() override { return real_.openOutput(); }
    std::size_t programName(char* name, std::size_t room) override { return real_.programName(name, room); }
    std::int64_t milliseconds() override { return 0; }
    [[noreturn]] void terminate(int status) override { throw Terminated{status}; }

    std::string error;

private:
    SystemCalls& real_;
};

// Writes one line "123456" through a console over `system` and ends the
// output, as a run does; gives what went to standard error (the failure
// report, where the writes failed).
inline std::string writeOneLine(SystemCalls& system) {
    ThrowingTerminate seam(system);
    ConsoleIO io(seam);
    try {
        io.writeText("123456");
        io.endLine();
        io.flush();
    } catch (const Terminated&) {
    }
    return seam.error;
}

// What a run wrote and its exit status (0 after the normal end).
struct RunResult {
    std::string output;
    std::string error;
    int status;
};

// Runs run(io) on a console over `system`, then flushes the output, as the
// program's end does; a run that ends through the failure report returns
// here with its status.
template <typename Run>
RunResult runOnConsole(FakeSystem& system, Run run) {
    ConsoleIO io(system);
    int status = 0;
    try {
        run(io);
        io.flush();
    } catch (const Terminated& end) {
        status = end.status;
    }
    return {system.output, system.error, status};
}

}  // namespace hladiny::testing
