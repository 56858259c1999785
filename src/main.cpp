// hladiny: searches the whole numbers upward from a start value for weird
// numbers (abundant, yet no subset of the proper divisors adds up to the
// number), reports every number it examines, and calls the weird ones levels.
#include "console/console_io.h"
#include "dialogue/dialogue.h"
#include "fast_scan/fast_scan.h"

int main() {
    // Fixed storage for the whole run, set up before the dialogue starts.
    static hladiny::ScanStorage storage;
    static hladiny::FastScan scan;
    hladiny::ConsoleIO io(hladiny::realSystem());
    hladiny::runDialogue(io, storage, scan);
    io.finish();
    return 0;
}
