// The straightforward scan.
#include "scan/scan_range.h"

#include "classify/divisor_list.h"
#include "scan/levels.h"
#include "rules/report_lines.h"
#include "scan/screening_step.h"

namespace hladiny {

void examineNumber(ScanState& state, ConsoleIO& io, WorkLists& lists) {
    if (state.current < 0) io.reportFailure(Failure::negativeNumber(state.current));
    const std::int32_t sum = buildDivisorList(state.current, lists);
    if (sum <= state.current) return;
    writeAbundanceLine(io, state.current);
    const std::int32_t target = sum - state.current;  // both positive: no overflow
    levelStep(state, io, lists.list, target, lists.stack);
}

void scanPass(ScanState& state, ConsoleIO& io, ScanStorage& storage) {
    screeningStep(state, io, storage.table);
    writeNumberLine(io, state.current);
    examineNumber(state, io, storage.lists);
    ++state.current;
    runModeCheck(state, io);
}

void scanRange(ScanState& state, ConsoleIO& io, ScanStorage& storage, std::int32_t last) {
    do {
        scanPass(state, io, storage);
    } while (state.current <= last);
}

bool scanFirstPasses(ScanState& state, ConsoleIO& io, ScanStorage& storage, std::int32_t last) {
    do {
        scanPass(state, io, storage);
    } while (state.current < 1);
    return state.current <= last;
}

}  // namespace hladiny
