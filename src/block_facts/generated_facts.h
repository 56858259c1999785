// GeneratedFacts: the facts of a block from its candidates, generated from
// their prefixes instead of sieving every number.
//
// The abundant numbers that the scan examines in full are the candidates
// (abundant, no table entry divides them) and the multiples of a table entry
// that follow a screened number (all abundant but the perfect entries). The
// second kind comes with the screen bits; the first is generated: every
// candidate is a member m q of a prefix m (candidates/prefix_search.h), with
// q the next prime of m's walk, or one of the members m P(m). Each prefix
// waits in the bucket of the block of its next member, and a block takes
// out only the prefixes in its own bucket: one visit per member, the
// 6950784 candidates of the whole range (tests/whole_range_test) and the
// members that a table entry divides, where a sieve strikes every number
// many times. Each member is decided by the rule of
// candidates/member_rule.h.
//
// The blocks come in order, each after the one before: the lanes of a scan
// share one GeneratedFacts through lanes/shared_facts.h, which asks for
// them so. A lane that took only its own blocks would still walk every
// member of every prefix to find its own, doubling that walk on two lanes.
// The tables (the prefixes, the prime bits, the screen pattern) are built
// on the first scan and kept for the next ones.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "candidates/member_rule.h"
#include "candidates/prefix_search.h"
#include "candidates/node_table.h"
#include "candidates/prime_bits.h"
#include "block_facts/block_facts.h"
#include "block_facts/member_buckets.h"
#include "block_facts/screen_bits.h"

namespace hladiny {

class GeneratedFacts final : public BlockFactsSource {
public:
    GeneratedFacts();
    ~GeneratedFacts() override;

    // Builds the tables on the first scan (all or nothing: where memory
    // runs out part of the way, nothing is kept), allocates the buckets,
    // and sets the scan up at block 0: the first search for prefixes, and
    // every prefix found filed under the block of its first member. False
    // where the tables or the buckets cannot be had.
    [[nodiscard]] bool prepare(const BlockRange& blocks) override;
    const BlockFacts& workOut(BlockFacts& facts, std::uint32_t block) override;

    // Tells `observer` of the member rule's searches from here on (after
    // prepare(); for the tests and the benchmark).
    void observeSearches(SearchObserver* observer);

private:
    struct Tables;

    // Files every prefix found so far from the first number of `block` on,
    // and searches for the prefixes that the blocks from there need first.
    void startAt(std::uint32_t block);
    // Searches for the prefixes up to `bound` not found yet (the first
    // search, or the one to the end) and files them from `first` on.
    void searchFor(std::uint32_t bound, std::uint32_t first);
    // Files the prefixes among the nodes from `fromNode` on, and the members
    // m P(m) from `fromRepeated` on, from `first` on.
    void fileFrom(std::uint32_t first, std::uint32_t fromNode, std::uint32_t fromRepeated);
    // Files prefix `index` under the block of its first member m q with q at
    // least `from`; drops it when none is left.
    void fileNextMember(std::uint32_t index, std::uint64_t from);
    // The candidates in the block's buckets, into the abundant and weird
    // words.
    void walkBuckets(BlockFacts& facts, std::uint32_t block);
    // The members of prefix `index` in the block, from m q on; gives the
    // levels among them.
    std::int32_t walkMembers(BlockFacts& facts, std::uint32_t index, std::uint32_t q);
    // The member m P(m) of prefix `index`, in the block; 1 where it is a
    // level.
    std::int32_t repeatedPrimeMember(BlockFacts& facts, std::uint32_t index);
    // The pass rule, and the multiples of an entry examined in full.
    void applyPassRule(BlockFacts& facts);

    std::unique_ptr<Tables> tables_;
    BlockRange blocks_;
    std::uint32_t followingBlock_ = 0;  // the block that goes on from the one before
    // Every member waiting for its block: the next member m q of each
    // prefix, and each member m P(m) (filed with q = P(m)).
    MemberBuckets buckets_;
    HeapArray<std::uint64_t> divisible_;  // the block's screen bits
};

}  // namespace hladiny
