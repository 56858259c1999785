// The screening step at the head of every pass, and its preparation: the
// pass rule (rules/pass_rule.h) as the straightforward scan makes it, number
// by number, through the console.
#pragma once

#include "classify/screen_table.h"
#include "console/console_io.h"
#include "rules/report_lines.h"
#include "rules/scan_state.h"

namespace hladiny {

// Before the first pass: fills the screening table.
inline void prepareScan(ScreenTable& table) { fillScreenTable(table); }

inline void screeningStep(ScanState& state, ConsoleIO& io, const ScreenTable& table) {
    if (!screenCandidate(table, state.current)) return;
    writeReliableLine(io, state.current);
    ++state.current;  // at most the upper bound + 1: no overflow
}

}  // namespace hladiny
