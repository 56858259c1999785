// hladiny: searches the whole numbers upward from a start value for weird
// numbers (abundant, yet no subset of the proper divisors adds up to the
// number), reports every number it examines, and calls the weird ones levels.
//
// Every end of the run is the normal one (status 0) or the failure report
// (status 1). Where memory is short the scan does with less (fewer lanes,
// smaller chunks, or the straightforward passes); where even that cannot be
// had, the report names it, after everything written before
// (src/out_of_memory.h).
#include "console/console_io.h"
#include "dialogue/dialogue.h"
#include "fast_scan/fast_scan.h"
#include "out_of_memory.h"
#include "scan/scan_range.h"

int main() {
    // Fixed storage for the whole run, and the console, which needs no
    // memory it cannot do without.
    static hladiny::ScanStorage storage;
    hladiny::ConsoleIO io(hladiny::realSystem());
    hladiny::reportOutOfMemoryThrough(io);
    try {
        // One lane per processor; the scan does with fewer where threads
        // or memory run short.
        hladiny::FastScan scanner;
        hladiny::runDialogue(io, storage, scanner);
        io.flush();
    } catch (...) {
        io.reportFailure(hladiny::Failure::unexpected());
    }
    return 0;
}
