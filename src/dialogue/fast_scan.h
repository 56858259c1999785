// fastScan: the scan that the program runs.
#pragma once

#include "console/console_io.h"
#include "dialogue/scan_state.h"
#include "dialogue/scan_storage.h"

namespace hladiny {

void fastScan(ScanState& state, ConsoleIO& io, ScanStorage& storage);

}  // namespace hladiny
