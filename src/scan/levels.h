// The level step and the run-mode check of every pass.
//
// A level is an abundant number that no subset of its proper divisors makes
// up: a weird number. Levels are counted from the start point (level zero).
#pragma once

#include <cstdint>

#include "classify/work_lists.h"
#include "console/console_io.h"
#include "scan/scan_state.h"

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
        waitForEnter(io);
        state.runMode = 1;
        return true;
    }
    return false;
}

// The level steps and run-mode checks of many passes at once, for a scan
// that meets the levels without going pass by pass. After the first pass
// the run-mode check can only match in a pass that finds a level: in run
// mode 2 the count differs from the wanted level after that pass's check,
// and only a level changes it. So the one pause that a level can bring
// comes right after its level line: in run mode 1 from the level step, in
// run mode 2 from the check, when the count reaches the wanted level (the
// run mode is then 1).
//
// The count and run mode after `levels` more levels, in passes after the
// first.
inline void countLevels(ScanState& state, std::int32_t levels) {
    if (state.runMode == 2 && state.levelCount < state.wantedLevel &&
        state.wantedLevel - state.levelCount <= levels) {
        state.runMode = 1;
    }
    state.levelCount += levels;
}

// Whether the run waits for Enter right after the line of level `level`,
// met in passes after the first that began in the state `before`: exactly
// when the run mode after that level is 1.
inline bool pausesAfterLevel(const ScanState& before, std::int32_t level) {
    ScanState after = before;
    countLevels(after, level - before.levelCount);
    return after.runMode == 1;
}

}  // namespace hladiny
