// MemberRule: whether a candidate is weird, decided from its prefix.
//
// A candidate n = m q (classify/candidate_prefixes.h) with q a prime that
// does not divide m has the proper divisors d and q d' for d | m and d' a
// proper divisor of m. With U(m) the sums of subsets of all divisors of m,
// V(m) those of its proper divisors and s* the least s >= 0 with m - s in
// V(m), n is semiperfect exactly when some s >= s* has q s in U(m) and
// m - s in V(m) (docs/ALGORITHMS.md). So, by what m is:
//
//   * m semiperfect (s* = 0, perfect m included): so is every member;
//   * m weird (abundant, s* >= 1): a member with q s* > sigma(m) is weird,
//     since q s then exceeds every sum in U(m); this settles nearly all of
//     them (70 q for every prime q above 144, say). It needs no s*, only
//     whether s* <= sigma(m) / q, one search of V(m) for a sum in a range,
//     and a "no" holds for every larger q;
//   * m deficient (s* = 2m - sigma(m)): a member is semiperfect when q s*
//     is in U(m), one search over the divisors of m.
//
// What these leave open, and the members m P(m), go to the search over the
// proper divisors of n itself. What is learned of each m is kept, so each
// prefix is searched at most once for its kind.
#pragma once

#include <cstdint>
#include <vector>

#include "classify/candidate_prefixes.h"
#include "classify/factorize.h"
#include "classify/work_lists.h"

namespace hladiny {

class MemberRule {
public:
    explicit MemberRule(const CandidatePrefixes& prefixes);

    // For the candidate m q of prefix `index`, q a prime above P(m).
    bool weird(std::uint32_t index, std::uint32_t q);
    // For the candidate m P(m) of prefix `index`.
    bool repeatedPrimeWeird(std::uint32_t index);

    // What settles the members of a prefix without asking, once weird() has
    // been asked about one of them: those with q below semiperfectBelow
    // (every member of a semiperfect m) are semiperfect, those with q from
    // weirdFrom on (q s* > sigma(m) for a weird m) weird. The walk over the
    // members keeps these beside each prefix and asks weird() only between.
    struct Settled {
        static constexpr std::uint32_t kNever = 0xffffffffu;  // above every q
        std::uint32_t semiperfectBelow = 0;
        std::uint32_t weirdFrom = kNever;
    };
    Settled settled(std::uint32_t index) const;

    // Searches made, for the benchmark: of a prefix's kind, of V(m) for a
    // range, of U(m), and of a whole member.
    struct Searches {
        std::uint64_t kinds = 0;
        std::uint64_t ranges = 0;
        std::uint64_t allDivisors = 0;
        std::uint64_t members = 0;
    };
    const Searches& searches() const { return searches_; }

private:
    enum class Kind : std::uint8_t { kSemiperfect, kWeird, kDeficient };
    // What is known of an abundant m, in 32 bits: kNotYet, kSemiperfect, or
    // for a weird m its weirdFrom (2 or more): no s up to some k has m - s in
    // V(m), so s* > k, and every member with q >= sigma(m) / (k + 1) + 1 has
    // q s* > sigma(m). At first k = 0: s* >= 1 since m is weird. Saturated
    // at Settled::kNever: every q is below it. A deficient m needs nothing
    // kept: s* = 2m - sigma(m).
    static constexpr std::uint32_t kNotYet = 0;
    static constexpr std::uint32_t kSemiperfectM = 1;

    Kind kindOf(std::uint32_t index);
    bool memberWeird(const Factorization& memberFactors, std::uint64_t n, std::uint64_t sigma);

    const CandidatePrefixes& prefixes_;
    std::vector<std::uint32_t> known_;
    Factorization factors_;  // of the prefix at hand
    Factorization member_;   // of the member at hand
    OddDivisorWork work_;
    Searches searches_;
};

}  // namespace hladiny
