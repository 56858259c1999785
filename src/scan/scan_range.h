// scanRange: the straightforward scan, one pass per number examined.
//
// Each pass: the screening step; the number line; the divisor list by trial
// division; for an abundant number the abundance line and the level step;
// the advance; the run-mode check; the loop test. This is the reference that
// the fast scan (fast_scan/fast_scan.h) is compared with, byte for byte.
#pragma once

#include <cstdint>

#include "console/console_io.h"
#include "scan/scanner.h"
#include "rules/scan_state.h"
#include "scan/scan_storage.h"

namespace hladiny {

// Runs passes until current exceeds `last` (the upper bound, unless a test
// stops the scan earlier) at the end of a pass.
void scanRange(ScanState& state, ConsoleIO& io, ScanStorage& storage, std::int32_t last = kUpperBound);

// How every scan begins: the first pass, and on while the number is below 1
// (0 is screened and its pass examines 1; a negative number ends the run where
// its divisors are sought). From then on a pass begins at every number that the
// pass before it did not examine, so the rest may go block by block. True
// where numbers up to `last` are left.
bool scanFirstPasses(ScanState& state, ConsoleIO& io, ScanStorage& storage, std::int32_t last = kUpperBound);

// scanRange as a Scanner, to the upper bound or to `last`.
class StraightforwardScan final : public Scanner {
public:
    explicit StraightforwardScan(std::int32_t last = kUpperBound) : last_(last) {}
    void scan(ScanState& state, ConsoleIO& io, ScanStorage& storage) override {
        scanRange(state, io, storage, last_);
    }

private:
    std::int32_t last_;
};

// One pass: from the screening step to the run-mode check.
void scanPass(ScanState& state, ConsoleIO& io, ScanStorage& storage);

// The part of a pass after the number line: divisors, abundance line, level
// step. A number below 1 (a negative start value) ends the run through the
// failure report, since it has no divisors to search.
void examineNumber(ScanState& state, ConsoleIO& io, WorkLists& lists);

}  // namespace hladiny
