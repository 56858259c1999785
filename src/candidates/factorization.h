// Factorization: a number as its prime powers, ascending, and the sum of
// its divisors worked out from them.
//
// The prefixes of the candidates carry their factors down the search tree
// (node_table.h), so nothing is ever factored by division: a member m q
// is the factors of m with q added, and the subset searches
// (divisor_subset_sum.h) generate the divisors they need from the factors.
#pragma once

#include <array>
#include <cstdint>

namespace hladiny {

struct PrimePower {
    std::uint32_t prime;
    std::uint32_t exponent;
};

// A number below 2^32 has at most 9 distinct prime factors (the product of
// the first ten primes passes 2^32).
struct Factorization {
    std::array<PrimePower, 10> factor{};
    int count = 0;
};

// The sum of all divisors of the factored number, exactly: for a number
// below 2^31 it is below 6 n, far within 64 bits.
inline std::uint64_t divisorSum(const Factorization& factors) {
    std::uint64_t sum = 1;
    for (int i = 0; i < factors.count; ++i) {
        const std::uint64_t p = factors.factor[static_cast<std::size_t>(i)].prime;
        std::uint64_t power = 1;
        std::uint64_t powers = 1;
        for (std::uint32_t e = 0; e < factors.factor[static_cast<std::size_t>(i)].exponent; ++e) {
            power *= p;
            powers += power;
        }
        sum *= powers;
    }
    return sum;
}

}  // namespace hladiny
