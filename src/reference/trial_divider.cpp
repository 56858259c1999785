// Trial division by multiplication with modular inverses.
#include "reference/trial_divider.h"

#include <bit>
#include <cmath>

#include "candidates/small_primes.h"

namespace hladiny {

TrialDivider::TrialDivider(std::uint32_t largest) {
    const auto root = static_cast<std::uint32_t>(std::sqrt(double(largest))) + 1;
    primes_ = oddPrimesUpTo(root);
    // A prime factor up to the root adds at least 1/root to the product of
    // h = sigma(p^e) / p^e; half of that tells "none left" from "one left".
    inverseMark_ = 1.0 / (1.0 + 0.5 / root);
    for (const std::uint32_t p : primes_) {
        // Newton's iteration doubles the correct low bits each round:
        // p * p == 1 mod 8 for odd p, so 3, 6, 12, 24, 48 bits.
        std::uint32_t inverse = p;
        for (int round = 0; round < 4; ++round) inverse *= 2 - p * inverse;
        inverse_.push_back(inverse);
        limit_.push_back(0xffffffffu / p);
    }
}

void TrialDivider::factorize(std::uint32_t n, Factorization& result, float abundancy) const {
    // The factors found so far explain sigma / power of the estimate (both
    // exact products, below 2^34). Trial division goes on while the estimate
    // exceeds that by the mark: estimate * power >= sigma, multiplications
    // only. With no estimate it never stops before the root.
    const double estimate = abundancy > 0 ? double(abundancy) * inverseMark_ : 1e30;
    double power = 1.0;
    double sigma = 1.0;
    bool unexplained = true;
    result.count = 0;
    if (n % 2 == 0) {
        const auto twos = static_cast<std::uint32_t>(std::countr_zero(n));
        result.factor[result.count++] = {2, twos};
        n >>= twos;
        power = double(std::uint64_t{1} << twos);
        sigma = 2.0 * power - 1.0;
        unexplained = estimate * power >= sigma;
    }
    for (std::size_t i = 0; i < primes_.size() && unexplained; ++i) {
        const std::uint32_t p = primes_[i];
        if (std::uint64_t{p} * p > n) break;  // what is left is 1 or a prime
        std::uint32_t quotient = n * inverse_[i];
        if (quotient > limit_[i]) continue;
        std::uint32_t exponent = 0;
        std::uint64_t pe = 1;
        std::uint64_t sum = 1;
        do {
            n = quotient;
            ++exponent;
            pe *= p;
            sum += pe;
            quotient = n * inverse_[i];
        } while (quotient <= limit_[i]);
        result.factor[result.count++] = {p, exponent};
        power *= double(pe);
        sigma *= double(sum);
        unexplained = estimate * power >= sigma;
    }
    // No prime up to the root is left in n: it is 1 or a prime above it.
    if (n > 1) result.factor[result.count++] = {n, 1};
}

}  // namespace hladiny
