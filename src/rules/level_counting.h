// Counting the levels of many passes at once, and where the pause falls
// among them, for a scan that meets the levels block by block rather than
// pass by pass.
//
// After the first pass the run-mode check can only match in a pass that
// finds a level: in run mode 2 the count differs from the wanted level after
// that pass's check, and only a level changes it. So the one pause that a
// level can bring comes right after its level line: in run mode 1 from the
// level step, in run mode 2 from the check, when the count reaches the
// wanted level (the run mode is then 1, and every later level pauses too).
// Checked against the level step and the run-mode check pass by pass in
// tests/scan_test.cpp.
#pragma once

#include <cstdint>
#include <limits>

#include "rules/scan_state.h"

namespace hladiny {

// What the lines of a block's levels need: their numbers and where the run
// pauses.
struct LevelNumbering {
    // No level of the block pauses.
    static constexpr std::int64_t kNoPause = std::numeric_limits<std::int64_t>::max();

    std::int32_t countBefore = 0;  // the levels before the block
    std::int32_t startPoint = 0;
    // The first level number after whose line the run pauses; every later
    // one pauses too.
    std::int64_t firstPaused = kNoPause;

    bool pausesAfter(std::int32_t level) const { return level >= firstPaused; }
};

// Counts `levels` more levels, met in passes after the first, into the
// state (its count and run mode), and gives what their lines need.
inline LevelNumbering countLevels(ScanState& state, std::int32_t levels) {
    LevelNumbering numbering{state.levelCount, state.startPoint, LevelNumbering::kNoPause};
    if (state.runMode == 1) {
        numbering.firstPaused = std::int64_t{state.levelCount} + 1;
    } else if (state.runMode == 2 && state.levelCount < state.wantedLevel &&
               state.wantedLevel - state.levelCount <= levels) {
        numbering.firstPaused = state.wantedLevel;
        state.runMode = 1;
    }
    state.levelCount += levels;
    return numbering;
}

}  // namespace hladiny
