// hladiny_bench: speed and memory of the scan, printed as figures for
// docs/PERFORMANCE.md, each checked before it is printed.
//
//   hladiny_bench            every figure
//   hladiny_bench --quick    without the whole range and the slowest steps
//   hladiny_bench --facts    the facts of a block a number alone
//   hladiny_bench --whole [one|two|cat]   the whole range against its floor
//   hladiny_bench --slowest  the longest search and the slowest block
#include <cstdio>
#include <cstring>

#include "figures.h"

int main(int argc, char** argv) {
    using namespace hladiny::bench;
    const char* mode = argc > 1 ? argv[1] : "";
    if (std::strcmp(mode, "--slowest") == 0) {
        slowestSteps();
        return 0;
    }
    if (std::strcmp(mode, "--facts") == 0) {
        blockFacts();
        return 0;
    }
    if (std::strcmp(mode, "--whole") == 0) {
        wholeRange(argc > 2 ? argv[2] : nullptr);
        return 0;
    }
    const bool quick = std::strcmp(mode, "--quick") == 0;
    std::printf("hladiny scan benchmark%s\n\n", quick ? " (quick: no whole range)" : "");
    // Before anything large is allocated here: a child's peak includes what
    // it had before exec.
    const long peakKiB = peakMemoryKiB(50000000);
    scanWindows();
    blockFacts();
    if (!quick) {
        wholeRange(nullptr);
        slowestSteps();
    }
    std::printf("peak memory, last 50 million:    %ld KiB\n", peakKiB);
    return 0;
}
