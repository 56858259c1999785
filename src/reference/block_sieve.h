// BlockSieve: screen flags and abundancy estimates for blocks of
// consecutive numbers, by sieving every number: the reference that the
// generated candidates are checked against (reference/sieved_facts.h).
//
// For each number of a block it tells whether a screening table entry divides
// it, and whether it may be abundant. The second is an estimate of the
// abundancy sigma(n) / n, built by multiplying, for every prime power p^k up
// to the largest number that divides n, the factor h(p^k) / h(p^(k-1)) (with
// h(q) = sigma(q) / q) into a float: no division in the sieve at all. The one
// prime factor above the sieving limit L that n may have, and the rounding of
// the float products, are covered by a margin: a number whose estimate stays
// below the threshold is surely not abundant. Numbers above it are factored
// and decided exactly: of those that no table entry divides, 6967125 over
// the whole range, 0.57 % of its numbers, 6950784 of them abundant
// (tests/whole_range_test).
// docs/ALGORITHMS.md gives the bounds.
//
// The facts come out as 64-bit words, bit j of word w for the number
// first + 64 w + j, which is the form in which the scan applies the pass rule
// to 64 numbers at once.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace hladiny {

class BlockSieve {
public:
    // 2^17 numbers at most: the float estimates (512 KiB) and the facts stay
    // in the level-2 cache while the primes stride over them.
    static constexpr std::uint32_t kMaxBlockSize = std::uint32_t{1} << 17;
    static constexpr std::uint32_t kWordBits = 64;

    // Sieves numbers up to `largest` (below 2^31); higher ones are never
    // asked about. `blockSize` is a multiple of 64, at most kMaxBlockSize.
    explicit BlockSieve(std::uint32_t largest, std::uint32_t blockSize = kMaxBlockSize);

    std::uint32_t blockSize() const { return blockSize_; }

    // Sieves the block of blockSize() numbers from `first` (at least 1). A
    // block right after the one before goes on with the strides; any other
    // sets them up anew.
    void sieve(std::uint32_t first);

    // Bit j: a screening table entry divides the number first + 64 w + j.
    std::uint64_t divisibleWord(std::uint32_t w) const { return packedBits(w, 0); }
    // Bit j: the number first + 64 w + j may be abundant.
    std::uint64_t mayBeAbundantWord(std::uint32_t w) const { return packedBits(w, 1); }

    // The estimate of sigma(n) / n over the prime powers up to the sieving
    // limit, for the number first + i.
    float abundancyEstimate(std::uint32_t i) const { return abundancy_[i]; }

private:
    struct Stride {
        std::uint32_t stride;  // a prime power, or a screening table entry
        std::uint32_t next;  // offset of its next multiple from the next block's start
        float factor;        // for prime powers: h(p^k) / h(p^(k-1))
    };

    static constexpr std::uint8_t kDivisible = 1;    // fact bit 0
    static constexpr std::uint8_t kMayBeAbundant = 2;  // fact bit 1

    void startStrides(std::uint32_t first);

    // Eight bytes as a word, the first the low byte: one load (byte-reversed
    // on a big-endian machine), as GCC and clang compile this expression.
    static std::uint64_t littleEndianWord(const std::uint8_t* p) {
        return std::uint64_t{p[0]} | std::uint64_t{p[1]} << 8 | std::uint64_t{p[2]} << 16 |
               std::uint64_t{p[3]} << 24 | std::uint64_t{p[4]} << 32 | std::uint64_t{p[5]} << 40 |
               std::uint64_t{p[6]} << 48 | std::uint64_t{p[7]} << 56;
    }

    // Bit `bit` of the facts of 64 numbers as one word: eight bytes at a
    // time, each 0 or 1 after the mask, gathered by one multiplication,
    // which needs the first number's byte to be the low one.
    std::uint64_t packedBits(std::uint32_t w, int bit) const {
        std::uint64_t word = 0;
        for (int part = 0; part < 8; ++part) {
            std::uint64_t bytes = littleEndianWord(facts_.get() + w * kWordBits + part * 8);
            bytes = (bytes >> bit) & 0x0101010101010101u;
            word |= ((bytes * 0x0102040810204080u) >> 56) << (part * 8);
        }
        return word;
    }

    // The block starts as a copy of a pattern that repeats every
    // kPatternPeriod numbers: the abundancy factors of 2, 4, 8, 3, 9, 5, 7
    // and 11, and the multiples of the table entries that divide the period
    // (6, 20, 28, 88, 770, 3465). The strides do the rest.
    static constexpr std::uint32_t kPatternPeriod = 8 * 9 * 5 * 7 * 11;
    std::vector<float> abundancyPattern_;
    std::vector<std::uint8_t> screenPattern_;

    std::uint32_t blockSize_;
    // The block is sieved in pieces of 64 KiB of estimates, which stay in
    // the nearest caches, for the strides shorter than kShortStride; the
    // longer ones go over the whole block at once. (8192 and 32768 measured
    // the same.) primePowers_ is sorted by stride, the short ones first.
    static constexpr std::uint32_t kPieceSize = 16384;
    static constexpr std::uint32_t kShortStride = 2048;
    std::vector<Stride> primePowers_;
    std::size_t shortStrides_ = 0;
    std::vector<Stride> screens_;
    std::unique_ptr<float[]> abundancy_;
    std::unique_ptr<std::uint8_t[]> facts_;
    std::uint32_t nextStart_ = 0;  // the block that goes on with the strides
    float threshold_ = 2.0f;
};

}  // namespace hladiny
