// The fast scan against the straightforward one: the same bytes over windows
// of the range where the facts are hardest, and over random windows; and the
// pass rule for 64 numbers at once against the rule number by number.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include "dialogue/screening_step.h"
#include "fake_system.h"
#include "scanners.h"

namespace hladiny {
namespace {

using testing::runProgram;
using testing::ScanKind;
using testing::scannerFor;

// The sanitizer build runs every test about ten times slower.
#ifdef HLADINY_SANITIZED_BUILD
constexpr int kScale = 10;
#else
constexpr int kScale = 1;
#endif

// Output of `numbers` passes from `start` in run mode 0: the opening lines
// take 618 bytes, and a pass near the top of the range at most 74 more.
void expectSameBytes(Scanner& fastScan, std::int64_t start, std::int64_t numbers) {
    const std::string input = "0\n" + std::to_string(start) + "\n";
    const std::size_t bytes = 700 + static_cast<std::size_t>(numbers) * 15;
    const auto reference = runProgram(input, scannerFor(ScanKind::kStraightforward), bytes);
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
    const char* name;  // what the window holds, as the test's name
};

void PrintTo(const Window& window, std::ostream* out) {
    *out << window.numbers << " numbers from " << window.start;
}

class FastScanWindow : public ::testing::TestWithParam<Window> {};

TEST_P(FastScanWindow, GivesTheSameBytesAsTheStraightforwardScan) {
    expectSameBytes(scannerFor(ScanKind::kFast), GetParam().start, GetParam().numbers / kScale);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, FastScanWindow,
    ::testing::Values(
        Window{1, 300000, "StartOfTheRangeWithItsFirstLevels"},
        Window{0, 100000, "ZeroIsScreenedItsPassExaminesOne"},
        Window{11024, 20000, "AScreenedNumberFollowedByAMultipleOfAnEntry"},
        Window{990000, 40000, "AroundOneMillion"},
        Window{537203600, 20000, "AroundTheFirstDivisorSumAbove2To31"},
        Window{1221900001, 100000, "TheLast100000Numbers"},
        Window{1102690000, 15000, "AroundTheNumberWithTheMostDivisors"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FastScanNegativeStart, EndsTheRunAsTheStraightforwardScanDoes) {
    for (const char* start : {"-3", "-6", "-2147483648"}) {
        const std::string input = std::string("0\n") + start + "\n";
        const auto reference = runProgram(input, scannerFor(ScanKind::kStraightforward));
        const auto fast = runProgram(input, scannerFor(ScanKind::kFast));
        EXPECT_EQ(reference.output, fast.output) << start;
        EXPECT_EQ(reference.error, fast.error) << start;
        EXPECT_EQ(fast.status, 1) << start;
    }
}

// HLADINY_SEED=<n> replays the windows of a failed run.
std::uint32_t randomSeed() {
    if (const char* given = std::getenv("HLADINY_SEED")) {
        return static_cast<std::uint32_t>(std::strtoul(given, nullptr, 10));
    }
    return std::random_device{}();
}

TEST(FastScanRandomWindows, GiveTheSameBytesAsTheStraightforwardScan) {
    const std::uint32_t seed = randomSeed();
    SCOPED_TRACE("random windows from HLADINY_SEED=" + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<std::int64_t> start(1, kUpperBound);
    for (int window = 0; window < 3; ++window) {
        expectSameBytes(scannerFor(ScanKind::kFast), start(random), 3000 / kScale);
    }
}

// --- The pass rule ---------------------------------------------------------

TEST(PassRule, SixtyFourAtOnceAgreesWithNumberByNumber) {
    std::mt19937_64 random(7);
    for (int trial = 0; trial < 200000; ++trial) {
        // Dense and sparse words, with long runs.
        std::uint64_t divisible = random();
        if (trial % 3 == 1) divisible |= random();
        if (trial % 3 == 2) divisible &= random();
        if (trial % 7 == 0) divisible = ~std::uint64_t{0} << (trial % 64);
        const bool before = trial % 2 == 0;
        std::uint64_t expected = 0;
        bool previous = before;
        for (int j = 0; j < 64; ++j) {
            previous = screenedInPass(((divisible >> j) & 1) != 0, previous);
            if (previous) expected |= std::uint64_t{1} << j;
        }
        ASSERT_EQ(screenedInPass(divisible, before), expected)
            << std::hex << divisible << " after " << before;
    }
}

TEST(PassRule, TheNumberBeforeABlockFromTheRunBeforeIt) {
    ScreenTable table;
    fillScreenTable(table);
    // Passes from 1: the number before `first` is screened exactly when the
    // pass rule, applied from 1, screens it.
    bool previous = false;
    for (std::int32_t n = 1; n < 30000; ++n) {
        previous = screenedInPass(screenCandidate(table, n), previous);
        ASSERT_EQ(screenedBefore(table, n + 1, 1), previous) << n;
    }
    // A pass begins at passesBegin whatever the numbers before it are.
    EXPECT_FALSE(screenedBefore(table, 4000, 4000));
    EXPECT_TRUE(screenedBefore(table, 4001, 4000));    // 4000 is screened
    EXPECT_FALSE(screenedBefore(table, 11026, 11024));  // 11024 screened, 11025 examined
}

}  // namespace
}  // namespace hladiny
