// fastScan: the same passes as scanRange, with the facts from a block sieve.
//
// The sieve gives every number its screen flag and an abundancy estimate;
// only the numbers that may be abundant are factored, and only the abundant
// ones get a divisor list and the subset search. The lines go straight into
// the console's output buffer, each number written from a decimal text that
// is carried forward rather than converted anew. What is written, and when
// the run pauses, is exactly what scanRange gives.
#include "dialogue/fast_scan.h"

#include <cstring>

#include "classify/block_sieve.h"
#include "classify/divisors_from_factors.h"
#include "classify/factorize.h"
#include "dialogue/decimal_number.h"
#include "dialogue/levels.h"
#include "dialogue/report_lines.h"
#include "dialogue/scan_range.h"

namespace hladiny {
namespace {

// The largest number that any pass examines: the upper bound + 1, after the
// screened upper bound.
constexpr std::uint32_t kLastExamined = kUpperBound + 1;

// Output is reserved in chunks; one pass writes at most a reliable-value
// line and a number line outside the slow path.
constexpr std::size_t kChunk = std::size_t{1} << 16;
constexpr std::size_t kMaxPassBytes = 128;

// The reliable-value line after its number, with its line end.
constexpr char kReliableLineTail[] = "  ...radek koresponduje se spolehlivou hodnotou!\r\n";
constexpr std::size_t kReliableLineTailLength = sizeof kReliableLineTail - 1;
static_assert(kReliableLineTailLength == kReliableTail.size() + 2);

struct FastStorage {
    BlockSieve sieve{kLastExamined};
    TrialDivider divider{kLastExamined};
    Factorization factors;
};

// A number that may be abundant: decided exactly from its factors; for an
// abundant one the abundance line and the level step, as scanRange does.
void examineCandidate(ScanState& state, ConsoleIO& io, FastStorage& fast, WorkLists& lists) {
    const auto n = static_cast<std::uint32_t>(state.current);
    fast.divider.factorize(n, fast.factors);
    // The sum in the program's 32-bit arithmetic, as buildDivisorList adds it.
    const auto sum = static_cast<std::int32_t>(
        static_cast<std::uint32_t>(divisorSum(fast.factors) - n));
    if (sum <= state.current) return;
    writeAbundanceLine(io, state.current);
    buildDivisorListFromFactors(state.current, fast.factors, lists);
    levelStep(state, io, lists.list, sum - state.current, lists.stack);
}

}  // namespace

void fastScan(ScanState& state, ConsoleIO& io, ScanStorage& storage) {
    // Numbers below 1 take the straightforward path: 0 is screened and its
    // pass examines 1; a negative number ends the run at the divisor step.
    while (state.current < 1) {
        scanPass(state, io, storage);
        if (state.current > kUpperBound) return;
    }

    static FastStorage fast;  // set up once, on the first scan
    BlockSieve& sieve = fast.sieve;
    sieve.start(static_cast<std::uint32_t>(state.current));
    sieve.sieveNext();
    std::uint32_t i = 0;  // index of current in the sieved block

    DecimalNumber number(static_cast<std::uint32_t>(state.current));
    const bool lineByLine = io.lineByLine();
    char* out = io.reserve(kChunk);
    const char* limit = out + (kChunk - kMaxPassBytes);

    // Hands the buffer to the console before it reads, writes or pauses on
    // its own, and takes a fresh chunk after.
    const auto handOver = [&] { io.commit(out); };
    const auto takeBack = [&] {
        out = io.reserve(kChunk);
        limit = out + (kChunk - kMaxPassBytes);
    };
    const auto advance = [&] {
        number.increment();
        ++state.current;
        if (++i == BlockSieve::kBlockSize) [[unlikely]] {
            sieve.sieveNext();
            i = 0;
        }
    };

    do {
        if (out > limit) [[unlikely]] {
            handOver();
            takeBack();
        }
        // 1. Screening step.
        if (sieve.screened(i)) {
            out = number.writeHead(out);
            std::memcpy(out, kReliableLineTail, kReliableLineTailLength);
            out += kReliableLineTailLength;
            if (lineByLine) [[unlikely]] {
                handOver();
                takeBack();
            }
            advance();
        }
        // 2. Number line.
        out = number.writeNumberLine(out);
        if (lineByLine) [[unlikely]] {
            handOver();
            takeBack();
        }
        // 3, 4. Divisors, abundance, level step: only where it may matter.
        if (sieve.mayBeAbundant(i)) [[unlikely]] {
            handOver();
            examineCandidate(state, io, fast, storage.lists);
            takeBack();
        }
        // 5, 6. Advance and run-mode check.
        advance();
        if (state.runMode == 2 && state.wantedLevel == state.levelCount) [[unlikely]] {
            handOver();
            runModeCheck(state, io);
            takeBack();
        }
    } while (state.current <= kUpperBound);
    handOver();
}

}  // namespace hladiny
