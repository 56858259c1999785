// Brute force for the tests, written without the program's algorithms: the
// divisors of a number by trying every one, and the sums that subsets of
// given values reach, from a table of every sum.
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

}  // namespace hladiny::testing
