// BlockSieve: the facts of the fast scan, for blocks of consecutive numbers.
//
// For each number of a block it tells whether a screening table entry divides
// it, and whether it may be abundant. The second is an estimate of the
// abundancy sigma(n) / n, built by multiplying, for every prime power p^k up
// to the largest number that divides n, the factor h(p^k) / h(p^(k-1)) (with
// h(q) = sigma(q) / q) into a float: no division in the sieve at all. The one
// prime factor above the sieving limit L that n may have, and the rounding of
// the float products, are covered by a margin: a number whose estimate stays
// below the threshold is surely not abundant. Numbers above it (well under 1%
// of those the scan examines) are factored and decided exactly.
// docs/ALGORITHMS.md gives the bounds.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace hladiny {

class BlockSieve {
public:
    // 2^17 numbers: the float estimates (512 KiB) and the screen flags stay
    // in the level-2 cache while the primes stride over them.
    static constexpr std::uint32_t kBlockSize = std::uint32_t{1} << 17;

    // Sieves numbers up to `largest` (below 2^31); higher ones are never
    // asked about.
    explicit BlockSieve(std::uint32_t largest);

    // The next block sieved begins at `first` (at least 1).
    void start(std::uint32_t first);

    // Sieves the next kBlockSize numbers.
    void sieveNext();

    // The first number of the block last sieved.
    std::uint32_t blockStart() const { return blockStart_; }

    // For the number blockStart() + i of the block last sieved.
    bool screened(std::uint32_t i) const { return screened_[i] != 0; }
    bool mayBeAbundant(std::uint32_t i) const { return abundancy_[i] >= threshold_; }

    // The same facts as arrays, for the scan's hot loop: flag 1 for screened.
    const std::uint8_t* screenFlags() const { return screened_.get(); }
    const float* abundancyEstimates() const { return abundancy_.get(); }
    float threshold() const { return threshold_; }

private:
    struct Stride {
        std::uint32_t step;  // a prime power, or a screening table entry
        std::uint32_t next;  // offset of its next multiple from the next block's start
        float factor;        // for prime powers: h(p^k) / h(p^(k-1))
    };

    // The block starts as a copy of a pattern that repeats every
    // kPatternPeriod numbers: the abundancy factors of 2, 4, 8, 3, 9, 5, 7
    // and 11, and the multiples of the table entries that divide the period
    // (6, 20, 28, 88, 770). The strides do the rest.
    static constexpr std::uint32_t kPatternPeriod = 8 * 9 * 5 * 7 * 11;
    std::vector<float> abundancyPattern_;
    std::vector<std::uint8_t> screenPattern_;
    std::uint32_t patternOffset_ = 0;  // of the next block's first number

    std::vector<Stride> primePowers_;
    std::vector<Stride> screens_;
    std::unique_ptr<float[]> abundancy_;
    std::unique_ptr<std::uint8_t[]> screened_;
    std::uint32_t nextStart_ = 1;
    std::uint32_t blockStart_ = 1;
    float threshold_ = 2.0f;
};

}  // namespace hladiny
