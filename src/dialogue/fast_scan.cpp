#include "dialogue/fast_scan.h"

#include "dialogue/scan_range.h"

namespace hladiny {

void fastScan(ScanState& state, ConsoleIO& io, ScanStorage& storage) {
    scanRange(state, io, storage);
}

}  // namespace hladiny
