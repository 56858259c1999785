// The search for the prefixes: depth first, primes in increasing order,
// with the three prunings of candidate_prefixes.h.
#include "classify/candidate_prefixes.h"

#include <algorithm>
#include <cmath>

#include "classify/screen_table.h"
#include "debug_check.h"

namespace hladiny {
namespace {

// The abundancy bound is a product of at most a dozen doubles, each rounded
// to 2^-53; the comparison with 2 keeps every node within this margin of
// it, so rounding can only keep a node more, which costs nothing but a node
// whose members all turn out to be deficient (their qHigh is exact).
constexpr double kMargin = 1e-9;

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

CandidatePrefixes::CandidatePrefixes(std::uint32_t last) : last_(last) {
    HLADINY_ASSERT(last < (std::uint32_t{1} << 31));
    // The primes r of the search go up to the root of the bound; the bound
    // on h looks at a few consecutive primes from r on, so a margin more.
    const auto root = static_cast<std::uint32_t>(std::sqrt(double(last))) + 1;
    primes_ = oddPrimesUpTo(root + 2000);
    primes_.insert(primes_.begin(), 2);
    // h reaches at most p / (p - 1) on a power of p: the bound for the
    // primes i to k - 1 is mostAbundancy_[k] / mostAbundancy_[i].
    mostAbundancy_.assign(1, 1.0);
    for (const std::uint32_t p : primes_) mostAbundancy_.push_back(mostAbundancy_.back() * double(p) / double(p - 1));
    entriesEndingIn_.resize(primes_.size());
    for (const std::int32_t entry : kScreenValues) {
        const std::uint32_t largest = largestPrimeOf(static_cast<std::uint32_t>(entry));
        const auto at = std::lower_bound(primes_.begin(), primes_.end(), largest) - primes_.begin();
        entriesEndingIn_[static_cast<std::size_t>(at)].push_back(static_cast<std::uint32_t>(entry));
    }

    prefixes_.reserve(kMostPrefixes);
    repeated_.reserve(kMostRepeated);
    prefixes_.push_back(Prefix{});
}

void CandidatePrefixes::searchUpTo(std::uint32_t bound) {
    if (bound <= searched_) return;
    before_ = searched_;
    bound_ = before_ == 0 ? std::min(bound, last_) : last_;
    const std::size_t foundBefore = prefixes_.size();
    nextFoundBefore_ = 1;  // the root stays at index 0
    search(0, 0, true);
    HLADINY_ASSERT(nextFoundBefore_ == foundBefore);  // every node of the search before, again
    HLADINY_ASSERT(prefixes_.size() <= kMostPrefixes && repeated_.size() <= kMostRepeated);
    searched_ = bound_;
}

bool CandidatePrefixes::mayLeadToCandidates(double abundancy, std::uint64_t room, std::size_t i) const {
    const std::uint64_t r = primes_[i];
    // Every member of x r^f, and of every node below it, is at least x r^2;
    // and r only grows.
    if (r * r > room) return false;
    // The most that h can reach on a number y <= bound / x made of primes
    // from r on: y has j such primes, whose product is at least that of the
    // j consecutive primes from r, and h(y) is below the product of
    // p / (p - 1) over its primes, at most that over those j. Both fall as r
    // grows, so the first r that fails ends the loop.
    std::size_t k = i;
    for (std::uint64_t product = 1; k < primes_.size() && product * primes_[k] <= room; ++k) {
        product *= primes_[k];
    }
    if (k == primes_.size()) return true;  // the list ran out: keep the node
    return abundancy * (mostAbundancy_[k] / mostAbundancy_[i]) >= 2.0 * (1.0 - kMargin);
}

void CandidatePrefixes::search(std::uint32_t node, std::size_t firstPrime, bool nodeFoundBefore) {
    const Prefix x = prefixes_[node];  // a copy: the list grows below
    const double abundancy = double(x.sigma) / double(x.m);
    const std::uint64_t room = bound_ / x.m;  // what y may be, in x y <= bound
    const std::uint64_t roomBefore = before_ / x.m;
    for (std::size_t i = firstPrime; i < primes_.size(); ++i) {
        if (!mayLeadToCandidates(abundancy, room, i)) break;
        const std::uint64_t r = primes_[i];
        // Whether the search before went on at r too: it ended at the same
        // conditions, with its smaller bound.
        const bool rFoundBefore = nodeFoundBefore && before_ != 0 && mayLeadToCandidates(abundancy, roomBefore, i);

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
            if (!entries.empty() &&
                std::any_of(entries.begin(), entries.end(), [&](std::uint32_t e) { return m % e == 0; })) {
                break;
            }
            if (rFoundBefore && m * r <= before_) {
                // Found by the search before, at this place in the order.
                const std::uint32_t index = nextFoundBefore_++;
                HLADINY_ASSERT(prefixes_[index].m == m);
                search(index, i + 1, true);
                continue;
            }
            Prefix prefix;
            prefix.m = static_cast<std::uint32_t>(m);
            prefix.parent = node;
            HLADINY_ASSERT(std::uint64_t{x.sigma} * powerSum < (std::uint64_t{1} << 32));
            prefix.sigma = static_cast<std::uint32_t>(x.sigma * powerSum);
            HLADINY_ASSERT(r < (1u << 16));  // r^2 <= bound < 2^31
            prefix.largestPrime = static_cast<std::uint16_t>(r);
            prefix.exponent = static_cast<std::uint8_t>(f);
            const std::uint32_t qHighOfPrefix = qHigh(prefix);
            if (qHighOfPrefix > r) largestMemberPrime_ = std::max(largestMemberPrime_, qHighOfPrefix);
            const auto index = static_cast<std::uint32_t>(prefixes_.size());
            prefixes_.push_back(prefix);

            // m r: within the bound, as checked above; the entries that
            // could divide it end in r. Above the bound before, if it is a
            // candidate: else m would have been found before.
            const std::uint64_t n = m * r;
            const std::uint64_t sigma = std::uint64_t{x.sigma} * (1 + r * powerSum);  // sigma(x) sigma(r^(f+1))
            if (sigma > 2 * n && (entries.empty() || std::none_of(entries.begin(), entries.end(),
                                                                  [&](std::uint32_t e) { return n % e == 0; }))) {
                repeated_.push_back({static_cast<std::uint32_t>(n), index});
            }
            search(index, i + 1, false);
        }
    }
}

std::uint32_t CandidatePrefixes::qHigh(const Prefix& prefix) const {
    // m q is abundant when sigma(m) (q + 1) > 2 m q: for every q when
    // sigma(m) >= 2m, else while q (2m - sigma(m)) < sigma(m).
    const std::uint64_t m = prefix.m;
    const std::uint64_t sigma = prefix.sigma;
    std::uint64_t most = last_ / m;
    if (sigma < 2 * m) most = std::min(most, (sigma - 1) / (2 * m - sigma));
    return static_cast<std::uint32_t>(most);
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
