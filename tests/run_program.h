// runProgram: the whole dialogue run in the test's process on a fake
// console (fake_system.h), with the scan the test chooses.
#pragma once

#include <memory>
#include <string>

#include "dialogue/dialogue.h"
#include "fake_system.h"

namespace hladiny::testing {

// Runs the whole dialogue on a fake console with `storage` and gives what
// it wrote and its exit status.
inline RunResult runProgram(FakeSystem& system, Scanner& scanner, ScanStorage& storage) {
    return runOnConsole(system, [&](ConsoleIO& io) { runDialogue(io, storage, scanner); });
}

// The same with fresh storage (too large for the stack), as most tests
// want it: nothing carried over from an earlier run.
inline RunResult runProgram(FakeSystem& system, Scanner& scanner) {
    const auto storage = std::make_unique<ScanStorage>();
    return runProgram(system, scanner, *storage);
}

inline RunResult runProgram(const std::string& input, Scanner& scanner,
                            std::size_t outputLimit = std::string::npos) {
    FakeSystem system;
    system.input = input;
    system.outputLimit = outputLimit;
    return runProgram(system, scanner);
}

}  // namespace hladiny::testing
