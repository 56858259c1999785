// MemberRule: the kind of a prefix, found once, and the rule for its members.
#include "candidates/member_rule.h"

#include <algorithm>

#include "debug_check.h"

namespace hladiny {
namespace {

// The least q with q (k + 1) > sigma, given s* > k: every member with such a
// q is weird (kNoQ where that passes 32 bits: no q reaches it).
std::uint32_t leastWeirdQ(std::uint64_t sigma, std::uint64_t k) {
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(sigma / (k + 1) + 1, kNoQ));
}

}  // namespace

bool MemberRule::search(SearchPurpose purpose, std::uint64_t n, const Factorization& factors,
                        std::int64_t lo, std::int64_t hi, DivisorSet set) {
    if (observer_ == nullptr) return someDivisorsAddUpToWithin(factors, lo, hi, work_, set);
    SearchTrace trace;
    const bool found = someDivisorsAddUpToWithin(factors, lo, hi, work_, set, &trace);
    observer_->searched({purpose, n, factors, lo, hi, set, trace});
    return found;
}

NodeKind MemberRule::kindOf(std::uint32_t index) {
    SearchNode& prefix = table_[index];
    if (prefix.kind != NodeKind::kAbundant) return prefix.kind;
    const NodeKind parent = table_[prefix.parent].kind;
    // A multiple of a semiperfect number (a perfect one among them) is
    // semiperfect; the parent's kind counts where it is known already.
    bool semiperfect = parent == NodeKind::kPerfect || parent == NodeKind::kSemiperfect;
    if (!semiperfect) {
        // Some proper divisors add up to m exactly when the others add up
        // to the excess sigma(m) - 2m.
        table_.factorsOf(index, factors_);
        const auto excess = static_cast<std::int64_t>(prefix.sigma) - 2 * static_cast<std::int64_t>(prefix.m);
        semiperfect = search(SearchPurpose::kKind, prefix.m, factors_, excess, excess, DivisorSet::kProper);
    }
    if (semiperfect) {
        prefix.kind = NodeKind::kSemiperfect;
        prefix.semiperfectBelow = kEveryQ;
    } else {
        prefix.kind = NodeKind::kWeird;
        prefix.weirdFrom = leastWeirdQ(prefix.sigma, 0);  // s* >= 1 since m is weird
    }
    return prefix.kind;
}

bool MemberRule::memberWeird(const Factorization& memberFactors, std::uint64_t n, std::uint64_t sigma) {
    HLADINY_ASSERT(sigma > 2 * n);
    const auto abundance = static_cast<std::int64_t>(sigma - 2 * n);
    return !search(SearchPurpose::kMember, n, memberFactors, abundance, abundance, DivisorSet::kProper);
}

bool MemberRule::weird(std::uint32_t index, std::uint32_t q) {
    HLADINY_ASSERT(q > table_[index].largestPrime && q <= table_[index].qHigh);
    const NodeKind kind = kindOf(index);
    if (kind == NodeKind::kPerfect || kind == NodeKind::kSemiperfect) return false;

    SearchNode& prefix = table_[index];
    const std::uint64_t m = prefix.m;
    const std::uint64_t sigma = prefix.sigma;
    if (kind == NodeKind::kWeird) {
        // Weird when s* > sigma(m) / q: when no s from 1 to that has m - s
        // in V(m). A "no" holds for every larger q too.
        if (settledWeird(prefix, q)) return true;
        table_.factorsOf(index, factors_);
        const std::uint64_t most = sigma / q;
        const std::uint64_t lo = m > most ? m - most : 0;
        if (!search(SearchPurpose::kRange, m, factors_, static_cast<std::int64_t>(lo),
                    static_cast<std::int64_t>(m - 1), DivisorSet::kProper)) {
            prefix.weirdFrom = leastWeirdQ(sigma, most);
            return true;
        }
    } else {
        // Deficient: semiperfect when q s* is in U(m).
        table_.factorsOf(index, factors_);
        const auto sum = static_cast<std::int64_t>(q * (2 * m - sigma));
        if (search(SearchPurpose::kAllDivisors, m, factors_, sum, sum, DivisorSet::kAll)) return false;
    }
    // Left open: the member itself. q is above every prime of m.
    member_ = factors_;
    member_.factor[static_cast<std::size_t>(member_.count++)] = {q, 1};
    return memberWeird(member_, m * q, sigma * (q + 1));
}

bool MemberRule::repeatedPrimeWeird(std::uint32_t index) {
    // A multiple of a semiperfect m is semiperfect.
    const NodeKind kind = kindOf(index);
    if (kind == NodeKind::kPerfect || kind == NodeKind::kSemiperfect) return false;
    const SearchNode& prefix = table_[index];
    table_.factorsOf(index, member_);
    member_.factor[static_cast<std::size_t>(member_.count - 1)].exponent += 1;
    const std::uint64_t n = std::uint64_t{prefix.m} * prefix.largestPrime;  // below 2^31
    return memberWeird(member_, n, divisorSum(member_));
}

}  // namespace hladiny
