// BlockSieve: a segmented sieve of abundancy estimates and screen flags.
#include "classify/block_sieve.h"

#include <algorithm>
#include <cmath>

#include "classify/factorize.h"
#include "classify/screen_table.h"

namespace hladiny {
namespace {

// Offset of the first multiple of `step` at or after `first`.
std::uint32_t firstMultiple(std::uint32_t first, std::uint32_t step) {
    const std::uint32_t rest = first % step;
    return rest == 0 ? 0 : step - rest;
}

}  // namespace

BlockSieve::BlockSieve(std::uint32_t largest)
    : abundancy_(new float[kBlockSize]), screened_(new std::uint8_t[kBlockSize]) {
    const auto limit = static_cast<std::uint32_t>(std::sqrt(double(largest))) + 1;
    std::vector<std::uint32_t> primes = oddPrimesUpTo(limit);
    primes.insert(primes.begin(), 2);
    for (const std::uint32_t p : primes) {
        // h(p^k) = 1 + 1/p + ... + 1/p^k, worked out in double.
        double previous = 1.0;
        double inversePower = 1.0;
        for (std::uint64_t q = p; q <= largest; q *= p) {
            inversePower /= p;
            const double current = previous + inversePower;
            primePowers_.push_back({static_cast<std::uint32_t>(q), 0,
                                    static_cast<float>(current / previous)});
            previous = current;
        }
    }
    for (const std::int32_t entry : screenValues()) {
        screens_.push_back({static_cast<std::uint32_t>(entry), 0, 0.0f});
    }

    // n has at most one prime factor q above the sieving limit, and
    // h(q) < 1 + 1/limit. Each float product rounds at most 2^-24 relative
    // per factor, fewer than 40 factors: 1e-5 covers it many times over.
    const double margin = (1.0 + 1.0 / limit) * (1.0 + 1e-5);
    threshold_ = static_cast<float>(2.0 / margin);
}

void BlockSieve::start(std::uint32_t first) {
    nextStart_ = first;
    for (Stride& s : primePowers_) s.next = firstMultiple(first, s.step);
    for (Stride& s : screens_) s.next = firstMultiple(first, s.step);
}

void BlockSieve::sieveNext() {
    float* const h = abundancy_.get();
    std::uint8_t* const flag = screened_.get();
    std::fill(h, h + kBlockSize, 1.0f);
    std::fill(flag, flag + kBlockSize, std::uint8_t{0});

    for (Stride& s : primePowers_) {
        std::uint32_t j = s.next;
        const std::uint32_t step = s.step;
        const float factor = s.factor;
        for (; j < kBlockSize; j += step) h[j] *= factor;
        s.next = j - kBlockSize;
    }
    for (Stride& s : screens_) {
        std::uint32_t j = s.next;
        const std::uint32_t step = s.step;
        for (; j < kBlockSize; j += step) flag[j] = 1;
        s.next = j - kBlockSize;
    }
    blockStart_ = nextStart_;
    nextStart_ += kBlockSize;
}

}  // namespace hladiny
