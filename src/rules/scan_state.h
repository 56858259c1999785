// ScanState: the variables of the scan, which live from one pass to the next.
#pragma once

#include <cstdint>

#include "classify/screen_table.h"

namespace hladiny {

// The low 8 bits of the first answer. 1 pauses after every level; 2 runs
// without a pause until the level count equals the wanted level, then acts
// as 1; any other value never pauses during the scan.
using RunMode = std::uint8_t;

// The cap of the start value and the limit of the loop test.
inline constexpr std::int32_t kUpperBound = 1222000000;

// The last number that any pass examines. The upper bound is a multiple of a
// table entry (20) and the number before it is not, so the number before is
// never screened, the upper bound always begins a pass of its own and is
// screened there, and that pass examines the number after it in full.
inline constexpr std::int32_t kLastExamined = kUpperBound + 1;
static_assert(isMultipleOfEntry(kUpperBound) && !isMultipleOfEntry(kUpperBound - 1));

struct ScanState {
    std::int32_t current = 0;      // the number being examined
    std::int32_t startPoint = 0;   // level zero: the start value after the cap
    std::int32_t levelCount = 0;
    std::int32_t wantedLevel = 0;  // read in run mode 2 only
    RunMode runMode = 0;

    // The state when the scan begins, from the dialogue's answers: the
    // start value after the cap is the current number and the start point.
    static ScanState beginning(RunMode runMode, std::int32_t wantedLevel, std::int32_t startValue) {
        ScanState state;
        state.runMode = runMode;
        state.wantedLevel = wantedLevel;
        state.current = startValue > kUpperBound ? kUpperBound : startValue;
        state.startPoint = state.current;
        return state;
    }
};

}  // namespace hladiny
