// runDialogue: the whole run, from the banner to the final wait.
#pragma once

#include "console/console_io.h"
#include "scan/scan_storage.h"
#include "scan/scanner.h"

namespace hladiny {

// Banner and menu, the answers, the scan from the start value to the upper
// bound, the summary and the final wait. Returns after the final wait; a
// failure ends the process through the failure report instead.
void runDialogue(ConsoleIO& io, ScanStorage& storage, Scanner& scanner);

}  // namespace hladiny
