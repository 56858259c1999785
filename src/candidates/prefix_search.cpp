// The search for the prefixes: depth first, primes in increasing order,
// with the three prunings of prefix_search.h.
#include "candidates/prefix_search.h"

#include <algorithm>
#include <cmath>

#include "candidates/small_primes.h"
#include "classify/screen_table.h"
#include "debug_check.h"

namespace hladiny {
namespace {

// The abundancy bound of a node is a ratio of two running products of
// p / (p - 1) over the primes of the list (3731 for the whole range), each
// step rounded twice (times p, then divided by p - 1): with h(x) and the
// product h(x) B rounded once more, within 1.7e-12 of the exact value. Keeping every
// node whose computed bound reaches 2 (1 - kMargin) therefore keeps every
// node whose exact bound reaches 2, which is all that completeness needs;
// rounding can only keep a node more, whose members then all turn out
// deficient (qHigh is exact). docs/ALGORITHMS.md.
constexpr double kMargin = 1e-9;

constexpr std::uint32_t largestPrimeOf(std::uint32_t n) {
    std::uint32_t largest = 1;
    for (std::uint32_t p = 2; p * p <= n; ++p) {
        while (n % p == 0) {
            largest = p;
            n /= p;
        }
    }
    return n > 1 ? n : largest;
}

constexpr std::uint64_t divisorSumByTrial(std::uint32_t n) {
    std::uint64_t sum = 0;
    for (std::uint32_t d = 1; d <= n; ++d) sum += n % d == 0 ? d : 0;
    return sum;
}

// The least m that is abundant or perfect and that no table entry divides:
// of all such prefixes it has the most members m q.
constexpr std::uint32_t leastAbundantPrefix() {
    std::uint32_t m = 1;
    while (divisorSumByTrial(m) < 2ull * m || isMultipleOfEntry(m)) ++m;
    return m;
}
constexpr std::uint32_t kLeastAbundantPrefix = leastAbundantPrefix();
static_assert(kLeastAbundantPrefix == 70);

}  // namespace

std::uint32_t PrefixSearch::mostMemberPrime(std::uint32_t last) {
    // An abundant or perfect m has every q up to last / m, at most
    // last / 70; a deficient m has q < min(2m, last / m) <= sqrt(2 last).
    const auto deficient = static_cast<std::uint32_t>(std::sqrt(2.0 * last));
    return std::max(last / kLeastAbundantPrefix, deficient);
}

PrefixSearch::PrefixSearch(std::uint32_t last, NodeTable& table) : table_(table), last_(last) {
    HLADINY_ASSERT(last < (std::uint32_t{1} << 31) && last >= 73 * 73);
    // The primes r of the search go up to the root of the last number. The
    // bound on h multiplies runs of consecutive primes from such an r, and
    // no run holds two primes above the root (their product alone passes
    // the last number): so the list ends with the second prime above the
    // root (there is one below twice the root, and another below twice
    // that), and no run passes its end.
    const auto root = static_cast<std::uint32_t>(std::sqrt(double(last)));
    primes_ = oddPrimesUpTo(4 * root + 4);
    primes_.insert(primes_.begin(), 2);
    const auto aboveRoot = std::upper_bound(primes_.begin(), primes_.end(), root);
    HLADINY_ASSERT(primes_.end() - aboveRoot >= 2);
    primes_.erase(aboveRoot + 2, primes_.end());

    // h reaches at most p / (p - 1) on a power of p: the bound for the
    // primes i to k - 1 is mostAbundancy_[k] / mostAbundancy_[i].
    mostAbundancy_.assign(1, 1.0);
    for (const std::uint32_t p : primes_) mostAbundancy_.push_back(mostAbundancy_.back() * double(p) / double(p - 1));
    entriesEndingIn_.resize(primes_.size());
    for (const std::int32_t entry : kScreenValues) {
        const std::uint32_t largest = largestPrimeOf(static_cast<std::uint32_t>(entry));
        const auto at = std::lower_bound(primes_.begin(), primes_.end(), largest) - primes_.begin();
        // The list reaches 83, the largest prime of an entry (the header's
        // precondition on `last`).
        HLADINY_ASSERT(static_cast<std::size_t>(at) < primes_.size());
        entriesEndingIn_[static_cast<std::size_t>(at)].push_back(static_cast<std::uint32_t>(entry));
    }
}

void PrefixSearch::searchFirst(std::uint32_t bound) {
    HLADINY_ASSERT(searched_ == 0 && bound <= last_ && table_.size() == 1);
    bound_ = bound;
    searchBelow(0, 0);
    searched_ = bound;
    HLADINY_ASSERT(largestMemberPrime_ <= mostMemberPrime(last_));
}

void PrefixSearch::searchToTheEnd() {
    if (searched_ == last_) return;
    bound_ = last_;
    nextFoundBefore_ = 1;  // the root stays at index 0
    foundBeforeEnd_ = table_.size();
    searchBelow(0, 0);
    // Every node of the first stage, met again in its order.
    HLADINY_ASSERT(nextFoundBefore_ == foundBeforeEnd_);
    foundBeforeEnd_ = 1;
    searched_ = last_;
    HLADINY_ASSERT(largestMemberPrime_ <= mostMemberPrime(last_));
}

bool PrefixSearch::mayLeadToCandidates(double abundancy, std::uint64_t yMost, std::size_t i) const {
    const std::uint64_t r = primes_[i];
    // Every member of x r^f, and of every node below it, is at least x r^2;
    // and r only grows.
    if (r * r > yMost) return false;
    // The most that h can reach on a number y <= bound / x made of primes
    // from r on: y has j such primes, whose product is at least that of the
    // j consecutive primes from r, and h(y) is below the product of
    // p / (p - 1) over its primes, at most that over those j. Both fall as r
    // grows, so the first r that fails ends the loop.
    std::size_t k = i;
    for (std::uint64_t product = 1; k < primes_.size() && product * primes_[k] <= yMost; ++k) {
        product *= primes_[k];
    }
    HLADINY_ASSERT(k < primes_.size());  // the run ends before the list (see the constructor)
    return abundancy * (mostAbundancy_[k] / mostAbundancy_[i]) >= 2.0 * (1.0 - kMargin);
}

bool PrefixSearch::entryEndingInDivides(std::size_t i, std::uint64_t n) const {
    const std::vector<std::uint32_t>& entries = entriesEndingIn_[i];
    return std::any_of(entries.begin(), entries.end(), [&](std::uint32_t e) { return n % e == 0; });
}

void PrefixSearch::searchBelow(std::uint32_t node, std::size_t firstPrime) {
    const SearchNode x = table_[node];  // a copy: the table grows below
    const double abundancy = double(x.sigma) / double(x.m);
    const std::uint64_t yMost = bound_ / x.m;  // what y may be, in x y <= bound
    for (std::size_t i = firstPrime; i < primes_.size() && mayLeadToCandidates(abundancy, yMost, i); ++i) {
        searchPowersOf(node, x, i);
    }
}

void PrefixSearch::searchPowersOf(std::uint32_t node, const SearchNode& x, std::size_t i) {
    const std::uint64_t r = primes_[i];
    std::uint64_t m = x.m;
    std::uint64_t power = 1;
    std::uint64_t powerSum = 1;  // sigma(r^f)
    for (std::uint32_t f = 1;; ++f) {
        m *= r;
        power *= r;
        powerSum += power;
        // No member of m, and no node below it; an entry that divides m
        // divides every higher power too.
        if (m * r > bound_ || entryEndingInDivides(i, m)) return;
        // A node of the first stage, met again in its place in the order.
        const bool foundBefore = nextFoundBefore_ < foundBeforeEnd_ && table_[nextFoundBefore_].m == m;
        const std::uint32_t index = foundBefore ? nextFoundBefore_++ : addNode(node, x, i, f, m, powerSum);
        searchBelow(index, i + 1);
    }
}

std::uint32_t PrefixSearch::addNode(std::uint32_t node, const SearchNode& x, std::size_t i, std::uint32_t f,
                                    std::uint64_t m, std::uint64_t powerSum) {
    const std::uint64_t r = primes_[i];
    SearchNode added;
    added.m = static_cast<std::uint32_t>(m);
    added.parent = node;
    HLADINY_ASSERT(std::uint64_t{x.sigma} * powerSum < (std::uint64_t{1} << 32));
    added.sigma = static_cast<std::uint32_t>(x.sigma * powerSum);
    HLADINY_ASSERT(r < (1u << 16));  // r^2 <= last < 2^31
    added.largestPrime = static_cast<std::uint16_t>(r);
    added.exponent = static_cast<std::uint8_t>(f);
    added.qHigh = qHigh(m, added.sigma);
    if (added.sigma > 2 * m) {
        added.kind = NodeKind::kAbundant;
    } else if (added.sigma == 2 * m) {
        added.kind = NodeKind::kPerfect;
        added.semiperfectBelow = kEveryQ;
    }
    if (added.qHigh > r) largestMemberPrime_ = std::max(largestMemberPrime_, added.qHigh);
    const std::uint32_t index = table_.add(added);

    // m r, within the bound (checked before). The entries that could divide
    // it end in r. It lies above the bound of the first stage if this is the
    // second and it is a candidate: else m would have been found before.
    const std::uint64_t n = m * r;
    const std::uint64_t sigma = std::uint64_t{x.sigma} * (1 + r * powerSum);  // sigma(x) sigma(r^(f+1))
    if (sigma > 2 * n && !entryEndingInDivides(i, n)) {
        table_.addRepeatedPrimeMember({static_cast<std::uint32_t>(n), index});
    }
    HLADINY_ASSERT(table_.size() <= NodeTable::kMostNodes &&
                   table_.repeatedPrimeMembers().size() <= NodeTable::kMostRepeated);
    return index;
}

std::uint32_t PrefixSearch::qHigh(std::uint64_t m, std::uint64_t sigma) const {
    // m q is abundant when sigma(m) (q + 1) > 2 m q: for every q when
    // sigma(m) >= 2m, else while q (2m - sigma(m)) < sigma(m).
    std::uint64_t most = last_ / m;
    if (sigma < 2 * m) most = std::min(most, (sigma - 1) / (2 * m - sigma));
    return static_cast<std::uint32_t>(most);
}

}  // namespace hladiny
