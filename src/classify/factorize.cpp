// Trial division by multiplication with modular inverses.
#include "classify/factorize.h"

#include <bit>
#include <cmath>

namespace hladiny {

std::vector<std::uint32_t> oddPrimesUpTo(std::uint32_t largest) {
    std::vector<bool> composite(largest + 1, false);
    std::vector<std::uint32_t> primes;
    for (std::uint32_t i = 3; i <= largest; i += 2) {
        if (composite[i]) continue;
        primes.push_back(i);
        for (std::uint64_t j = std::uint64_t{i} * i; j <= largest; j += 2 * i) composite[j] = true;
    }
    return primes;
}

TrialDivider::TrialDivider(std::uint32_t largest) {
    const auto root = static_cast<std::uint32_t>(std::sqrt(double(largest))) + 1;
    primes_ = oddPrimesUpTo(root);
    // A prime factor up to the root adds at least 1/root to the product of
    // h = sigma(p^e) / p^e; half of that tells "none left" from "one left".
    explainedAbove_ = 1.0 + 0.5 / root;
    for (const std::uint32_t p : primes_) {
        // Newton's iteration doubles the correct low bits each round:
        // p * p == 1 mod 8 for odd p, so 3, 6, 12, 24, 48 bits.
        std::uint32_t inverse = p;
        for (int round = 0; round < 4; ++round) inverse *= 2 - p * inverse;
        inverse_.push_back(inverse);
        limit_.push_back(0xffffffffu / p);
    }
}

namespace {

// h(p^e) = sigma(p^e) / p^e = 1 + 1/p + ... + 1/p^e.
double abundancyOfPower(std::uint32_t p, std::uint32_t exponent) {
    double sum = 1.0;
    double inversePower = 1.0;
    for (std::uint32_t k = 0; k < exponent; ++k) {
        inversePower /= p;
        sum += inversePower;
    }
    return sum;
}

}  // namespace

void TrialDivider::factorize(std::uint32_t n, Factorization& result, float abundancy) const {
    // What of the estimate the factors found so far leave unexplained. With
    // no estimate it never falls to the mark, and only the root stops.
    double unexplained = abundancy > 0 ? abundancy : 1e30;
    result.count = 0;
    if (n % 2 == 0) {
        const auto twos = static_cast<std::uint32_t>(std::countr_zero(n));
        result.factor[result.count++] = {2, twos};
        n >>= twos;
        unexplained /= abundancyOfPower(2, twos);
    }
    for (std::size_t i = 0; i < primes_.size() && unexplained >= explainedAbove_; ++i) {
        const std::uint32_t p = primes_[i];
        if (std::uint64_t{p} * p > n) break;  // what is left is 1 or a prime
        std::uint32_t quotient = n * inverse_[i];
        if (quotient > limit_[i]) continue;
        std::uint32_t exponent = 0;
        do {
            n = quotient;
            ++exponent;
            quotient = n * inverse_[i];
        } while (quotient <= limit_[i]);
        result.factor[result.count++] = {p, exponent};
        unexplained /= abundancyOfPower(p, exponent);
    }
    // No prime up to the root is left in n: it is 1 or a prime above it.
    if (n > 1) result.factor[result.count++] = {n, 1};
}

std::uint64_t divisorSum(const Factorization& factors) {
    std::uint64_t sum = 1;
    for (int i = 0; i < factors.count; ++i) {
        const std::uint64_t p = factors.factor[i].prime;
        std::uint64_t power = 1;
        std::uint64_t powers = 1;
        for (std::uint32_t e = 0; e < factors.factor[i].exponent; ++e) {
            power *= p;
            powers += power;
        }
        sum *= powers;  // below 2^33 for every n below 2^31
    }
    return sum;
}

}  // namespace hladiny
