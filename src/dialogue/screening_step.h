// The screening step at the head of every pass, and its preparation.
//
// A number that a screening table entry divides cannot be a level: it gets
// the reliable-value line and the pass moves on to the next number, which it
// examines in full without screening it. So every number is either screened
// at the head of its own pass or examined in full, and a pass advances the
// scan by 2 when its screen matched, else by 1.
#pragma once

#include "classify/screen_table.h"
#include "console/console_io.h"
#include "dialogue/report_lines.h"
#include "dialogue/scan_state.h"

namespace hladiny {

// Before the first pass: fills the screening table.
inline void prepareScan(ScreenTable& table) { fillScreenTable(table); }

inline void screeningStep(ScanState& state, ConsoleIO& io, const ScreenTable& table) {
    if (!screenCandidate(table, state.current)) return;
    writeReliableLine(io, state.current);
    ++state.current;  // at most the upper bound + 1: no overflow
}

}  // namespace hladiny
