// hladiny: searches the whole numbers upward from a start value for weird
// numbers (abundant, yet no subset of the proper divisors adds up to the
// number), reports every number it examines, and calls the weird ones levels.
//
// Every end of the run is the normal one (status 0) or the failure report
// (status 1). Where memory is short the scan does with less (fewer lanes,
// smaller chunks, or the straightforward passes); where even that cannot be
// had, the report names it, after everything written before.
#include <exception>
#include <memory>
#include <new>

#include "console/console_io.h"
#include "dialogue/dialogue.h"
#include "fast_scan/fast_scan.h"
#include "scan/scan_range.h"

namespace {

// The fast scan, on one lane per processor, or on the dialogue thread
// alone, or, where not even that can be had, the straightforward scan.
std::unique_ptr<hladiny::Scanner> makeScanner() {
    for (const unsigned lanes : {hladiny::FastScanOptions::kOnePerProcessor, 1u}) {
        try {
            hladiny::FastScanOptions options;
            options.lanes = lanes;
            return std::make_unique<hladiny::FastScan>(options);
        } catch (const std::bad_alloc&) {
        }
    }
    return std::make_unique<hladiny::StraightforwardScan>();  // holds nothing
}

}  // namespace

int main() {
    // Fixed storage for the whole run, and the console, which needs no
    // memory it cannot do without.
    static hladiny::ScanStorage storage;
    hladiny::ConsoleIO io(hladiny::realSystem());
    try {
        const std::unique_ptr<hladiny::Scanner> scanner = makeScanner();
        hladiny::runDialogue(io, storage, *scanner);
        io.flush();
    } catch (const std::bad_alloc&) {
        io.reportFailure(hladiny::Failure::outOfMemory());
    } catch (...) {
        io.reportFailure(hladiny::Failure::unexpected());
    }
    return 0;
}
