// PrefixSearch: finds the prefixes of the candidates up to the last number
// (the abundant numbers that no screening table entry divides), grouped by
// what is left of each once its largest prime is taken out.
//
// A candidate n has a largest prime q; write n = m q. Its prefix m is found
// by a depth-first search over the numbers made of increasing primes, m =
// x r^f with r above every prime of x, keeping a node only while it can
// still lead to a candidate: m r at most the bound, no table entry dividing
// m (only an entry whose largest prime is r can begin to divide it), and
// h(x) B(r, bound / x) at least 2, where h is sigma(n) / n and B the most
// that h can reach over numbers up to bound / x made of primes from r on.
// Up to 1222000001 the search keeps 45026 nodes, 42071 of which are
// prefixes (they have members; tests/candidates_test); the candidates are then
//
//   * m q for every prime q with P(m) < q <= qHigh(m), where P(m) is the
//     largest prime of m and qHigh the largest q with m q within the last
//     number and abundant (all q when m is abundant or perfect), less those
//     that a table entry divides (only possible for q up to 83, the largest
//     prime of an entry, since none divides m), and
//   * m P(m), where the largest prime appears more than once (31531 of them,
//     listed in the table).
//
// docs/ALGORITHMS.md proves that this gives every candidate exactly once.
//
// The search runs in at most two stages. A scan that starts low searches
// first up to a little past its first blocks (a few thousand nodes,
// where all 45026 take a few milliseconds and the memory for them), and to
// the last number once it gets there. The search with the smaller bound
// keeps a subset of the nodes, in the same order, so the second stage meets
// the nodes of the first again in their order, tells them by their m, keeps
// their indices and adds only the others.
#pragma once

#include <cstdint>
#include <vector>

#include "candidates/node_table.h"

namespace hladiny {

class PrefixSearch {
public:
    // The candidates up to `last` (below 2^31, and at least 73^2 = 5329, so
    // that the list of primes reaches 83, the largest prime of a table
    // entry), their prefixes into `table`, which holds the root alone.
    // Nothing is searched yet.
    PrefixSearch(std::uint32_t last, NodeTable& table);

    // The first stage: the prefixes of every candidate up to `bound` (at most
    // last). Once, before anything else is searched.
    void searchFirst(std::uint32_t bound);
    // The rest: the prefixes of every candidate up to last, beyond those
    // that the first stage found. Nothing more once it has run.
    void searchToTheEnd();

    // Every candidate up to this has its prefix in the table; 0 before the
    // first stage.
    std::uint32_t searchedUpTo() const { return searched_; }
    // The largest qHigh of a prefix with members, of those found so far.
    std::uint32_t largestMemberPrime() const { return largestMemberPrime_; }
    // A bound on it known before any search: the largest q of a member up
    // to `last` (docs/ALGORITHMS.md proves it).
    static std::uint32_t mostMemberPrime(std::uint32_t last);
    // The primes whose runs bound the abundancy: those up to the root of
    // `last` and the next two (3731 for the whole range).
    std::size_t boundPrimes() const { return primes_.size(); }

private:
    // Searches the children of `node` with primes from primes_[firstPrime]
    // on, and below them.
    void searchBelow(std::uint32_t node, std::size_t firstPrime);
    // The children x r^f of `node` (x) for r = primes_[i] and f = 1, 2, ...
    void searchPowersOf(std::uint32_t node, const SearchNode& x, std::size_t i);
    // Whether the loop over r at a node with this abundancy and yMost (the
    // most its cofactor may be) goes on at primes_[i].
    bool mayLeadToCandidates(double abundancy, std::uint64_t yMost, std::size_t i) const;
    // Whether a table entry whose largest prime is primes_[i] divides n.
    bool entryEndingInDivides(std::size_t i, std::uint64_t n) const;
    // A node m = x r^f not found before, its record and its member m r
    // where that is a candidate; gives its index.
    std::uint32_t addNode(std::uint32_t node, const SearchNode& x, std::size_t i, std::uint32_t f,
                          std::uint64_t m, std::uint64_t powerSum);
    std::uint32_t qHigh(std::uint64_t m, std::uint64_t sigma) const;

    NodeTable& table_;
    std::uint32_t last_;
    std::uint32_t searched_ = 0;
    std::uint32_t bound_ = 0;  // of the stage at hand
    // The nodes of the first stage, in the order in which the second meets
    // them again: the next one to meet, and the end of them.
    std::uint32_t nextFoundBefore_ = 1;
    std::uint32_t foundBeforeEnd_ = 1;
    std::vector<std::uint32_t> primes_;           // 2 and the odd primes (see the constructor)
    std::vector<double> mostAbundancy_;           // product of p / (p - 1) over primes_[0 .. i - 1]
    std::vector<std::vector<std::uint32_t>> entriesEndingIn_;  // table entries by their largest prime's index
    std::uint32_t largestMemberPrime_ = 0;
};

}  // namespace hladiny
