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
#include <string_view>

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

// Output is reserved in chunks; one number writes at most a 16-byte head and
// a 64-byte tail outside the slow path.
constexpr std::size_t kChunk = std::size_t{1} << 16;
constexpr std::size_t kMaxPassBytes = 128;

// What follows the number in its line, padded to 64 bytes so that it is
// copied in fixed-size pieces: the line end alone, or the reliable-value
// text and the line end.
struct LineTail {
    alignas(64) char text[64];
    std::size_t length;
};

constexpr LineTail makeLineTail(std::string_view text) {
    LineTail tail{};
    for (std::size_t i = 0; i < text.size(); ++i) tail.text[i] = text[i];
    tail.text[text.size()] = '\r';
    tail.text[text.size() + 1] = '\n';
    tail.length = text.size() + 2;
    return tail;
}

constexpr LineTail kNumberLineTail = makeLineTail("");
constexpr LineTail kScreenedLineTail = makeLineTail(kReliableTail);
static_assert(kScreenedLineTail.length <= 64);

struct FastStorage {
    BlockSieve sieve{kLastExamined};
    TrialDivider divider{kLastExamined};
    Factorization factors;
};

// Whether taking the entries from the largest down, each one that still
// fits, adds up to exactly target. True means a subset exists.
bool greedyReachesTarget(const DivisorList& list, std::int32_t target) {
    std::int32_t remaining = target;
    for (std::int32_t i = list.count; i >= 1 && remaining > 0; --i) {
        if (list.entry[i] <= remaining) remaining -= list.entry[i];
    }
    return remaining == 0;
}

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
    buildDivisorListFromFactors(fast.factors, lists);
    const std::int32_t target = sum - state.current;
    // Most abundant numbers are semiperfect, and taking the largest entry
    // that still fits, over and over, finds a subset for most of them in one
    // sweep. That sweep is the search's own first descent, with a running
    // total; only where it falls short does the full search run.
    if (greedyReachesTarget(lists.list, target)) return;
    levelStep(state, io, lists.list, target, lists.stack);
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
    DecimalNumber number(static_cast<std::uint32_t>(state.current));
    const bool lineByLine = io.lineByLine();
    const float threshold = sieve.threshold();

    // The loop goes number by number rather than pass by pass: each number
    // gets exactly one line of its own, the reliable-value line when it
    // begins a pass and is screened, else its number line. A number after a
    // screened one is examined in full, so it is never screened itself.
    // Both kinds of line start the same way (the number, then the first 16
    // bytes of a tail picked by the flag); only the rest of the longer tail
    // is behind a branch.
    const char* const tails[2] = {kNumberLineTail.text, kScreenedLineTail.text};
    const std::size_t tailLengths[2] = {kNumberLineTail.length, kScreenedLineTail.length};

    bool previousScreened = false;
    bool firstPass = true;  // ends with the first number not screened
    std::int32_t current = state.current;
    char* out = io.reserve(kChunk);
    const char* limit = out + (kChunk - kMaxPassBytes);
    for (;;) {
        sieve.sieveNext();
        const std::uint8_t* screenFlags = sieve.screenFlags();
        const float* estimate = sieve.abundancyEstimates();
        for (std::uint32_t i = 0; i < BlockSieve::kBlockSize; ++i) {
            if (out > limit) [[unlikely]] {
                io.commit(out);
                out = io.reserve(kChunk);
                limit = out + (kChunk - kMaxPassBytes);
            }
            const bool screened = screenFlags[i] != 0 && !previousScreened;
            out = number.writeBlankAndNumber(out);
            std::memcpy(out, tails[screened], 16);
            if (screened) std::memcpy(out + 16, kScreenedLineTail.text + 16, 48);
            out += tailLengths[screened];
            number.increment();
            previousScreened = screened;

            // The rest of a pass: rare, and predictable as such. A pass ends
            // with the first number that is not screened.
            const bool passEndsHere = !screened;
            const bool candidate = passEndsHere && estimate[i] >= threshold;
            if (lineByLine || candidate || firstPass || current >= kUpperBound) [[unlikely]] {
                io.commit(out);
                state.current = current;
                if (candidate) examineCandidate(state, io, fast, storage.lists);
                const bool lastPass = passEndsHere && current >= kUpperBound;
                ++current;
                state.current = current;
                // The level count changes only in a candidate's pass, so the
                // run-mode check can only match there or in the first pass.
                if (passEndsHere && (candidate || firstPass)) runModeCheck(state, io);
                if (passEndsHere) firstPass = false;
                out = io.reserve(kChunk);
                limit = out + (kChunk - kMaxPassBytes);
                if (lastPass) return;
                continue;
            }
            ++current;
        }
    }
}

}  // namespace hladiny
