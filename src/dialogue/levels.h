// The level step and the run-mode check of every pass.
//
// A level is an abundant number that no subset of its proper divisors makes
// up: a weird number. Levels are counted from the start point (level zero).
#pragma once

#include <cstdint>

#include "classify/work_lists.h"
#include "console/console_io.h"
#include "dialogue/scan_state.h"

namespace hladiny {

// For an abundant current number, right after its abundance line: searches
// the list for a subset adding up to target (the sum minus the number); when
// there is none, counts the level, writes the level line and, in run mode 1,
// waits for Enter.
void levelStep(ScanState& state, ConsoleIO& io, const DivisorList& list,
               std::int32_t target, IndexStack& stack);

// Called once the number has been advanced, at the end of every pass. Gives
// true when it paused.
inline bool runModeCheck(ScanState& state, ConsoleIO& io) {
    if (state.runMode == 2 && state.wantedLevel == state.levelCount) [[unlikely]] {
        io.discardLine();
        state.runMode = 1;
        return true;
    }
    return false;
}

}  // namespace hladiny
