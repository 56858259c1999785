// PrimeBits: a segmented sieve of Eratosthenes over the odd numbers, each
// segment started from a pattern of the smallest primes.
#include "candidates/prime_bits.h"

#include <algorithm>
#include <cmath>

#include "candidates/small_primes.h"

namespace hladiny {
namespace {

// The odd multiples of 3, 5, 7, 11 and 13 repeat every 15015 odd numbers.
constexpr std::uint32_t kPresievePrimes[] = {3, 5, 7, 11, 13};
constexpr std::uint32_t kPresievePeriod = 3 * 5 * 7 * 11 * 13;

// Bit i stands for the odd number 2 i + 1, and p divides it exactly when
// i = (p - 1) / 2 modulo p.
BitPattern freeOfPresievePrimes() {
    BitPattern pattern(kPresievePeriod, true);
    for (const std::uint32_t p : kPresievePrimes) pattern.mark((p - 1) / 2, p, false);
    return pattern;
}

// The primes that strike in the segments: from 17 up to the root of `limit`.
std::vector<std::uint32_t> sievingPrimesUpTo(std::uint32_t limit) {
    const auto root = static_cast<std::uint32_t>(std::sqrt(double(limit))) + 1;
    std::vector<std::uint32_t> primes = oddPrimesUpTo(root);
    primes.erase(primes.begin(), std::upper_bound(primes.begin(), primes.end(), kPresievePrimes[4]));
    return primes;
}

}  // namespace

// The bits last: where memory runs out, it is at them, which say so
// (allocated()), rather than at a list, which would end the run.
PrimeBits::PrimeBits(std::uint32_t limit)
    : limit_(limit),
      segments_(limit / 2 / kSegmentBits + 1),
      sievingPrimes_(sievingPrimesUpTo(limit)),
      presieve_(freeOfPresievePrimes()),
      sieved_(segments_, 0),
      bits_(HeapArray<std::uint64_t>::allocate(std::size_t{segments_} * kSegmentWords)) {}

void PrimeBits::sieveSegment(std::uint32_t segment) {
    std::uint64_t* const words = bits_.get() + std::size_t{segment} * kSegmentWords;
    const std::uint64_t first = std::uint64_t{segment} * kSegmentBits;  // bit of the odd 2 first + 1
    const std::uint64_t end = first + kSegmentBits;

    // The pattern, then the primes from 17: each strikes its odd multiples
    // from its square on (smaller ones have a smaller factor that struck
    // them), at the bits j = (p k - 1) / 2 with k odd, that is j = (p - 1) / 2
    // modulo p.
    presieve_.copy(static_cast<std::uint32_t>(first % kPresievePeriod), words, kSegmentWords);
    for (const std::uint32_t p : sievingPrimes_) {
        const std::uint64_t square = std::uint64_t{p} * p / 2;
        if (square >= end) break;
        const std::uint64_t residue = (p - 1) / 2;  // the square's bit is such a j too
        std::uint64_t j = square >= first ? square : first + (residue + p - first % p) % p;
        for (j -= first; j < kSegmentBits; j += p) words[j / 64] &= ~(std::uint64_t{1} << (j % 64));
    }
    if (segment == 0) {
        words[0] &= ~std::uint64_t{1};  // 1 is no prime
        for (const std::uint32_t p : kPresievePrimes) words[0] |= std::uint64_t{1} << (p / 2);
    }
    sieved_[segment] = 1;
}

std::uint32_t PrimeBits::nextPrimeFurther(std::uint32_t from) {
    if (from <= 2) return limit_ >= 2 ? 2 : kNone;
    // The odd numbers from `from` on: bit from / 2 is the odd number from
    // itself, or the one after it.
    std::uint64_t bit = from / 2;
    for (auto segment = static_cast<std::uint32_t>(bit / kSegmentBits); segment < segments_; ++segment) {
        const std::uint64_t* words = segmentWords(segment);
        const std::uint64_t segmentFirst = std::uint64_t{segment} * kSegmentBits;
        const auto offset = static_cast<std::uint32_t>(bit > segmentFirst ? bit - segmentFirst : 0);
        for (std::uint32_t w = offset / 64; w < kSegmentWords; ++w) {
            std::uint64_t word = words[w];
            if (w == offset / 64) word &= ~std::uint64_t{0} << (offset % 64);
            if (word == 0) continue;
            const std::uint64_t found = segmentFirst + w * 64 +
                                        static_cast<std::uint32_t>(std::countr_zero(word));
            const std::uint64_t prime = 2 * found + 1;
            return prime <= limit_ ? static_cast<std::uint32_t>(prime) : kNone;
        }
    }
    return kNone;
}

}  // namespace hladiny
