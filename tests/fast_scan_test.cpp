// The fast scan against the straightforward one: the same bytes over windows
// of the range where the facts are hardest, and over random windows.
#include <gtest/gtest.h>

#include <random>

#include "dialogue/fast_scan.h"
#include "dialogue/scan_range.h"
#include "fake_system.h"

namespace hladiny {
namespace {

using testing::runProgram;

// The sanitizer build runs every test about ten times slower.
#ifdef HLADINY_SANITIZED_BUILD
constexpr int kScale = 10;
#else
constexpr int kScale = 1;
#endif

// Output of `numbers` passes from `start` in run mode 0: the opening lines
// take 618 bytes, and a pass near the top of the range at most 74 more.
void expectSameBytes(std::int64_t start, std::int64_t numbers) {
    const std::string input = "0\n" + std::to_string(start) + "\n";
    const std::size_t bytes = 700 + static_cast<std::size_t>(numbers) * 15;
    const auto reference = runProgram(input, scanRange, bytes);
    const auto fast = runProgram(input, fastScan, bytes);
    const std::size_t common = std::min(reference.output.size(), fast.output.size());
    ASSERT_GT(common, bytes / 2) << "start " << start;
    // Report the first differing line rather than two huge strings.
    const auto diff = std::mismatch(reference.output.begin(), reference.output.begin() + common,
                                    fast.output.begin());
    if (diff.first != reference.output.begin() + common) {
        const auto at = static_cast<std::size_t>(diff.first - reference.output.begin());
        const std::size_t from = reference.output.rfind('\n', at) + 1;
        FAIL() << "start " << start << ", first difference at byte " << at << ":\n  reference: "
               << reference.output.substr(from, 80) << "\n  fast:      "
               << fast.output.substr(from, 80);
    }
}

struct Window {
    std::int64_t start;
    std::int64_t numbers;
    const char* why;
};

void PrintTo(const Window& window, std::ostream* out) {
    *out << window.numbers << " numbers from " << window.start << " (" << window.why << ")";
}

class FastScanWindow : public ::testing::TestWithParam<Window> {};

TEST_P(FastScanWindow, GivesTheSameBytesAsTheStraightforwardScan) {
    expectSameBytes(GetParam().start, GetParam().numbers / kScale);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, FastScanWindow,
    ::testing::Values(
        Window{1, 300000, "the start of the range, with its first levels"},
        Window{0, 100000, "0 is screened, its pass examines 1"},
        Window{11024, 20000, "a screened number followed by a multiple of an entry"},
        Window{990000, 40000, "around 1000000"},
        Window{537203600, 20000, "around the first divisor sum above 2^31 - 1"},
        Window{1221900001, 100000, "the last 100000 numbers of the range"},
        Window{1102690000, 15000, "1102701600, with the most divisors of the range"}));

TEST(FastScanNegativeStart, EndsTheRunAsTheStraightforwardScanDoes) {
    for (const char* start : {"-3", "-6", "-2147483648"}) {
        const std::string input = std::string("0\n") + start + "\n";
        const auto reference = runProgram(input, scanRange);
        const auto fast = runProgram(input, fastScan);
        EXPECT_EQ(reference.output, fast.output) << start;
        EXPECT_EQ(reference.error, fast.error) << start;
        EXPECT_EQ(fast.status, 1) << start;
    }
}

TEST(FastScanRandomWindows, GiveTheSameBytesAsTheStraightforwardScan) {
    const auto seed = std::random_device{}();
    SCOPED_TRACE("random seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<std::int64_t> start(1, kUpperBound);
    for (int window = 0; window < 3; ++window) expectSameBytes(start(random), 3000 / kScale);
}

}  // namespace
}  // namespace hladiny
