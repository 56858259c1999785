// PrimeBits: which odd numbers up to a limit are prime, as bits, each
// segment sieved the first time it is asked about.
//
// The fast scan walks the primes q of the members m q of every prefix m
// (candidates/node_table.h) block by block. Those q go up to about 17.5
// million (for m = 70), yet a scan that starts high needs only the primes
// near start / m for each m, and a short run needs few of them: sieving them
// all up front would cost a short run more than its whole scan. So the bits
// are kept in segments of kSegmentBits odd numbers, each sieved, by the
// primes up to the square root of its end, the first time a lookup reaches
// it; a run over the whole range sieves every segment once. A lookup may
// sieve, so a PrimeBits is used by one thread at a time.
#pragma once

#include <bit>
#include <cstdint>
#include <vector>

#include "candidates/bit_pattern.h"
#include "candidates/tuning.h"
#include "heap.h"

namespace hladiny {

class PrimeBits {
public:
    static constexpr std::uint32_t kNone = 0xffffffffu;
    static constexpr std::uint32_t kSegmentBits = kPrimeSegmentBits;

    // The primes up to `limit` (below 2^32 - 1); where their bits cannot be
    // had, nothing (allocated() says which).
    explicit PrimeBits(std::uint32_t limit);
    bool allocated() const { return static_cast<bool>(bits_); }

    // The smallest prime at or above `from`, or kNone when the limit comes
    // first. Inline for the usual case, a prime within the word of `from`
    // (the gaps between primes below 17.5 million are 16 on average, the
    // word covers 128 numbers) in a segment already sieved.
    std::uint32_t nextPrime(std::uint32_t from) {
        const std::uint32_t bit = from / 2;
        if (from > 2 && bit / kSegmentBits < segments_ && sieved_[bit / kSegmentBits]) {
            const std::uint64_t word = bits_[bit / 64] & (~std::uint64_t{0} << (bit % 64));
            if (word != 0) {
                const std::uint64_t prime = 2 * (std::uint64_t{bit / 64 * 64} + static_cast<unsigned>(std::countr_zero(word))) + 1;
                return prime <= limit_ ? static_cast<std::uint32_t>(prime) : kNone;
            }
        }
        return nextPrimeFurther(from);
    }

    // Asks for the word that holds n early, where it is sieved already.
    void prefetch(std::uint32_t n) const {
        if (n / 2 / kSegmentBits < segments_) __builtin_prefetch(bits_.get() + n / 2 / 64);
    }

private:
    std::uint32_t nextPrimeFurther(std::uint32_t from);
    void sieveSegment(std::uint32_t segment);
    const std::uint64_t* segmentWords(std::uint32_t segment) {
        if (!sieved_[segment]) sieveSegment(segment);
        return bits_.get() + std::size_t{segment} * kSegmentWords;
    }

    static constexpr std::uint32_t kSegmentWords = kSegmentBits / 64;

    std::uint32_t limit_;
    std::uint32_t segments_;
    std::vector<std::uint32_t> sievingPrimes_;  // odd primes from 17 up to the root of the limit
    BitPattern presieve_;                        // odd numbers that 3, 5, 7, 11, 13 do not divide
    std::vector<std::uint8_t> sieved_;           // per segment
    HeapArray<std::uint64_t> bits_;              // bit i: 2 i + 1 is prime
};

}  // namespace hladiny
