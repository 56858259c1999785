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
//
// The search with a smaller bound keeps a subset of the nodes, in the same
// order, and every candidate up to that bound has its prefix among them. So
// a scan that starts low searches first up to a little past its first
// blocks (a few thousand prefixes, where all 45026 take a millisecond or
// two and the memory for them), and up to the last number once it gets
// there; the second search finds the nodes of the first again, in the same
// order, and adds only the others, so indices never change.
#pragma once

#include <cstdint>
#include <vector>

#include "classify/factorize.h"

namespace hladiny {

// 16 bytes: a scan that starts high touches every prefix at once, and each
// page of memory touched the first time costs the system a little.
struct Prefix {
    std::uint32_t m = 1;
    std::uint32_t parent = 0;        // the prefix m / P(m)^exponent
    // The sum of all divisors of m, exactly: below 2^32, since m < 2^30
    // (m P(m) is at most the bound) and no m that a table entry leaves alone
    // reaches sigma(m) / m = 4 (it has no factor 6, and the product of
    // p / (p - 1) over 2, 5, 7, ..., 23 is 3.86).
    std::uint32_t sigma = 1;
    std::uint16_t largestPrime = 1;  // P(m), at most the root of the bound; 1 for the root
    std::uint8_t exponent = 0;       // of P(m) in m
};

// A candidate m P(m): the largest prime more than once.
struct RepeatedPrimeMember {
    std::uint32_t n;
    std::uint32_t prefix;  // index of m
};

class CandidatePrefixes {
public:
    // Room set aside for the prefixes and the members m P(m) of the last
    // number examined (45026 and 31531): the lists never move as they grow,
    // and a scan allocates nothing once it has begun.
    static constexpr std::size_t kMostPrefixes = 49152;
    static constexpr std::size_t kMostRepeated = 32768;

    // For the candidates up to `last` (below 2^31): every member m q up to
    // last, whatever bound the prefix was found with. Nothing is searched
    // for yet.
    explicit CandidatePrefixes(std::uint32_t last);

    std::uint32_t last() const { return last_; }
    // The bound of the searches so far: every candidate up to it has its
    // prefix here. 0 before the first.
    std::uint32_t searchedUpTo() const { return searched_; }

    // Finds the prefixes of the candidates up to `bound` (at most last) not
    // yet found. The second search that adds anything goes all the way to
    // last, whatever is asked; later ones have nothing to add.
    void searchUpTo(std::uint32_t bound);

    // Index 0 is the root, m = 1, which has no members; a parent always
    // stands before its children.
    const std::vector<Prefix>& prefixes() const { return prefixes_; }
    const std::vector<RepeatedPrimeMember>& repeatedPrimeMembers() const { return repeated_; }

    // The members m q with a prime q above P(m) and at most qHigh are the
    // candidates of the first kind: m q within the last number, and
    // abundant. None when qHigh is at most P(m).
    std::uint32_t qHigh(const Prefix& prefix) const;

    // The largest qHigh of a prefix with members.
    std::uint32_t largestMemberPrime() const { return largestMemberPrime_; }

    // The prime factors of prefix `index`, ascending.
    void factorsOf(std::uint32_t index, Factorization& factors) const;

private:
    // The search below `node`, kept at `bound`; `nodeFoundBefore` when the
    // node was kept at the bound of the search before (`before`), whose
    // nodes come again in the same order and keep their indices.
    void search(std::uint32_t node, std::size_t firstPrime, bool nodeFoundBefore);
    // Whether the loop over r at a node with this abundancy and room (the
    // most its cofactor y may be) goes on at primes_[i].
    bool mayLeadToCandidates(double abundancy, std::uint64_t room, std::size_t i) const;

    std::uint32_t last_;
    std::uint32_t searched_ = 0;
    std::uint32_t bound_ = 0;        // of the search at hand
    std::uint32_t before_ = 0;       // of the search before it
    std::uint32_t nextFoundBefore_ = 0;
    std::vector<std::uint32_t> primes_;       // 2 and the odd primes up to the root of the bound
    std::vector<double> mostAbundancy_;       // product of p / (p - 1) over primes_[0 .. i - 1]
    std::vector<std::vector<std::uint32_t>> entriesEndingIn_;  // table entries by their largest prime's index
    std::vector<Prefix> prefixes_;
    std::vector<RepeatedPrimeMember> repeated_;
    std::uint32_t largestMemberPrime_ = 0;
};

}  // namespace hladiny
