// GeneratedFacts: the facts of a block from its candidates, generated from
// their prefixes instead of sieving every number.
//
// The abundant numbers that the scan examines in full are the candidates
// (abundant, no table entry divides them) and the multiples of a table entry
// that follow a screened number (all abundant but the perfect entries). The
// second kind comes with the screen bits; the first is generated: every
// candidate is a member m q of a prefix m (classify/candidate_prefixes.h),
// with q the next prime of m's walk, or one of the members m P(m). Each
// prefix waits in the bucket of the block of its next member, and a block
// takes out only the prefixes in its own bucket: about 7.5 million members
// over the whole range, where a sieve strikes every number many times. Each
// member is decided by the rule of classify/member_rule.h.
//
// The blocks come in order, each after the one before (any other block
// starts the buckets anew): the lanes of a scan share one GeneratedFacts
// through fast_scan/shared_facts.h, which asks for them so. A lane that took
// only its own blocks would still walk every member of every prefix to find
// its own, doubling that walk on two lanes. The tables (the prefixes, the
// prime bits, the screen pattern) are built once, on the first scan, in
// about 5 ms.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "classify/candidate_prefixes.h"
#include "classify/member_rule.h"
#include "classify/prime_bits.h"
#include "fast_scan/block_facts.h"
#include "fast_scan/member_buckets.h"
#include "fast_scan/screen_bits.h"

namespace hladiny {

class GeneratedFacts final : public BlockFactsSource {
public:
    explicit GeneratedFacts(std::uint32_t blockSize);

    // Builds the tables on the first scan, and sets every scan up: the
    // buckets, the first search for prefixes, room for the second.
    void prepare(std::uint32_t passesBegin) override;
    const BlockFacts& find(BlockFacts& facts, std::uint32_t first, std::uint32_t count,
                           const ScreenTable& table, std::uint32_t passesBegin) override;

private:
    // The first search for prefixes reaches this far past the start; the
    // second goes to the end (see classify/candidate_prefixes.h).
    static constexpr std::uint32_t kFirstSearch = std::uint32_t{1} << 23;

    void buildTables();
    void startScan(std::uint32_t first, std::uint32_t passesBegin);
    // Searches for the prefixes up to `bound`, grows what the walk keeps
    // beside them, and files the ones found from `first` on.
    void searchUpTo(std::uint32_t bound, std::uint32_t first);
    // Files the prefixes from `fromPrefix` on, and the members m P(m) from
    // `fromRepeated` on, from `first` on.
    void fileFrom(std::uint32_t first, std::uint32_t fromPrefix, std::uint32_t fromRepeated);
    // Files prefix `index` under the block of its first member m q with q at
    // least `from`; drops it when none is left.
    void fileNextMember(std::uint32_t index, std::uint64_t from);
    // The members of prefix `index` in the block, from m q on; gives the
    // levels among them.
    std::int32_t walkMembers(BlockFacts& facts, std::uint32_t index, std::uint32_t q,
                             std::uint32_t first, std::uint32_t count);
    void setBit(std::vector<std::uint64_t>& words, std::uint64_t offset) {
        words[offset / 64] |= std::uint64_t{1} << (offset % 64);
    }

    std::uint32_t blockSize_;
    std::unique_ptr<CandidatePrefixes> prefixes_;
    std::unique_ptr<PrimeBits> primes_;
    std::unique_ptr<const ScreenBits> screen_;

    // The scan at hand: where its passes begin, and the block expected next.
    std::uint32_t passesBegin_ = 0;
    std::uint64_t expectedFirst_ = 0;

    // What the walk reads of a prefix, in one place (a cache line holds
    // four): m, its qHigh, and what the rule has settled of its members.
    struct alignas(16) Walk {
        std::uint32_t m;
        std::uint32_t qHigh;
        MemberRule::Settled settled;
    };

    std::unique_ptr<MemberRule> rule_;
    std::vector<Walk> walks_;  // per prefix
    MemberBuckets buckets_;
    std::vector<std::uint32_t> repeatedBucket_;  // per block: 1 + a repeated-prime member, or 0
    std::vector<std::uint32_t> nextRepeated_;    // per such member, the same

    std::vector<std::uint64_t> divisible_;
};

}  // namespace hladiny
