// BlockSieve: a segmented sieve of abundancy estimates and screen flags.
#include "reference/block_sieve.h"

#include <algorithm>
#include <cmath>

#include "candidates/small_primes.h"
#include "classify/screen_table.h"
#include "debug_check.h"

namespace hladiny {
namespace {

// Offset of the first multiple of `stride` at or after `first`.
std::uint32_t firstMultiple(std::uint32_t first, std::uint32_t stride) {
    const std::uint32_t rest = first % stride;
    return rest == 0 ? 0 : stride - rest;
}

}  // namespace

BlockSieve::BlockSieve(std::uint32_t largest, std::uint32_t blockSize)
    : blockSize_(blockSize),
      abundancy_(new float[blockSize]),
      facts_(new std::uint8_t[blockSize]) {
    HLADINY_ASSERT(blockSize % kWordBits == 0 && blockSize > 0 && blockSize <= kMaxBlockSize);
    const auto limit = static_cast<std::uint32_t>(std::sqrt(double(largest))) + 1;
    std::vector<std::uint32_t> primes = oddPrimesUpTo(limit);
    primes.insert(primes.begin(), 2);
    std::vector<double> pattern(kPatternPeriod, 1.0);
    for (const std::uint32_t p : primes) {
        // h(p^k) = 1 + 1/p + ... + 1/p^k, worked out in double.
        double previous = 1.0;
        double inversePower = 1.0;
        for (std::uint64_t q = p; q <= largest; q *= p) {
            inversePower /= p;
            const double current = previous + inversePower;
            const double factor = current / previous;
            if (kPatternPeriod % q == 0) {
                for (std::uint32_t j = 0; j < kPatternPeriod; j += static_cast<std::uint32_t>(q)) {
                    pattern[j] *= factor;
                }
            } else {
                primePowers_.push_back({static_cast<std::uint32_t>(q), 0,
                                        static_cast<float>(factor)});
            }
            previous = current;
        }
    }
    abundancyPattern_.assign(pattern.begin(), pattern.end());
    std::sort(primePowers_.begin(), primePowers_.end(),
              [](const Stride& a, const Stride& b) { return a.stride < b.stride; });
    shortStrides_ = static_cast<std::size_t>(
        std::partition_point(primePowers_.begin(), primePowers_.end(),
                             [](const Stride& s) { return s.stride < kShortStride; }) -
        primePowers_.begin());

    screenPattern_.assign(kPatternPeriod, 0);
    for (const std::int32_t value : kScreenValues) {
        const auto entry = static_cast<std::uint32_t>(value);
        if (kPatternPeriod % entry == 0) {
            for (std::uint32_t j = 0; j < kPatternPeriod; j += entry) screenPattern_[j] = kDivisible;
        } else {
            screens_.push_back({entry, 0, 0.0f});
        }
    }

    // n has at most one prime factor q above the sieving limit, and
    // h(q) < 1 + 1/limit. Each float product rounds at most 2^-24 relative
    // per factor, fewer than 40 factors: 1e-5 covers it many times over.
    const double margin = (1.0 + 1.0 / limit) * (1.0 + 1e-5);
    threshold_ = static_cast<float>(2.0 / margin);
}

void BlockSieve::startStrides(std::uint32_t first) {
    for (Stride& s : primePowers_) s.next = firstMultiple(first, s.stride);
    for (Stride& s : screens_) s.next = firstMultiple(first, s.stride);
}

void BlockSieve::sieve(std::uint32_t first) {
    HLADINY_ASSERT(first >= 1);
    if (first != nextStart_) startStrides(first);
    nextStart_ = first + blockSize_;

    float* const h = abundancy_.get();
    std::uint8_t* const fact = facts_.get();
    const std::uint32_t size = blockSize_;
    // Piece by piece, each small enough to stay in the nearest caches while
    // it is worked on: the pattern, then the short strides, which hit each
    // piece many times over.
    std::uint32_t offset = first % kPatternPeriod;
    for (std::uint32_t piece = 0; piece < size; piece += kPieceSize) {
        const std::uint32_t end = std::min(size, piece + kPieceSize);
        for (std::uint32_t done = piece; done < end;) {
            const std::uint32_t run = std::min(end - done, kPatternPeriod - offset);
            std::copy_n(abundancyPattern_.data() + offset, run, h + done);
            std::copy_n(screenPattern_.data() + offset, run, fact + done);
            done += run;
            offset = (offset + run) % kPatternPeriod;
        }
        for (std::size_t k = 0; k < shortStrides_; ++k) {
            Stride& s = primePowers_[k];
            std::uint32_t j = s.next;
            const std::uint32_t stride = s.stride;
            const float factor = s.factor;
            for (; j < end; j += stride) h[j] *= factor;
            s.next = j;
        }
    }
    for (std::size_t k = 0; k < shortStrides_; ++k) primePowers_[k].next -= size;

    // The long strides hit each piece a few times at most: over the block.
    for (std::size_t k = shortStrides_; k < primePowers_.size(); ++k) {
        Stride& s = primePowers_[k];
        std::uint32_t j = s.next;
        const std::uint32_t stride = s.stride;
        const float factor = s.factor;
        for (; j < size; j += stride) h[j] *= factor;
        s.next = j - size;
    }
    for (Stride& s : screens_) {
        std::uint32_t j = s.next;
        const std::uint32_t stride = s.stride;
        for (; j < size; j += stride) fact[j] = kDivisible;
        s.next = j - size;
    }

    // The estimate against the threshold, as one more fact bit. A plain
    // loop over the block, which the compiler turns into vector compares.
    const float threshold = threshold_;
    for (std::uint32_t i = 0; i < size; ++i) {
        fact[i] = static_cast<std::uint8_t>(fact[i] | (h[i] >= threshold ? kMayBeAbundant : 0));
    }
}

}  // namespace hladiny
