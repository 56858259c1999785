// Numbers per second over windows of the range: the fast scan from 1, 10^6,
// 10^9 and over the last 30 million numbers (400 MiB of output each, to
// /dev/null), counted up to the window's last number line; and the
// straightforward per-number scan from 10^9.
#include <cstdio>

#include "figures.h"
#include "harness.h"
#include "fast_scan/fast_scan.h"
#include "scan/scan_range.h"

namespace hladiny::bench {

void scanWindows() {
    FastScan fast;
    std::printf("%-34s %14s %14s\n", "window", "numbers", "numbers/s");
    struct Window {
        const char* name;
        std::int64_t start;
    };
    for (const Window w : {Window{"from 1", 1}, Window{"from 10^6", 1000000},
                           Window{"from 10^9", 1000000000}, Window{"last 30 million", kUpperBound - 30000000}}) {
        const Measured m = runScan(fast, w.start, std::uint64_t{400} << 20);
        std::printf("fast scan %-24s %14llu %14.3g\n", w.name, static_cast<unsigned long long>(m.numbers),
                    static_cast<double>(m.numbers) / m.seconds);
    }

    StraightforwardScan straightforward;
    const Measured slow = runScan(straightforward, 1000000000, 1 << 20);
    std::printf("%-34s %14llu %14.3g\n", "straightforward scan from 10^9",
                static_cast<unsigned long long>(slow.numbers), static_cast<double>(slow.numbers) / slow.seconds);
}

}  // namespace hladiny::bench
