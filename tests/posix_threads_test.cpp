// The threads that the scan's lanes run on, started through the system's
// own calls on a POSIX system.
#include <gtest/gtest.h>

#include "fast_scan/fast_scan.h"
#include "run_scan.h"
#include "scan/scan_range.h"

namespace hladiny {
namespace {

// A scan on two lanes starts its worker thread, shares the blocks and ends,
// within seconds. Where the system cannot start a thread as it should (a
// loader paired with another build's libc, as an emulator set up without
// its own library path gives), the first pthread_create never returns: this
// program's own CTest timeout, a minute under any build
// (tests/CMakeLists.txt), ends the test then.
TEST(PosixThreads, TwoLanesStartAndEnd) {
    FastScanOptions options;
    options.lanes = 2;
    FastScan fast(options);
    StraightforwardScan straightforward;
    const testing::Answers answers{0, 0, 1221990000};
    const testing::RunResult byLanes = testing::runScan(fast, answers);
    const testing::RunResult byOne = testing::runScan(straightforward, answers);
    EXPECT_EQ(byLanes.status, 0);
    EXPECT_TRUE(byLanes.output == byOne.output);
}

}  // namespace
}  // namespace hladiny
