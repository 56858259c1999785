// The fast scan against the straightforward one: the same bytes over windows
// of the range where the facts are hardest, and over random windows; and the
// pass rule for 64 numbers at once against the rule number by number.
#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <random>
#include <stdexcept>
#include <tuple>
#include <vector>

#include "fast_scan/generated_facts.h"
#include "fast_scan/shared_facts.h"
#include "reference/sieved_facts.h"
#include "scan/levels.h"
#include "scan/screening_step.h"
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

// Both scans from `start` in run mode 0, their output cut off as when the
// reader goes away, after 700 bytes (the opening lines take 618) and 15 a
// number: some 60 % of `numbers` passes, since a pass writes 24 bytes on
// average (29602385910 bytes for the whole range, WholeRange.
// FromOneInRunModeZeroOnTwoThreads). All of standard output, standard
// error and the exit status must be the same.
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
    EXPECT_EQ(fast.output.size(), reference.output.size()) << "start " << start;
    EXPECT_EQ(fast.error, reference.error) << "start " << start;
    EXPECT_EQ(fast.status, reference.status) << "start " << start;
}

struct Window {
    std::int64_t start;
    std::int64_t numbers;
    const char* name;  // what the window holds, as the test's name
};

void PrintTo(const Window& window, std::ostream* out) {
    *out << window.numbers << " numbers from " << window.start;
}

// Every window ends where the output is cut off, as when the reader goes
// away: in the middle of a block, with the failure report.
class FastScanWindow : public ::testing::TestWithParam<std::tuple<Window, ScanKind>> {};

TEST_P(FastScanWindow, GivesTheSameBytesAsTheStraightforwardScan) {
    const auto& [window, kind] = GetParam();
    expectSameBytes(scannerFor(kind), window.start, window.numbers / kScale);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, FastScanWindow,
    ::testing::Combine(
        ::testing::Values(
            Window{1, 300000, "StartOfTheRangeWithItsFirstLevels"},
            Window{0, 100000, "ZeroIsScreenedItsPassExaminesOne"},
            Window{11024, 20000, "AScreenedNumberFollowedByAMultipleOfAnEntry"},
            Window{990000, 40000, "AroundOneMillion"},
            Window{537203600, 20000, "AroundTheFirstDivisorSumAbove2To31"},
            Window{1221900001, 100000, "TheLast100000Numbers"},
            Window{1102690000, 15000, "AroundTheNumberWithTheMostDivisors"}),
        ::testing::Values(ScanKind::kOneThread, ScanKind::kThreaded)),
    [](const auto& test) {
        return std::string(std::get<0>(test.param).name) + "_" +
               testing::nameOf(std::get<1>(test.param));
    });

class FastScanKind : public ::testing::TestWithParam<ScanKind> {};

TEST_P(FastScanKind, NegativeStartEndsTheRunAsTheStraightforwardScanDoes) {
    for (const char* start : {"-3", "-6", "-2147483648"}) {
        const std::string input = std::string("0\n") + start + "\n";
        const auto reference = runProgram(input, scannerFor(ScanKind::kStraightforward));
        const auto fast = runProgram(input, scannerFor(GetParam()));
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

TEST_P(FastScanKind, RandomWindowsGiveTheSameBytesAsTheStraightforwardScan) {
    const std::uint32_t seed = randomSeed();
    SCOPED_TRACE("random windows from HLADINY_SEED=" + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<std::int64_t> start(1, kUpperBound);
    for (int window = 0; window < 3; ++window) {
        expectSameBytes(scannerFor(GetParam()), start(random), 3000 / kScale);
    }
}

// Waits and what the program has written at each, in run mode 1 from where
// levels lie on the edges of blocks (4096 numbers a block in the threaded
// scan): the straightforward scan and the fast ones must wait at the same
// bytes, with nothing of the next line passed on.
std::vector<std::string> outputAtEachWait(Scanner& scanner, const std::string& input) {
    testing::FakeSystem system;
    system.input = input;
    system.readChunk = 1;
    system.outputLimit = 800000;  // past the twelfth level; the run then ends
    std::vector<std::string> seen;
    system.beforeRead = [&](testing::FakeSystem& s) {
        const bool lineStart = s.inputPosition == 0 || s.input[s.inputPosition - 1] == '\n';
        if (lineStart) seen.push_back(s.output);
    };
    runProgram(system, scanner);
    return seen;
}

TEST_P(FastScanKind, PausesFallWhereTheStraightforwardScanMakesThem) {
    // The blocks begin after the first pass, one or two numbers after the
    // start value. Starts from L - 4097 to L - 4094 put the level L at the
    // end of the first block and at the start of the second, whichever way
    // the first pass goes; 4030 is a level in the first pass itself.
    std::vector<std::int32_t> starts = {1, 4030};
    for (const std::int32_t level : {5830, 7192}) {
        for (std::int32_t start = level - 4097; start <= level - 4094; ++start) starts.push_back(start);
    }
    for (const std::int32_t start : starts) {
        std::string input = "1\r\n" + std::to_string(start) + "\r\n";
        for (int enter = 0; enter < 12; ++enter) input += "\r\n";
        const auto reference = outputAtEachWait(scannerFor(ScanKind::kStraightforward), input);
        const auto fast = outputAtEachWait(scannerFor(GetParam()), input);
        ASSERT_EQ(reference.size(), fast.size()) << start;
        for (std::size_t i = 0; i < reference.size(); ++i) {
            ASSERT_TRUE(reference[i] == fast[i]) << "start " << start << ", wait " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(FastScans, FastScanKind,
                         ::testing::Values(ScanKind::kOneThread, ScanKind::kThreaded),
                         [](const auto& test) { return testing::nameOf(test.param); });

// --- Generated facts against the block sieve's -------------------------------

// The facts of the blocks of a scan whose passes begin at `passesBegin`,
// generated in block order as the lanes' shared source makes them, against
// the block sieve's, word by word: `blocks` blocks of `blockSize` from the
// `from`-th block on (the generator starts its buckets anew there when that
// is not block 0), and the last block of the range.
void expectSameFacts(std::uint32_t passesBegin, std::uint32_t blockSize, std::uint32_t from,
                     std::uint32_t blocks) {
    const BlockRange range(passesBegin, kLastExamined, blockSize);
    GeneratedFacts generated;
    generated.prepare(range);
    SievedFacts sieved;
    sieved.prepare(range);
    BlockFacts fromPrefixes(blockSize);
    BlockFacts fromSieve(blockSize);
    std::vector<std::uint32_t> wanted;
    for (std::uint32_t b = from; b < std::min(range.blocks(), from + blocks); ++b) wanted.push_back(b);
    if (wanted.empty() || wanted.back() != range.blocks() - 1) wanted.push_back(range.blocks() - 1);
    for (const std::uint32_t b : wanted) {
        const BlockFacts& g = generated.find(fromPrefixes, b);
        const BlockFacts& s = sieved.find(fromSieve, b);
        SCOPED_TRACE(::testing::Message() << "passes from " << passesBegin << ", block of " << blockSize
                                          << " from " << range.first(b));
        ASSERT_EQ(g.first, range.first(b));
        ASSERT_EQ(g.count, range.count(b));
        for (std::uint32_t w = 0; w < g.words(); ++w) {
            ASSERT_EQ(g.screened[w], s.screened[w]) << "word " << w;
            ASSERT_EQ(g.abundant[w], s.abundant[w]) << "word " << w;
            ASSERT_EQ(g.weird[w], s.weird[w]) << "word " << w;
        }
        ASSERT_EQ(g.levels, s.levels);
    }
}

TEST(GeneratedFacts, AgreeWithTheBlockSieveWordByWord) {
    struct Blocks {
        std::uint32_t passesBegin;
        std::uint32_t blockSize;
        std::uint32_t fromBlock;
        std::uint32_t blocks;
    };
    const Blocks windows[] = {
        {2, kBlockSize, 0, 40 / kScale},   // from the bottom, the perfect entries
        {3, 4096, 0, 600 / kScale},                         // small blocks, many of them
        {5, 4096, 0, 2060},                                 // across the end of the first search for prefixes
        {4001, 64 * 77, 0, 200 / kScale},                   // after a screened start; an odd block size
        {11025, 65536, 7, 30 / kScale},                     // begun in the middle of a scan
        {537213601, kBlockSize, 0, 8},     // sums near 2^31
        {1000000007, kBlockSize, 0, 8},
        {1102690001, 32768, 5, 20},                         // the most divisors
        {1221000001, kBlockSize, 0, 8},    // the top, its last block short
        {1222000001, 4096, 0, 1},                           // one number: the last one
    };
    for (const Blocks& w : windows) expectSameFacts(w.passesBegin, w.blockSize, w.fromBlock, w.blocks);
}

// --- The level rule --------------------------------------------------------

// The ledger works out a block's tally from its count of levels alone; the
// lines count the same levels one by one. Both must end with the same count
// and run mode, and the lines must pause exactly once where run mode 2
// reaches the wanted level.
TEST(LevelRule, AfterLevelsAgreesWithCountingOneByOne) {
    const std::int32_t wanted[] = {std::numeric_limits<std::int32_t>::min(), -5, -1, 0, 1, 2, 3,
                                   4, 5, 6, 7, 8, 9, 12, std::numeric_limits<std::int32_t>::max()};
    for (const RunMode mode : {RunMode{0}, RunMode{1}, RunMode{2}, RunMode{3}, RunMode{255}}) {
        for (const std::int32_t want : wanted) {
            const LevelRule rule{want};
            for (std::int32_t count = 0; count <= 6; ++count) {
                for (std::int32_t levels = 0; levels <= 8; ++levels) {
                    LevelTally oneByOne{count, mode};
                    int pauses = 0;
                    for (std::int32_t i = 0; i < levels; ++i) pauses += rule.countLevel(oneByOne);
                    const LevelTally atOnce = rule.afterLevels(LevelTally{count, mode}, levels);
                    SCOPED_TRACE(::testing::Message() << "run mode " << int{mode} << ", wanted " << want
                                                      << ", count " << count << ", levels " << levels);
                    EXPECT_EQ(atOnce.levelCount, oneByOne.levelCount);
                    EXPECT_EQ(atOnce.runMode, oneByOne.runMode);
                    // Run mode 1 pauses after every level; run mode 2 once it
                    // reaches the wanted level, then after every later one.
                    const int expected = mode == 1 ? levels
                                         : mode == 2 && want > count && want <= count + levels
                                             ? count + levels - want + 1
                                             : 0;
                    EXPECT_EQ(pauses, expected);
                }
            }
        }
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
    // pass rule, applied from 1 with the program's table, screens it.
    bool previous = false;
    for (std::int32_t n = 1; n < 30000; ++n) {
        previous = screenedInPass(screenCandidate(table, n), previous);
        ASSERT_EQ(screenedBefore(n + 1, 1), previous) << n;
    }
    // A pass begins at passesBegin whatever the numbers before it are.
    EXPECT_FALSE(screenedBefore(4000, 4000));
    EXPECT_TRUE(screenedBefore(4001, 4000));    // 4000 is screened
    EXPECT_FALSE(screenedBefore(11026, 11024));  // 11024 screened, 11025 examined
}

// --- Shared facts ----------------------------------------------------------

// A source that counts what it is asked, and gives each block's number as
// its level count.
class CountingSource final : public BlockFactsSource {
public:
    void prepare(const BlockRange& blocks) override { blocks_ = blocks; }
    const BlockFacts& find(BlockFacts& scratch, std::uint32_t block) override {
        asked.push_back(block);
        scratch.clear(blocks_.first(block), blocks_.count(block));
        scratch.levels = static_cast<std::int32_t>(block);
        return scratch;
    }
    std::vector<std::uint32_t> asked;

private:
    BlockRange blocks_;
};

// Two lanes taking their blocks in the pipeline's order: the source sees
// every block once, in order; each lane gets its own. A lane that runs a
// whole round ahead of the other is refused rather than handed a block
// that overwrote one not yet taken.
TEST(SharedFacts, HandOutEveryBlockInOrderAndRefuseALaneThatRunsAhead) {
    auto owned = std::make_unique<CountingSource>();
    CountingSource& source = *owned;
    SharedFacts shared(std::move(owned), 64, 2);
    shared.prepare(BlockRange(1, 64 * 20, 64));
    BlockFacts lane0(64);
    BlockFacts lane1(64);
    for (const std::uint32_t block : {1u, 0u, 3u, 2u, 4u, 5u}) {
        EXPECT_EQ(shared.take(block % 2 == 0 ? lane0 : lane1, block).levels, static_cast<std::int32_t>(block));
    }
    EXPECT_EQ(source.asked, (std::vector<std::uint32_t>{0, 1, 2, 3, 4, 5}));
    // Lane 1 asks for 7, 9, 11 while lane 0 has not taken 6, 8, 10: the
    // ring's four slots hold 6 and 8, and 10 would need 6's slot.
    EXPECT_EQ(shared.take(lane1, 7).levels, 7);
    EXPECT_EQ(shared.take(lane1, 9).levels, 9);
    EXPECT_THROW(shared.take(lane1, 11), std::logic_error);
}

}  // namespace
}  // namespace hladiny
