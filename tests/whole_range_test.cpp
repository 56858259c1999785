// The whole range, in-process: run mode 0 from start value 1, every byte of
// the output hashed. Its length, its level count and its hash are pinned;
// `printf '0\n1\n' | hladiny | xxhsum -H3` gives the same hash for the real
// binary. And a premise of the scans' 32-bit sums, checked over the whole
// range. This takes a while, so it has a label of its own and stays out of
// `make test` (make test-whole-range runs it).
#include <gtest/gtest.h>
#include <xxhash.h>

#include <algorithm>
#include <cstdio>

#include "classify/screen_table.h"
#include "fast_scan/fast_scan.h"
#include "run_program.h"
#include "reference/block_sieve.h"
#include "reference/trial_divider.h"
#include "whole_range_figures.h"

namespace hladiny {
namespace {

// Answers from a string; the output is hashed, never kept.
class HashingSystem final : public testing::FakeSystem {
public:
    HashingSystem() { XXH3_64bits_reset(state_); }
    ~HashingSystem() override { XXH3_freeState(state_); }

    Transfer write(Stream stream, const void* buffer, std::size_t size) override {
        if (stream == Stream::kError) return FakeSystem::write(stream, buffer, size);
        XXH3_64bits_update(state_, buffer, size);
        bytes += size;
        const auto* text = static_cast<const char*>(buffer);
        tail.assign(text + size - std::min<std::size_t>(size, 256), std::min<std::size_t>(size, 256));
        return Transfer::moved(size);
    }

    std::uint64_t hash() const { return XXH3_64bits_digest(state_); }

    std::uint64_t bytes = 0;
    std::string tail;

private:
    XXH3_state_t* state_ = XXH3_createState();
};

TEST(WholeRange, FromOneInRunModeZeroOnTwoThreads) {
    FastScanOptions options;
    options.lanes = 2;
    FastScan scan(options);
    HashingSystem system;
    system.input = "0\n1\n";
    const auto result = testing::runProgram(system, scan);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(system.bytes, testing::kWholeRangeBytes);
    std::string count = "\r\n    Celkem nalezeno hladin : ";
    count.append(std::to_string(testing::kWholeRangeLevels)).append("\r\n");
    EXPECT_NE(system.tail.find(count), std::string::npos);
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(system.hash()));
    EXPECT_STREQ(hash, "33d06cd246f205df");
}

// Every number up to the last one whose proper divisors add up to 2^31 or
// more, where the program's 32-bit sum wraps, is a multiple of a table
// entry while the number before it is not: it begins a pass of its own and
// is screened there, so that no pass takes its divisor step, and no such
// number is a candidate. Found with the reference sieve's abundancy
// estimates (at most a factor 1.0001 below sigma(n) / n) and exact factors.
// On the way, the candidates (abundant, no table entry divides them)
// counted from the sieve, apart from the prefixes that generate them, and
// the numbers no table entry divides that the sieve cannot rule out, which
// the reference facts factor.
TEST(WholeRange, EveryNumberWhoseDivisorsAddUpPast2To31IsScreenedAndTheCandidatesCount) {
    constexpr std::uint32_t kLast = kLastExamined;
    constexpr double kWide = 2147483648.0;  // 2^31
    BlockSieve sieve(kLast);
    TrialDivider divider(kLast);
    Factorization factors;
    std::uint64_t wide = 0;
    std::uint32_t firstWide = 0;
    std::uint64_t candidates = 0;
    std::uint64_t factored = 0;  // the numbers that the sieve leaves to be decided exactly
    for (std::uint32_t first = 1; first <= kLast; first += BlockSieve::kMaxBlockSize) {
        sieve.sieve(first);
        const std::uint32_t count = std::min(BlockSieve::kMaxBlockSize, kLast - first + 1);
        // sigma(n) - n >= 2^31 needs sigma(n) / n >= 1 + 2^31 / n, at least
        // this much in the block.
        const auto least = static_cast<float>((1.0 + kWide / (first + count - 1)) * 0.999);
        std::uint64_t mayBeCandidates = 0;  // of the word of i
        for (std::uint32_t i = 0; i < count; ++i) {
            if (i % 64 == 0) mayBeCandidates = sieve.mayBeAbundantWord(i / 64) & ~sieve.divisibleWord(i / 64);
            if ((mayBeCandidates >> (i % 64)) & 1u) {
                ++factored;
                divider.factorize(first + i, factors, sieve.abundancyEstimate(i));
                candidates += divisorSum(factors) > 2ull * (first + i);
            }
            if (sieve.abundancyEstimate(i) < least) continue;
            const std::uint32_t n = first + i;
            divider.factorize(n, factors, sieve.abundancyEstimate(i));
            if (divisorSum(factors) - n < std::uint64_t{1} << 31) continue;
            if (wide++ == 0) firstWide = n;
            ASSERT_TRUE(isMultipleOfEntry(n) && !isMultipleOfEntry(n - 1)) << n;
        }
    }
    EXPECT_EQ(candidates, 6950784u);
    EXPECT_EQ(factored, 6967125u);
    EXPECT_EQ(wide, 6669962u);
    EXPECT_EQ(firstWide, 537213600u);
}

}  // namespace
}  // namespace hladiny
