// The fast scan against the straightforward one: the same bytes, the same
// report and status over windows of the range where the facts are hardest,
// over random windows, and at every pause; where threads or memory run
// short; and where a lane throws. Each scan runs from the dialogue's answers
// (run_scan.h), so that this program links the fast scan's room alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <new>
#include <random>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "fast_scan/pipeline_resources.h"
#include "fast_scan/tuning.h"
#include "fake_system.h"
#include "faulty_source.h"
#include "run_scan.h"
#include "test_scale.h"
#include "lanes/chunk_pool.h"
#include "scanners.h"

namespace hladiny {
namespace {

using testing::Answers;
using testing::runScan;
using testing::ScanKind;
using testing::makeScanner;

using testing::kScale;

// Both scans from `start` in run mode 0, their output cut off as when the
// reader goes away, after 100 bytes and 15 a number: some 60 % of
// `numbers` passes, since a pass writes 24 bytes on
// average (29602385910 bytes for the whole range, WholeRange.
// FromOneInRunModeZeroOnTwoThreads). All of standard output, standard
// error and the exit status must be the same.
void expectSameBytes(Scanner& fastScan, std::int64_t start, std::int64_t numbers) {
    const Answers answers{0, 0, static_cast<std::int32_t>(start)};
    const std::size_t bytes = 100 + static_cast<std::size_t>(numbers) * 15;
    const auto reference = runScan(*makeScanner(ScanKind::kStraightforward), answers, {}, bytes);
    const auto fast = runScan(fastScan, answers, {}, bytes);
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
    expectSameBytes(*makeScanner(kind), window.start, window.numbers / kScale);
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
            Window{1102690000, 15000, "AroundTheNumberWithTheMostDivisors"},
            // The blocks begin after the first pass: one below a number, the
            // first block begins with it. Each kind of number that the
            // passes treat apart, there.
            Window{69, 5000, "TheFirstLevelBeginsTheBlocks"},
            Window{1000000189, 1000, "ALevelFarUpBeginsTheBlocks"},
            Window{3095, 5000, "ALevelBeginsTheSecondBlockOf4096"},
            Window{5623, 5000, "AnAbundantNumberThatIsNoLevelBeginsTheBlocks"},
            Window{12704, 5000, "AMemberWithItsLargestPrimeTwiceBeginsTheBlocks"},
            Window{71, 5000, "AScreenedNumberBeginsTheBlocks"},
            Window{72, 5000, "TheNumberAfterAScreenedOneBeginsTheBlocks"}),
        ::testing::Values(ScanKind::kOneThread, ScanKind::kThreaded)),
    [](const auto& test) {
        return std::string(std::get<0>(test.param).name) + "_" +
               testing::nameOf(std::get<1>(test.param));
    });

class FastScanKind : public ::testing::TestWithParam<ScanKind> {};

TEST_P(FastScanKind, NegativeStartEndsTheRunAsTheStraightforwardScanDoes) {
    const auto straightforward = makeScanner(ScanKind::kStraightforward);
    const auto fastScan = makeScanner(GetParam());
    for (const std::int32_t start : {-3, -6, INT32_MIN}) {
        const auto reference = runScan(*straightforward, {0, 0, start});
        const auto fast = runScan(*fastScan, {0, 0, start});
        EXPECT_EQ(reference.output, fast.output) << start;
        EXPECT_EQ(reference.error, fast.error) << start;
        EXPECT_EQ(reference.status, 1) << start;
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
    const auto fast = makeScanner(GetParam());
    for (int window = 0; window < 3; ++window) {
        expectSameBytes(*fast, start(random), 3000 / kScale);
    }
}

// The pauses and what the program has written at each, in run mode 1 from where
// levels lie on the edges of blocks (4096 numbers per block in the threaded
// scan): the straightforward scan and the fast ones must pause at the same
// bytes, with nothing of the next line written out.
struct Pauses {
    std::vector<std::string> seen;  // the output at each pause
    testing::RunResult end;
};

// The run ends where the output is cut off: by default past the twelfth
// level from 1.
Pauses outputAtEachPause(Scanner& scanner, const Answers& answers, const std::string& input,
                       std::size_t outputLimit = 800000) {
    testing::FakeSystem system;
    system.input = input;
    system.readChunk = 1;
    system.outputLimit = outputLimit;
    Pauses pauses;
    system.beforeRead = [&](testing::FakeSystem& s) {
        const bool lineStart = s.inputPosition == 0 || s.input[s.inputPosition - 1] == '\n';
        if (lineStart) pauses.seen.push_back(s.output);
    };
    pauses.end = runScan(system, scanner, answers);
    return pauses;
}

// The same output at every pause, and the same end: all of standard output,
// standard error and the status.
void expectSamePauses(const Pauses& reference, const Pauses& fast) {
    ASSERT_EQ(reference.seen.size(), fast.seen.size());
    for (std::size_t i = 0; i < reference.seen.size(); ++i) {
        ASSERT_TRUE(reference.seen[i] == fast.seen[i]) << "pause " << i;
    }
    EXPECT_TRUE(reference.end.output == fast.end.output);
    EXPECT_EQ(reference.end.error, fast.end.error);
    EXPECT_EQ(reference.end.status, fast.end.status);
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
    const auto straightforward = makeScanner(ScanKind::kStraightforward);
    const auto fastScan = makeScanner(GetParam());
    for (const std::int32_t start : starts) {
        std::string input;
        for (int enter = 0; enter < 12; ++enter) input += "\r\n";
        SCOPED_TRACE("start " + std::to_string(start));
        const Answers answers{1, 0, start};
        expectSamePauses(outputAtEachPause(*straightforward, answers, input),
                        outputAtEachPause(*fastScan, answers, input));
    }
}

// Each kind of answers that the passes or the pauses treat apart, as the
// dialogue hands them to the scan (the start value already capped): the
// same output at every pause and the same end.
TEST_P(FastScanKind, EachKindOfAnswersGivesTheStraightforwardBytesAndPauses) {
    const std::pair<const char*, Answers> cases[] = {
        {"from the upper bound", {1, 0, kUpperBound}},
        {"from the number before it", {1, 0, kUpperBound - 1}},
        {"from zero", {1, 0, 0}},
        {"from a screened number", {1, 0, 20}},
        {"run mode 2 to the third level", {2, 3, 1}},
        {"run mode 2 to level 0", {2, 0, 1}},
        {"run mode 2 to a level never met", {2, -1, 1}},
        {"run mode 3, no pause", {3, 0, 1}},
        {"run mode 255, no pause", {255, 0, 60}},
    };
    const auto straightforward = makeScanner(ScanKind::kStraightforward);
    const auto fastScan = makeScanner(GetParam());
    const std::string input(8, '\n');
    for (const auto& [name, answers] : cases) {
        SCOPED_TRACE(name);
        expectSamePauses(outputAtEachPause(*straightforward, answers, input, 200000),
                        outputAtEachPause(*fastScan, answers, input, 200000));
    }
}

// The sizes of the writes to standard output of a scan from `answers` with
// no input after them, cut off after 3 MB, to a pipe of `pipeBuffer` bytes
// (0: no pipe).
std::vector<std::size_t> writeSizes(Scanner& scanner, const Answers& answers, std::size_t pipeBuffer = 0) {
    testing::FakeSystem system;
    system.pipeBuffer = pipeBuffer;
    system.outputLimit = 3000000;
    runScan(system, scanner, answers);
    return system.writeSizes;
}

// Once the input has ended, every pause returns at once, and the chunks go
// out as they are filled: the same writes as in a run without pauses. The
// start value's line ends with the input here, before the scan.
TEST_P(FastScanKind, OnceTheInputHasEndedEveryRunModeWritesAsRunModeZero) {
    const auto fastScan = makeScanner(GetParam());
    // Run mode 1 against 0; run mode 2 to the first level against run mode 2
    // to a level never met: the same dialogue, and pauses in one only.
    const std::vector<std::size_t> runModeZero = writeSizes(*fastScan, {0, 0, 1, true});
    ASSERT_GT(runModeZero.size(), 3u);
    EXPECT_EQ(writeSizes(*fastScan, {1, 0, 1, true}), runModeZero);
    EXPECT_EQ(writeSizes(*fastScan, {2, 1, 1, true}), writeSizes(*fastScan, {2, -1, 1, true}));
}

// Where the input ends at the first pause, the chunks written after it go
// out as they are filled (on the dialogue thread alone, the chunk that ends
// at the pause is the only one filled before it): one write more than in
// run mode 0, the one that ends at the pause; full chunks after it; and
// from the first block's end on, where both have written the same bytes,
// the same writes as run mode 0.
TEST(FastScanOneThread, WhereTheInputEndsAtTheFirstPauseTheRestIsWrittenAsRunModeZero) {
    const auto fastScan = makeScanner(ScanKind::kOneThread);
    const std::vector<std::size_t> runModeZero = writeSizes(*fastScan, {0, 0, 1});
    const std::vector<std::size_t> ended = writeSizes(*fastScan, {1, 0, 1});
    ASSERT_EQ(ended.size(), runModeZero.size() + 1);
    // First the chunk up to the pause after 70.
    EXPECT_LT(ended[0], kLeastChunkBytes);
    // Where the totals meet again, past the pause: the rest is the same.
    std::size_t zeroTotal = 0;
    std::size_t endedTotal = 0;
    std::size_t i = 0;
    std::size_t j = 0;
    do {
        if (zeroTotal <= endedTotal) {
            zeroTotal += runModeZero[i++];
        } else {
            endedTotal += ended[j++];
        }
    } while ((zeroTotal != endedTotal || i <= 1) && i < runModeZero.size() && j < ended.size());
    EXPECT_EQ(j, i + 1);
    EXPECT_TRUE(std::equal(runModeZero.begin() + static_cast<std::ptrdiff_t>(i), runModeZero.end(),
                           ended.begin() + static_cast<std::ptrdiff_t>(j)));
}

// A pipe that could not be enlarged takes no write larger than its buffer.
TEST_P(FastScanKind, NoWriteIsLargerThanThePipeHolds) {
    const auto fastScan = makeScanner(GetParam());
    for (const std::size_t pipeBuffer : {std::size_t{4096}, std::size_t{65536}}) {
        const std::vector<std::size_t> sizes = writeSizes(*fastScan, {0, 0, 1}, pipeBuffer);
        EXPECT_LE(*std::max_element(sizes.begin(), sizes.end()), pipeBuffer);
    }
}

// --- Where threads or memory run short --------------------------------------

// Resources that run short: no more than `mostThreads` threads alive at
// once, and no memory block above `mostBytes`. They keep what they refused
// and granted.
class ShortResources final : public PipelineResources {
public:
    ShortResources(int mostThreads, std::size_t mostBytes) : mostThreads_(mostThreads), mostBytes_(mostBytes) {}

    bool startThread(void (*body)(void*), void* argument) noexcept override {
        if (live_.load() >= mostThreads_) {
            ++refusedThreads;
            return false;
        }
        ++live_;
        threads_.emplace_back([this, body, argument] {
            body(argument);
            --live_;
        });
        return true;
    }
    void joinThreads() noexcept override {
        for (std::thread& thread : threads_) thread.join();
        threads_.clear();
    }
    HeapArray<char> memory(std::size_t bytes) noexcept override {
        if (bytes > mostBytes_) return {};
        granted.push_back(bytes);
        return HeapArray<char>::allocate(bytes);
    }

    int live() const { return live_.load(); }

    int refusedThreads = 0;
    std::vector<std::size_t> granted;

private:
    const int mostThreads_;
    const std::size_t mostBytes_;
    std::atomic<int> live_{0};
    std::vector<std::thread> threads_;
};

// The system's memory, asked for more than can ever be had, is empty (the
// ladder above falls back on that), and its threads run and are joined.
TEST(PipelineResources, SayWhatCannotBeHad) {
#if defined(HLADINY_SANITIZED_BUILD)
    GTEST_SKIP() << "AddressSanitizer ends the process on an allocation it cannot make";
#else
    EXPECT_FALSE(systemResources().memory(SIZE_MAX));
    EXPECT_TRUE(systemResources().memory(4096));
#endif
    std::atomic<int> ran{0};
    const auto body = [](void* count) { ++*static_cast<std::atomic<int>*>(count); };
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(systemResources().startThread(body, &ran));
    systemResources().joinThreads();
    EXPECT_EQ(ran.load(), 3);
}

struct Fallback {
    const char* name;
    int mostThreads;
    std::size_t mostBytes;
    std::size_t lastGranted;  // the chunks' memory the scans end up with; 0: none
};

void PrintTo(const Fallback& fallback, std::ostream* out) { *out << fallback.name; }

// Three lanes and chunks of four times the least (K), where the threads or
// the memory run short: the pipeline does with fewer lanes, smaller chunks,
// or goes the straightforward way, and writes the same bytes and pauses at
// the same places. Run under ThreadSanitizer too (make test-threads).
class FastScanFallback : public ::testing::TestWithParam<Fallback> {};

TEST_P(FastScanFallback, GivesTheSameBytesAndPausesAsTheStraightforwardScan) {
    const Fallback& fallback = GetParam();
    ShortResources resources(fallback.mostThreads, fallback.mostBytes);
    FastScanOptions options;
    options.lanes = 3;
    options.blockSize = 4096;
    options.chunkBytes = 4 * kLeastChunkBytes;
    options.resources = &resources;
    FastScan fastScan(options);

    expectSameBytes(fastScan, 1, 60000 / kScale);
    // Run mode 1 where the level 7192 begins the second block, to the level
    // after it (10430) and a little more.
    const Answers answers{1, 0, 3095};
    const std::string input(24, '\n');
    const Pauses reference = outputAtEachPause(*makeScanner(ScanKind::kStraightforward), answers, input, 200000);
    ASSERT_GE(reference.seen.size(), 5u);
    expectSamePauses(reference, outputAtEachPause(fastScan, answers, input, 200000));

    // The way it went.
    EXPECT_EQ(resources.refusedThreads > 0, fallback.mostThreads < 2);
    if (fallback.lastGranted == 0) {
        EXPECT_TRUE(resources.granted.empty());
    } else {
        ASSERT_FALSE(resources.granted.empty());
        EXPECT_EQ(resources.granted.back(), fallback.lastGranted);
    }
}

constexpr std::size_t kK = kLeastChunkBytes;
// The pool a scan asks for first: as many chunks of 4K per lane as kPoolBytes holds.
constexpr std::size_t fullPool(std::size_t lanes) { return kPoolBytes / (4 * kK) / lanes * lanes * 4 * kK; }

INSTANTIATE_TEST_SUITE_P(
    Fallbacks, FastScanFallback,
    ::testing::Values(
        Fallback{"OneThreadOfTwo", 1, SIZE_MAX, fullPool(2)},           // two lanes
        Fallback{"NoThreadAtAll", 0, SIZE_MAX, fullPool(1)},            // the dialogue thread alone
        Fallback{"SmallerChunks", 2, 2 * 3 * kK, 2 * 3 * kK},           // three lanes, two least chunks each
        Fallback{"OneLaneWhereMemoryIsShort", 2, 2 * kK, 2 * kK},       // one lane, two least chunks
        Fallback{"NoChunksTheStraightforwardScan", 2, 0, 0}),
    [](const auto& test) { return std::string(test.param.name); });

// --- A lane that throws ---------------------------------------------------

// Where the facts of block k cannot be had, on whichever lane works them
// out: the exception reaches the caller, every line written before it is
// the straightforward scan's, nothing of block k or later is written, and
// every thread has ended when the caller gets it.
TEST(FastScanLaneThrows, TheExceptionReachesTheCallerAfterTheLinesBeforeItsBlock) {
    constexpr std::uint32_t kBlock = 4096;
    const std::vector<std::uint32_t> throwAts = {0, 1, 3};
    // Passes from 1 begin at 2: block k begins at 2 + k * 4096.
    const std::size_t enough = 1000 + std::size_t{throwAts.back() + 2} * kBlock * 40;
    const auto reference = runScan(*makeScanner(ScanKind::kStraightforward), {0, 0, 1}, {}, enough);
    // Where block k's first number's line begins: its number line or its
    // reliable-value line.
    const auto blockBegins = [&](std::uint32_t block) {
        return testing::lineOf(reference.output, 2 + block * kBlock);
    };
    for (const unsigned lanes : {2u, 3u, 4u}) {
        auto made = std::make_unique<testing::FaultySource>();
        testing::FaultySource* const source = made.get();
        ShortResources resources(8, SIZE_MAX);
        FastScanOptions options;
        options.lanes = lanes;
        options.blockSize = kBlock;
        options.chunkBytes = kLeastChunkBytes;
        options.resources = &resources;
        options.makeSource = [&made] { return std::unique_ptr<BlockFactsSource>(std::move(made)); };
        FastScan fastScan(options);
        for (const std::uint32_t block : throwAts) {
            SCOPED_TRACE(std::to_string(lanes) + " lanes, the source throws at block " + std::to_string(block));
            source->throwAt = block;
            testing::FakeSystem system;
            EXPECT_THROW(runScan(system, fastScan, {0, 0, 1}), testing::LaneFault);
            EXPECT_EQ(resources.live(), 0);
            ASSERT_LT(blockBegins(block), reference.output.size());
            EXPECT_LE(system.output.size(), blockBegins(block));
            EXPECT_TRUE(reference.output.compare(0, system.output.size(), system.output) == 0);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(FastScans, FastScanKind,
                         ::testing::Values(ScanKind::kOneThread, ScanKind::kThreaded),
                         [](const auto& test) { return testing::nameOf(test.param); });

}  // namespace
}  // namespace hladiny
