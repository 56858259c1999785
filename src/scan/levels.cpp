// The level step.
#include "scan/levels.h"

#include "classify/subset_search.h"
#include "rules/report_lines.h"

namespace hladiny {

void levelStep(ScanState& state, ConsoleIO& io, const DivisorList& list,
               std::int32_t target, IndexStack& stack) {
    if (findSubsetSum(list, target, stack)) return;  // semiperfect
    ++state.levelCount;
    writeLevelLine(io, state.current, state.levelCount, state.startPoint);
    if (state.runMode == 1) waitForEnter(io);
}

}  // namespace hladiny
