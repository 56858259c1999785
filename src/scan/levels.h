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

// What the levels carry from one pass to the next.
struct LevelTally {
    std::int32_t levelCount = 0;
    RunMode runMode = 0;
};

// The level step and the run-mode check together, for a scan that meets the
// levels without going pass by pass. After the first pass the run-mode check
// can only match in a pass that finds a level: in run mode 2 the count
// differs from the wanted level after that pass's check, and only a level
// changes it. So the one pause that a level can bring comes right after its
// level line: in run mode 1 from the level step, in run mode 2 from the
// check, when the count reaches the wanted level (the run mode is then 1).
struct LevelRule {
    std::int32_t wantedLevel = 0;

    // Counts one level; true when the run waits for Enter after its line.
    bool countLevel(LevelTally& tally) const {
        ++tally.levelCount;
        if (tally.runMode == 1) return true;
        if (tally.runMode == 2 && wantedLevel == tally.levelCount) {
            tally.runMode = 1;
            return true;
        }
        return false;
    }

    // The tally after `levels` more levels.
    LevelTally afterLevels(LevelTally tally, std::int32_t levels) const {
        if (tally.runMode == 2 && tally.levelCount < wantedLevel &&
            wantedLevel - tally.levelCount <= levels) {
            tally.runMode = 1;
        }
        tally.levelCount += levels;
        return tally;
    }
};

}  // namespace hladiny
