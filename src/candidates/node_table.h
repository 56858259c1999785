// NodeTable: everything known of the nodes of the prefix search, one record
// per node, and the candidates m P(m).
//
// A candidate n (abundant, no screening table entry divides it) with largest
// prime q is m q; m is its prefix (prefix_search.h). The search keeps the
// numbers that may be prefixes as the nodes of a tree (45026 over the whole
// range, 42071 of them with members: the prefixes) and fills the table, the
// member rule (member_rule.h) writes into a prefix's record what it learns
// of its members, and the walk over the members
// (block_facts/generated_facts.h) reads it. Indices never change once given:
// the buckets of the walk refer to prefixes by index.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "candidates/factorization.h"
#include "debug_check.h"
#include "heap.h"

namespace hladiny {

// The two sentinels of what is settled of a prefix's members: a bound above
// every q, so that every member lies below it, or none lies at or above it.
inline constexpr std::uint32_t kEveryQ = 0xffffffffu;
inline constexpr std::uint32_t kNoQ = 0xffffffffu;

// What m is, as far as its members care.
enum class NodeKind : std::uint8_t {
    kDeficient,    // sigma(m) < 2m: each member is decided by itself
    kPerfect,      // sigma(m) = 2m: every member is semiperfect
    kAbundant,     // sigma(m) > 2m, not yet searched: semiperfect or weird
    kSemiperfect,  // abundant and semiperfect: every member is semiperfect
    kWeird,        // abundant and weird: the members from weirdFrom on are weird
};

// 32 bytes, two a cache line; what the walk reads of a prefix comes first,
// in one line. A scan that starts high touches every node at once, and
// each page touched the first time costs the system a little: the record
// holds only what the table needs.
struct alignas(32) SearchNode {
    std::uint32_t m = 1;
    // The members m q: the primes q with P(m) < q <= qHigh (none when
    // qHigh <= P(m)), the numbers up to the last one that are abundant.
    std::uint32_t qHigh = 0;
    // What is settled of the members without a search: those with q below
    // semiperfectBelow are semiperfect (kEveryQ: all of them), those with q
    // from weirdFrom on weird (kNoQ: none known). The member rule moves both.
    std::uint32_t semiperfectBelow = 0;
    std::uint32_t weirdFrom = kNoQ;

    // The sum of all divisors of m, exactly: below 2^32 (docs/ALGORITHMS.md).
    std::uint32_t sigma = 1;
    std::uint32_t parent = 0;        // the node m / P(m)^exponent
    std::uint16_t largestPrime = 1;  // P(m), at most the root of the last number; 1 for the root
    std::uint8_t exponent = 0;       // of P(m) in m
    NodeKind kind = NodeKind::kDeficient;
};
static_assert(sizeof(SearchNode) == 32);

// A candidate m P(m): the largest prime more than once.
struct RepeatedPrimeMember {
    std::uint32_t n;
    std::uint32_t prefix;  // index of m
};

class NodeTable {
public:
    // Capacity for the nodes and the members m P(m) up to the last number
    // examined (the root and 45026, and 31531): the lists never move as they
    // grow, and a scan allocates nothing once it has begun.
    static constexpr std::size_t kMostNodes = 49152;
    static constexpr std::size_t kMostRepeated = 32768;

    // The root alone, m = 1, which has no members; where the capacity
    // cannot be had, nothing (allocated() says which).
    NodeTable() { allocate(); }
    // Nothing yet, until allocate(): for a table that is made after the
    // lists that go with it.
    struct Unallocated {};
    explicit NodeTable(Unallocated) {}
    bool allocate() {
        nodes_ = HeapArray<SearchNode>::allocate(kMostNodes);
        repeated_ = HeapArray<RepeatedPrimeMember>::allocate(kMostRepeated);
        nodeCount_ = 0;
        repeatedCount_ = 0;
        if (!allocated()) return false;
        nodes_[nodeCount_++] = SearchNode{};
        return true;
    }

    // A copy of its own (nothing, where the memory cannot be had).
    NodeTable(const NodeTable& other) {
        if (!allocate() || !other.allocated()) return;
        std::copy_n(other.nodes_.get(), other.nodeCount_, nodes_.get());
        std::copy_n(other.repeated_.get(), other.repeatedCount_, repeated_.get());
        nodeCount_ = other.nodeCount_;
        repeatedCount_ = other.repeatedCount_;
    }
    NodeTable& operator=(const NodeTable&) = delete;

    bool allocated() const { return nodes_ && repeated_; }

    std::uint32_t size() const { return nodeCount_; }
    SearchNode& operator[](std::uint32_t index) { return nodes_[index]; }
    const SearchNode& operator[](std::uint32_t index) const { return nodes_[index]; }

    // Gives the new node's index. Its parent stands before it.
    std::uint32_t add(const SearchNode& node) {
        HLADINY_ASSERT(nodeCount_ < kMostNodes);
        nodes_[nodeCount_] = node;
        return nodeCount_++;
    }

    std::span<const RepeatedPrimeMember> repeatedPrimeMembers() const { return {repeated_.get(), repeatedCount_}; }
    void addRepeatedPrimeMember(RepeatedPrimeMember member) {
        HLADINY_ASSERT(repeatedCount_ < kMostRepeated);
        repeated_[repeatedCount_++] = member;
    }

    // The prime factors of node `index`, ascending, from its parents.
    void factorsOf(std::uint32_t index, Factorization& factors) const {
        int count = 0;
        for (std::uint32_t i = index; i != 0; i = nodes_[i].parent) ++count;
        factors.count = count;
        for (std::uint32_t i = index; i != 0; i = nodes_[i].parent) {
            factors.factor[static_cast<std::size_t>(--count)] = {nodes_[i].largestPrime,
                                                                 nodes_[i].exponent};
        }
    }

private:
    HeapArray<SearchNode> nodes_;
    std::uint32_t nodeCount_ = 0;
    HeapArray<RepeatedPrimeMember> repeated_;
    std::size_t repeatedCount_ = 0;
};

}  // namespace hladiny
