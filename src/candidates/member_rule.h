// MemberRule: whether a candidate is weird, decided from its prefix.
//
// A candidate n = m q (prefix_search.h) with q a prime that does not divide
// m has the proper divisors d and q d' for d | m and d' a proper divisor of
// m. With U(m) the sums of subsets of all divisors of m, V(m) those of its
// proper divisors and s* the least s >= 0 with m - s in V(m), n is
// semiperfect exactly when some s >= s* has q s in U(m) and m - s in V(m)
// (docs/ALGORITHMS.md). So, by what m is:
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
// proper divisors of n itself. What is learned of each m is written into
// its record in the node table (the kind, and semiperfectBelow and
// weirdFrom, which the walk over the members reads), so each prefix is
// searched at most once for its kind.
#pragma once

#include <cstdint>

#include "candidates/divisor_subset_sum.h"
#include "candidates/factorization.h"
#include "candidates/node_table.h"

namespace hladiny {

// Why the rule searched: a prefix's kind, V(m) for a range, U(m), a whole
// member.
enum class SearchPurpose { kKind, kRange, kAllDivisors, kMember };

// One search of the rule, as an observer is told of it.
struct SearchRecord {
    SearchPurpose purpose;
    std::uint64_t n;  // the prefix or member it was made for
    const Factorization& factors;
    std::int64_t lo;
    std::int64_t hi;
    DivisorSet set;
    SearchTrace trace;
};

// What watches the rule's searches: the tests and the benchmark count them;
// the program has none, and pays a test of a null pointer per search.
class SearchObserver {
public:
    virtual ~SearchObserver() = default;
    virtual void searched(const SearchRecord& record) = 0;
};

class MemberRule {
public:
    explicit MemberRule(NodeTable& table) : table_(table) {}

    // For the candidate m q of prefix `index`, q a prime above P(m) and at
    // most qHigh.
    bool weird(std::uint32_t index, std::uint32_t q);
    // The same, read first from what the prefix's record has settled (weird
    // from weirdFrom on, semiperfect below semiperfectBelow), as the walk
    // over the members asks it: most members need no more than that.
    bool weirdAsRecorded(std::uint32_t index, std::uint32_t q) {
        const SearchNode& prefix = table_[index];
        if (settledWeird(prefix, q)) return true;
        if (q < prefix.semiperfectBelow) return false;
        return weird(index, q);
    }
    // For the candidate m P(m) of prefix `index`.
    bool repeatedPrimeWeird(std::uint32_t index);

    // Tells `observer` of every search from here on (none: nullptr, as the
    // program has it).
    void observe(SearchObserver* observer) { observer_ = observer; }

private:
    // A member of a weird m that the record settles: q s* > sigma(m) is
    // known for every q from weirdFrom on.
    static bool settledWeird(const SearchNode& prefix, std::uint32_t q) { return q >= prefix.weirdFrom; }
    // The kind of an abundant m, searched the first time it is asked.
    NodeKind kindOf(std::uint32_t index);
    bool memberWeird(const Factorization& memberFactors, std::uint64_t n, std::uint64_t sigma);
    // Whether some divisors of the number `n` with these factors add up to
    // a value from lo to hi; told to the observer, where there is one.
    bool search(SearchPurpose purpose, std::uint64_t n, const Factorization& factors, std::int64_t lo,
                std::int64_t hi, DivisorSet set);

    NodeTable& table_;
    Factorization factors_;  // of the prefix at hand
    Factorization member_;   // of the member at hand
    OddDivisorWork work_;
    SearchObserver* observer_ = nullptr;
};

}  // namespace hladiny
