// hladiny: searches the whole numbers upward from a start value for weird
// numbers (abundant, yet no subset of the proper divisors adds up to the
// number), reports every number it examines, and calls the weird ones levels.
#include <csignal>

#include "console/console_io.h"
#include "dialogue/dialogue.h"
#include "dialogue/fast_scan.h"

int main() {
    // A write into a closed pipe is a refused write (EPIPE) that the failure
    // report names, never a death by signal.
    std::signal(SIGPIPE, SIG_IGN);

    static hladiny::ScanStorage storage;  // fixed storage for the whole run
    hladiny::ConsoleIO io(hladiny::realSystem());
    hladiny::runDialogue(io, storage, hladiny::fastScan);
    io.finish();
    return 0;
}
