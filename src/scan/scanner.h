// Scanner: how the dialogue has the scan run.
//
// The program runs the fast scan (fast_scan/fast_scan.h); tests that want
// the reference output run the straightforward one (scan/scan_range.h).
// Either writes exactly the same bytes and makes the same pauses.
#pragma once

#include "console/console_io.h"
#include "rules/scan_state.h"
#include "scan/scan_storage.h"
#include "scan/screening_step.h"

namespace hladiny {

class Scanner {
public:
    virtual ~Scanner() = default;
    // Runs the passes from state.current until it passes the upper bound.
    virtual void scan(ScanState& state, ConsoleIO& io, ScanStorage& storage) = 0;
};

// How a scan begins, for the dialogue and every test that runs a scanner:
// the screening table filled, then the scan from `state`
// (ScanState::beginning).
inline void beginScan(Scanner& scanner, ScanState& state, ConsoleIO& io, ScanStorage& storage) {
    prepareScan(storage.table);
    scanner.scan(state, io, storage);
}

}  // namespace hladiny
