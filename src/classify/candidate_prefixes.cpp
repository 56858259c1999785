// The search for the prefixes: depth first, primes in increasing order,
// with the three prunings of candidate_prefixes.h.
#include "classify/candidate_prefixes.h"

#include <algorithm>
#include <cmath>

#include "classify/screen_table.h"
#include "debug_check.h"

namespace hladiny {
namespace {

// The abundancy bound is compared in logarithms. Rounding can only move a
// comparison by about 1e-13 here; with this margin every doubtful case keeps
// the node, which costs nothing but a node whose members all turn out to
// be deficient (their qHigh is exact).
constexpr double kLogMargin = 1e-9;

std::uint32_t largestPrimeOf(std::uint32_t n) {
    std::uint32_t largest = 1;
    for (std::uint32_t p = 2; p * p <= n; ++p) {
        while (n % p == 0) {
            largest = p;
            n /= p;
        }
    }
    return n > 1 ? n : largest;
}

}  // namespace

CandidatePrefixes::CandidatePrefixes(std::uint32_t bound) : bound_(bound) {
    HLADINY_ASSERT(bound < (std::uint32_t{1} << 31));
    // The primes r of the search go up to the root of the bound; the bound
    // on h looks at a few consecutive primes from r on, so a margin more.
    const auto root = static_cast<std::uint32_t>(std::sqrt(double(bound))) + 1;
    primes_ = oddPrimesUpTo(root + 2000);
    primes_.insert(primes_.begin(), 2);
    logPrimeSums_.assign(1, 0.0);
    logMostAbundancy_.assign(1, 0.0);
    for (const std::uint32_t p : primes_) {
        logPrimeSums_.push_back(logPrimeSums_.back() + std::log(double(p)));
        logMostAbundancy_.push_back(logMostAbundancy_.back() + std::log(double(p) / double(p - 1)));
    }
    entriesEndingIn_.resize(primes_.size());
    for (const std::int32_t entry : kScreenValues) {
        const std::uint32_t largest = largestPrimeOf(static_cast<std::uint32_t>(entry));
        const auto at = std::lower_bound(primes_.begin(), primes_.end(), largest) - primes_.begin();
        entriesEndingIn_[static_cast<std::size_t>(at)].push_back(static_cast<std::uint32_t>(entry));
    }

    prefixes_.reserve(50000);
    prefixes_.push_back(Prefix{});
    search(0, 0);
}

void CandidatePrefixes::search(std::uint32_t node, std::size_t firstPrime) {
    const Prefix x = prefixes_[node];  // a copy: the list grows below
    const double logAbundancy = std::log(double(x.sigma) / double(x.m));
    const double logRoom = std::log(double(bound_) / double(x.m)) + kLogMargin;
    for (std::size_t i = firstPrime; i < primes_.size(); ++i) {
        const std::uint64_t r = primes_[i];
        // Every member of x r^f, and of every node below it, is at least
        // x r^2; and r only grows.
        if (std::uint64_t{x.m} * r * r > bound_) break;
        // The most that h can reach on a number y <= bound / x made of
        // primes from r on: y has k such primes, whose product is at least
        // that of the k consecutive primes from r, and h(y) is below the
        // product of p / (p - 1) over its primes, at most that over those k.
        // Both fall as r grows, so the first r that fails ends the loop.
        std::size_t k = i;
        while (k < primes_.size() && logPrimeSums_[k + 1] - logPrimeSums_[i] <= logRoom) ++k;
        const bool runsOut = k == primes_.size();
        const double logMost = logMostAbundancy_[k] - logMostAbundancy_[i];
        if (!runsOut && logAbundancy + logMost < std::log(2.0) - kLogMargin) break;

        std::uint64_t m = x.m;
        std::uint64_t power = 1;
        std::uint64_t powerSum = 1;  // sigma(r^f)
        for (std::uint32_t f = 1;; ++f) {
            m *= r;
            power *= r;
            powerSum += power;
            if (m * r > bound_) break;  // no member, and no node below
            // Only an entry whose largest prime is r can divide m and not x;
            // one that divides m divides every higher power too.
            const auto& entries = entriesEndingIn_[i];
            if (std::any_of(entries.begin(), entries.end(), [&](std::uint32_t e) { return m % e == 0; })) {
                break;
            }
            Prefix prefix;
            prefix.m = static_cast<std::uint32_t>(m);
            prefix.largestPrime = static_cast<std::uint32_t>(r);
            prefix.exponent = f;
            prefix.parent = node;
            prefix.sigma = x.sigma * powerSum;
            // m q is abundant when sigma(m) (q + 1) > 2 m q, for every q when
            // sigma(m) >= 2m, else while q (2m - sigma(m)) < sigma(m).
            std::uint64_t qHigh = bound_ / m;
            if (prefix.sigma < 2 * m) qHigh = std::min(qHigh, (prefix.sigma - 1) / (2 * m - prefix.sigma));
            prefix.qHigh = static_cast<std::uint32_t>(qHigh);
            if (qHigh > r) largestMemberPrime_ = std::max(largestMemberPrime_, prefix.qHigh);
            const auto index = static_cast<std::uint32_t>(prefixes_.size());
            prefixes_.push_back(prefix);

            // m r: within the bound, as checked above; the entries that
            // could divide it end in r.
            const std::uint64_t n = m * r;
            const std::uint64_t sigma = x.sigma * (1 + r * powerSum);  // sigma(x) sigma(r^(f+1))
            if (sigma > 2 * n &&
                std::none_of(entries.begin(), entries.end(), [&](std::uint32_t e) { return n % e == 0; })) {
                repeated_.push_back({static_cast<std::uint32_t>(n), index});
            }
            search(index, i + 1);
        }
    }
}

void CandidatePrefixes::factorsOf(std::uint32_t index, Factorization& factors) const {
    int count = 0;
    for (std::uint32_t i = index; i != 0; i = prefixes_[i].parent) ++count;
    factors.count = count;
    for (std::uint32_t i = index; i != 0; i = prefixes_[i].parent) {
        factors.factor[static_cast<std::size_t>(--count)] = {prefixes_[i].largestPrime, prefixes_[i].exponent};
    }
}

}  // namespace hladiny
