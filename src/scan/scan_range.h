// scanRange: the straightforward scan, one pass per number examined.
//
// Each pass: the screening step; the number line; the divisor list by trial
// division; for an abundant number the abundance line and the level step;
// the advance; the run-mode check; the loop test. This is the reference that
// the fast scan (fast_scan/fast_scan.h) is compared with, byte for byte.
#pragma once

#include "console/console_io.h"
#include "scan/scanner.h"
#include "rules/scan_state.h"
#include "scan/scan_storage.h"

namespace hladiny {

// Runs passes until current exceeds the upper bound at the end of a pass.
void scanRange(ScanState& state, ConsoleIO& io, ScanStorage& storage);

// scanRange as a Scanner.
class StraightforwardScan final : public Scanner {
public:
    void scan(ScanState& state, ConsoleIO& io, ScanStorage& storage) override {
        scanRange(state, io, storage);
    }
};

// One pass: from the screening step to the run-mode check.
void scanPass(ScanState& state, ConsoleIO& io, ScanStorage& storage);

// The part of a pass after the number line: divisors, abundance line, level
// step. A number below 1 (a negative start value) ends the run through the
// failure report, since it has no divisors to search.
void examineNumber(ScanState& state, ConsoleIO& io, WorkLists& lists);

}  // namespace hladiny
