// TrialDivider: the prime factors of one number by trial division: the
// reference facts factor the numbers that the block sieve lets through, and
// the tests factor the numbers they check.
//
// Divisibility by each odd prime p is tested without a division: n is a
// multiple of p exactly when n * inverse(p) mod 2^32 <= (2^32 - 1) / p, and
// then that product is the exact quotient. The primes go up to the integer
// part of the square root of the largest number to be factored, plus one:
// for the scan's last number, 1222000001, the primes up to 34958 (the
// largest is 34949).
#pragma once

#include <cstdint>
#include <vector>

#include "candidates/factorization.h"

namespace hladiny {

class TrialDivider {
public:
    // Odd primes up to the square root of the largest number to be factored.
    explicit TrialDivider(std::uint32_t largest);

    // The prime factors of n (n >= 1), ascending. `abundancy`, where it is
    // given (above 0), is the block sieve's estimate for n: the product of
    // h(p^e) = sigma(p^e) / p^e over the prime powers of n up to the root of
    // the largest number. Once the factors found account for all of it, no
    // prime up to the root is left, and the trial division stops there
    // instead of at the root of what is left. The estimate is a float
    // product within 3e-6 of the exact one; a prime left would show as at
    // least 1 / root (2.9e-5), so the two cannot be mistaken.
    void factorize(std::uint32_t n, Factorization& result, float abundancy = 0) const;

private:
    std::vector<std::uint32_t> primes_;
    std::vector<std::uint32_t> inverse_;  // p * inverse == 1 mod 2^32
    std::vector<std::uint32_t> limit_;    // (2^32 - 1) / p
    double inverseMark_ = 1.0;  // 1 / (1 + 0.5 / root)
};

}  // namespace hladiny
