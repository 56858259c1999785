// runDialogue: the whole run, from the banner to the final wait.
#pragma once

#include "console/console_io.h"
#include "dialogue/scan_state.h"
#include "dialogue/scan_storage.h"

namespace hladiny {

// How the scan is run: the fast scan in the program, the straightforward one
// where a test wants the reference output. Runs the passes from
// state.current until it passes the upper bound.
class Scanner {
public:
    virtual ~Scanner() = default;
    virtual void scan(ScanState& state, ConsoleIO& io, ScanStorage& storage) = 0;
};

// Banner and menu, the answers, the scan from the start value to the upper
// bound, the summary and the final wait. Returns after the final wait; a
// failure ends the process through the failure report instead.
void runDialogue(ConsoleIO& io, ScanStorage& storage, Scanner& scanner);

}  // namespace hladiny
