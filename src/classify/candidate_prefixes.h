// CandidatePrefixes: the abundant numbers up to a bound that no screening
// table entry divides (the candidates), grouped by what is left of each
// once its largest prime is taken out.
//
// A candidate n has a largest prime q; write n = m q. Its prefix m is found
// by a depth-first search over the numbers made of increasing primes, m =
// x r^f with r above every prime of x, keeping a node only while it can
// still lead to a candidate: m r at most the bound, no table entry dividing
// m (only an entry whose largest prime is r can begin to divide it), and
// h(x) B(r, bound / x) at least 2, where h is sigma(n) / n and B the most
// that h can reach over numbers up to bound / x made of primes from r on.
// Up to 1222000001 the search keeps 45026 prefixes; the candidates are then
//
//   * m q for every prime q with P(m) < q <= qHigh(m), where P(m) is the
//     largest prime of m and qHigh the largest q with m q within the bound
//     and abundant (all q when m is abundant or perfect), less those that a
//     table entry divides (only possible for q up to 5576), and
//   * m P(m), where the largest prime appears more than once (31531 of them,
//     listed here).
//
// docs/ALGORITHMS.md proves that this gives every candidate exactly once.
#pragma once

#include <cstdint>
#include <vector>

#include "classify/factorize.h"

namespace hladiny {

struct Prefix {
    std::uint32_t m = 1;
    std::uint32_t largestPrime = 1;  // P(m); 1 for the root, m = 1
    std::uint32_t exponent = 0;      // of P(m) in m
    std::uint32_t parent = 0;        // the prefix m / P(m)^exponent
    std::uint64_t sigma = 1;         // the sum of all divisors of m, exactly
    // The members m q with a prime q between largestPrime (exclusive) and
    // qHigh (inclusive) are the candidates of the first kind; none when qHigh
    // is at most largestPrime.
    std::uint32_t qHigh = 0;
};

// A candidate m P(m): the largest prime more than once.
struct RepeatedPrimeMember {
    std::uint32_t n;
    std::uint32_t prefix;  // index of m
};

class CandidatePrefixes {
public:
    // The prefixes of every candidate up to `bound` (below 2^31).
    explicit CandidatePrefixes(std::uint32_t bound);

    std::uint32_t bound() const { return bound_; }

    // Index 0 is the root, m = 1, which has no members; a parent always
    // stands before its children.
    const std::vector<Prefix>& prefixes() const { return prefixes_; }
    const std::vector<RepeatedPrimeMember>& repeatedPrimeMembers() const { return repeated_; }

    // The largest qHigh of a prefix with members.
    std::uint32_t largestMemberPrime() const { return largestMemberPrime_; }

    // The prime factors of prefix `index`, ascending.
    void factorsOf(std::uint32_t index, Factorization& factors) const;

private:
    void search(std::uint32_t node, std::size_t firstPrime);

    std::uint32_t bound_;
    std::vector<std::uint32_t> primes_;       // 2 and the odd primes up to the root of the bound
    std::vector<double> logPrimeSums_;        // sum of log p over primes_[0 .. i - 1]
    std::vector<double> logMostAbundancy_;    // sum of log(p / (p - 1)) over the same
    std::vector<std::vector<std::uint32_t>> entriesEndingIn_;  // table entries by their largest prime's index
    std::vector<Prefix> prefixes_;
    std::vector<RepeatedPrimeMember> repeated_;
    std::uint32_t largestMemberPrime_ = 0;
};

}  // namespace hladiny
