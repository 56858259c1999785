// The level step and the run-mode check of every pass, as the
// straightforward scan makes them, through the console.
//
// A level is an abundant number that no subset of its proper divisors makes
// up: a weird number. Levels are counted from the start point (level zero).
// The same rules for many passes at once: rules/level_counting.h.
#pragma once

#include <cstdint>

#include "classify/work_lists.h"
#include "console/console_io.h"
#include "rules/scan_state.h"

namespace hladiny {

// For an abundant current number, right after its abundance line: searches
// the list for a subset adding up to target (the sum minus the number); when
// there is none, counts the level, writes the level line and, in run mode 1,
// pauses.
void levelStep(ScanState& state, ConsoleIO& io, const DivisorList& list,
               std::int32_t target, IndexStack& stack);

// Called once the number has been advanced, at the end of every pass: in
// run mode 2, the pause when the level count has reached the wanted level,
// and run mode 1 from then on.
inline void runModeCheck(ScanState& state, ConsoleIO& io) {
    if (state.runMode == 2 && state.wantedLevel == state.levelCount) [[unlikely]] {
        waitForEnter(io);
        state.runMode = 1;
    }
}

}  // namespace hladiny
