// Brute force for the tests, written without the program's algorithms: the
// divisors of a number by trying every one, the sums that subsets of given
// values reach, from a table of every sum, and the weird numbers from both.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace hladiny::testing {

// The divisors of n >= 1 in ascending order, n itself among them only with
// `withItself`: every d up to the root tried, with n / d.
inline std::vector<std::int64_t> divisorsByTrial(std::int64_t n, bool withItself = false) {
    std::vector<std::int64_t> divisors;
    for (std::int64_t d = 1; d * d <= n; ++d) {
        if (n % d != 0) continue;
        divisors.push_back(d);
        if (d * d != n) divisors.push_back(n / d);
    }
    std::sort(divisors.begin(), divisors.end());
    if (!withItself) divisors.pop_back();
    return divisors;
}

// Which sums from 0 to `limit` some subset of `values` adds up to (the
// empty one gives 0): a bit per sum, each value added by shifting the
// table, a word at a time from the top down so that every word read is
// still the one before the value.
class ReachableSums {
public:
    ReachableSums(const std::vector<std::int64_t>& values, std::int64_t limit)
        : limit_(limit), words_(static_cast<std::size_t>(limit) / 64 + 1, 0) {
        words_[0] = 1;
        for (const std::int64_t value : values) {
            if (value > limit) continue;
            const std::size_t wordShift = static_cast<std::size_t>(value) / 64;
            const std::size_t bitShift = static_cast<std::size_t>(value) % 64;
            for (std::size_t w = words_.size(); w-- > wordShift;) {
                std::uint64_t moved = words_[w - wordShift] << bitShift;
                if (bitShift != 0 && w > wordShift) moved |= words_[w - wordShift - 1] >> (64 - bitShift);
                words_[w] |= moved;
            }
        }
    }

    bool has(std::int64_t sum) const {
        if (sum < 0 || sum > limit_) return false;
        return ((words_[static_cast<std::size_t>(sum) / 64] >> (sum % 64)) & 1u) != 0;
    }

private:
    std::int64_t limit_;
    std::vector<std::uint64_t> words_;
};

// The sum of the proper divisors of every number up to `limit` (0 and 1
// have none): each d added to each of its multiples above it.
inline std::vector<std::int64_t> properDivisorSums(std::int32_t limit) {
    std::vector<std::int64_t> sums(static_cast<std::size_t>(limit) + 1, 0);
    for (std::int32_t d = 1; d <= limit / 2; ++d) {
        for (std::int32_t m = 2 * d; m <= limit; m += d) sums[static_cast<std::size_t>(m)] += d;
    }
    return sums;
}

// The weird numbers up to `limit`, given their proper divisor sums: a
// number is semiperfect when a proper divisor of it is, else when a table
// of the sums that its proper divisors reach holds its excess over itself.
inline std::vector<std::int32_t> weirdNumbersUpTo(std::int32_t limit, const std::vector<std::int64_t>& sums) {
    std::vector<bool> semiperfect(static_cast<std::size_t>(limit) + 1, false);
    std::vector<std::int32_t> weird;
    for (std::int32_t n = 2; n <= limit; ++n) {
        const auto at = static_cast<std::size_t>(n);
        if (semiperfect[at]) continue;  // marked by a semiperfect divisor
        bool isSemiperfect = sums[at] == n;
        if (sums[at] > n) {
            isSemiperfect = ReachableSums(divisorsByTrial(n), sums[at] - n).has(sums[at] - n);
            if (!isSemiperfect) weird.push_back(n);
        }
        if (isSemiperfect) {
            for (std::int32_t m = n; m <= limit; m += n) semiperfect[static_cast<std::size_t>(m)] = true;
        }
    }
    return weird;
}

}  // namespace hladiny::testing
