// MemberRule: the kind of a prefix, found once, and the rule for its members.
#include "classify/member_rule.h"

#include <algorithm>

#include "classify/divisor_subset_sum.h"
#include "debug_check.h"

namespace hladiny {
namespace {

// The least q with q (k + 1) > sigma, given s* > k: every member with such a
// q is weird.
std::uint32_t weirdFrom(std::uint64_t sigma, std::uint64_t k) {
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(sigma / (k + 1) + 1, MemberRule::Settled::kNever));
}

}  // namespace

MemberRule::MemberRule(const CandidatePrefixes& prefixes) : prefixes_(prefixes) {
    known_.reserve(CandidatePrefixes::kMostPrefixes);  // grows in place as prefixes are found
    known_.resize(prefixes.prefixes().size(), kNotYet);
}

MemberRule::Kind MemberRule::kindOf(std::uint32_t index) {
    const Prefix& prefix = prefixes_.prefixes()[index];
    const auto m = static_cast<std::int64_t>(prefix.m);
    const auto excess = static_cast<std::int64_t>(prefix.sigma) - 2 * m;  // sigma(m) - 2m
    if (excess < 0) return Kind::kDeficient;
    if (excess == 0) return Kind::kSemiperfect;  // perfect
    // Prefixes found by a later search join the list.
    if (index >= known_.size()) known_.resize(prefixes_.prefixes().size(), kNotYet);
    std::uint32_t& known = known_[index];
    if (known == kNotYet) {
        if (known_[prefix.parent] == kSemiperfectM) {
            known = kSemiperfectM;  // a multiple of a semiperfect number
        } else {
            // Some proper divisors add up to m exactly when the others add
            // up to the excess.
            ++searches_.kinds;
            prefixes_.factorsOf(index, factors_);
            known = someDivisorsAddUpTo(factors_, excess, work_) ? kSemiperfectM : weirdFrom(prefix.sigma, 0);
        }
    }
    return known == kSemiperfectM ? Kind::kSemiperfect : Kind::kWeird;
}

MemberRule::Settled MemberRule::settled(std::uint32_t index) const {
    Settled settled;
    const Prefix& prefix = prefixes_.prefixes()[index];
    if (prefix.sigma == 2ull * prefix.m) {
        settled.semiperfectBelow = Settled::kNever;  // perfect
    } else if (prefix.sigma > 2ull * prefix.m && index < known_.size() && known_[index] != kNotYet) {
        if (known_[index] == kSemiperfectM) {
            settled.semiperfectBelow = Settled::kNever;
        } else {
            settled.weirdFrom = known_[index];
        }
    }
    return settled;
}

bool MemberRule::memberWeird(const Factorization& memberFactors, std::uint64_t n, std::uint64_t sigma) {
    HLADINY_ASSERT(sigma > 2 * n);
    ++searches_.members;
    return !someDivisorsAddUpTo(memberFactors, static_cast<std::int64_t>(sigma - 2 * n), work_);
}

bool MemberRule::weird(std::uint32_t index, std::uint32_t q) {
    const Prefix& prefix = prefixes_.prefixes()[index];
    HLADINY_ASSERT(q > prefix.largestPrime && q <= prefixes_.qHigh(prefix));
    const Kind kind = kindOf(index);
    if (kind == Kind::kSemiperfect) return false;

    const std::uint64_t m = prefix.m;
    const std::uint64_t sigma = prefix.sigma;
    if (kind == Kind::kWeird) {
        // Weird when s* > sigma(m) / q: when no s from 1 to that has m - s
        // in V(m).
        std::uint32_t& known = known_[index];
        const std::uint64_t most = sigma / q;
        if (q >= known) return true;
        prefixes_.factorsOf(index, factors_);
        ++searches_.ranges;
        const std::uint64_t lo = m > most ? m - most : 0;
        if (!someDivisorsAddUpToWithin(factors_, static_cast<std::int64_t>(lo),
                                       static_cast<std::int64_t>(m - 1), work_)) {
            known = weirdFrom(sigma, most);
            return true;
        }
    } else {
        // Deficient: semiperfect when q s* is in U(m).
        prefixes_.factorsOf(index, factors_);
        ++searches_.allDivisors;
        const std::uint64_t sum = q * (2 * m - sigma);
        if (someDivisorsAddUpTo(factors_, static_cast<std::int64_t>(sum), work_, DivisorSet::kAll)) {
            return false;
        }
    }
    // Left open: the member itself. q is above every prime of m.
    member_ = factors_;
    member_.factor[static_cast<std::size_t>(member_.count++)] = {q, 1};
    return memberWeird(member_, m * q, sigma * (q + 1));
}

bool MemberRule::repeatedPrimeWeird(std::uint32_t index) {
    // A multiple of a semiperfect m is semiperfect.
    if (kindOf(index) == Kind::kSemiperfect) return false;
    const Prefix& prefix = prefixes_.prefixes()[index];
    prefixes_.factorsOf(index, member_);
    member_.factor[static_cast<std::size_t>(member_.count - 1)].exponent += 1;
    const std::uint64_t n = std::uint64_t{prefix.m} * prefix.largestPrime;  // below 2^31
    return memberWeird(member_, n, divisorSum(member_));
}

}  // namespace hladiny
