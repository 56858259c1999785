// runScan: a scan run in the test's process on a fake console
// (fake_system.h) from the answers the dialogue would hand it, without the
// dialogue's own lines: the scan room's tests and the fast scan's compare
// scans so, each linking no more than its room.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "fake_system.h"
#include "rules/scan_state.h"
#include "scan/scan_storage.h"
#include "scan/scanner.h"

namespace hladiny::testing {

// What the dialogue has read when the scan begins.
struct Answers {
    RunMode runMode = 0;
    std::int32_t wantedLevel = 0;
    std::int32_t start = 1;  // the start value after the cap
    // The input ended with the answers' last line: the console has met its
    // end before the scan (the fake system's input must be empty then).
    bool inputEnded = false;
};

// The scan from `answers` on a console over `system`, then the output
// flushed; what it wrote and its status (0 where the scan returned).
inline RunResult runScan(FakeSystem& system, Scanner& scanner, const Answers& answers, ScanStorage& storage) {
    return runOnConsole(system, [&](ConsoleIO& io) {
        if (answers.inputEnded) io.discardLine();
        ScanState state = ScanState::beginning(answers.runMode, answers.wantedLevel, answers.start);
        beginScan(scanner, state, io, storage);
    });
}

// The same with fresh storage (too large for the stack).
inline RunResult runScan(FakeSystem& system, Scanner& scanner, const Answers& answers) {
    const auto storage = std::make_unique<ScanStorage>();
    return runScan(system, scanner, answers, *storage);
}

// The same with `input` after the answers (the Enter lines of the pauses)
// and the output cut off after `outputLimit` bytes.
inline RunResult runScan(Scanner& scanner, const Answers& answers, const std::string& input = {},
                         std::size_t outputLimit = std::string::npos) {
    FakeSystem system;
    system.input = input;
    system.outputLimit = outputLimit;
    return runScan(system, scanner, answers);
}

}  // namespace hladiny::testing
