// FakeSystem: a SystemCalls seam for in-process tests.
//
// Standard input is a string, delivered in reads of at most `readChunk`
// bytes; standard output and standard error are captured. A test can make a
// read or a write fail with a chosen error, cut the output off after a number
// of bytes (as a reader that goes away does), or close a stream. terminate()
// throws, so a run that ends through the failure report returns to the test.
#pragma once

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>

#include "console/console_io.h"
#include "console/system_calls.h"
#include "dialogue/dialogue.h"

namespace hladiny::testing {

struct Terminated {
    int status;
};

class FakeSystem : public SystemCalls {
public:
    std::string input;
    std::size_t inputPosition = 0;
    std::size_t readChunk = 1 << 20;
    int readError = 0;             // errno of every read once input is used up
    bool inputOpen = true;
    bool outputOpen = true;
    bool terminal = false;
    std::size_t outputLimit = std::string::npos;  // bytes accepted, then EPIPE
    int writeError = EPIPE;
    std::string output;
    std::string error;
    int reads = 0;
    int writes = 0;
    // Called before every read, with what has been written so far.
    std::function<void(FakeSystem&)> beforeRead;

    ssize_t readBytes(int, void* buffer, std::size_t size) override {
        ++reads;
        if (beforeRead) beforeRead(*this);
        if (inputPosition == input.size() && readError != 0) {
            errno = readError;
            return -1;
        }
        const std::size_t n = std::min({size, readChunk, input.size() - inputPosition});
        std::memcpy(buffer, input.data() + inputPosition, n);
        inputPosition += n;
        return static_cast<ssize_t>(n);
    }

    ssize_t writeBytes(int fd, const void* buffer, std::size_t size) override {
        const char* bytes = static_cast<const char*>(buffer);
        if (fd == 2) {
            error.append(bytes, size);
            return static_cast<ssize_t>(size);
        }
        ++writes;
        if (output.size() >= outputLimit) {
            errno = writeError;
            return -1;
        }
        const std::size_t n = std::min(size, outputLimit - output.size());
        output.append(bytes, n);
        return static_cast<ssize_t>(n);
    }

    bool canRead(int) override { return inputOpen; }
    bool canWrite(int) override { return outputOpen; }
    bool isTerminal(int) override { return terminal; }
    const char* programName() override { return "hladiny"; }
    [[noreturn]] void terminate(int status) override { throw Terminated{status}; }
};

struct RunResult {
    std::string output;
    std::string error;
    int status;
};

// Runs the whole dialogue on a fake console and gives what it wrote and its
// exit status (0 after the normal end).
inline RunResult runProgram(FakeSystem& system, ScanFunction scan) {
    static ScanStorage storage;
    ConsoleIO io(system);
    int status = 0;
    try {
        runDialogue(io, storage, scan);
        io.finish();
    } catch (const Terminated& end) {
        status = end.status;
    }
    return {system.output, system.error, status};
}

inline RunResult runProgram(const std::string& input, ScanFunction scan,
                            std::size_t outputLimit = std::string::npos) {
    FakeSystem system;
    system.input = input;
    system.outputLimit = outputLimit;
    return runProgram(system, scan);
}

}  // namespace hladiny::testing
