// GeneratedFacts: the buckets of prefixes, the members of a block, and the
// facts made of them and the screen bits.
#include "block_facts/generated_facts.h"

#include <algorithm>

#include "block_facts/tuning.h"
#include "debug_check.h"
#include "rules/pass_rule.h"

namespace hladiny {
namespace {

// A number's bit in its block's words, by its offset from the block's first
// number (below the block's count, so 32 bits wide on every machine).
void setBit(const HeapArray<std::uint64_t>& words, std::uint32_t offset) {
    words[offset / 64] |= std::uint64_t{1} << (offset % 64);
}

bool bitAt(const HeapArray<std::uint64_t>& words, std::uint32_t offset) {
    return ((words[offset / 64] >> (offset % 64)) & 1u) != 0;
}

}  // namespace

// What is built once, on the first scan, for every scan up to `last`. The
// small lists come first and the large arrays (the node table, the prime
// bits) last, so that where memory runs out it is at one of those, which
// say so, rather than at a list, which would end the run.
struct GeneratedFacts::Tables {
    explicit Tables(std::uint32_t lastNumber)
        : last(lastNumber), search(lastNumber, table), rule(table), primes(PrefixSearch::mostMemberPrime(lastNumber)) {
        table.allocate();
    }

    std::uint32_t last;
    NodeTable table{NodeTable::Unallocated{}};
    PrefixSearch search;
    MemberRule rule;
    ScreenBits screen;
    PrimeBits primes;  // every q of every member

    // Whether the tables' large arrays could be had.
    bool allocated() const { return table.allocated() && primes.allocated(); }
};

GeneratedFacts::GeneratedFacts() = default;
GeneratedFacts::~GeneratedFacts() = default;

void GeneratedFacts::observeSearches(SearchObserver* observer) { tables_->rule.observe(observer); }

bool GeneratedFacts::prepare(const BlockRange& blocks) {
    if (!tables_ || tables_->last != blocks.last()) {
        tables_.reset();
        tables_ = std::make_unique<Tables>(blocks.last());
        if (!tables_->allocated()) {
            tables_.reset();
            return false;
        }
    }
    // The buckets' batches are allocated on the first scan and kept (reset
    // allocates again only for more than it has). One entry waits at a time
    // for each prefix with members and for each member m P(m).
    if (!buckets_.reset(blocks.blocks(), NodeTable::kMostNodes + NodeTable::kMostRepeated)) return false;
    if (divisible_.size() != blocks.blockSize() / 64) {
        divisible_ = HeapArray<std::uint64_t>::allocate(blocks.blockSize() / 64);
        if (!divisible_) return false;
    }
    blocks_ = blocks;
    startAt(0);
    return true;
}

void GeneratedFacts::startAt(std::uint32_t block) {
    buckets_.empty(blocks_.blocks());
    const std::uint32_t first = blocks_.first(block);
    const std::uint32_t last = blocks_.last();
    // Prefixes found by an earlier search, filed anew; then the search, as
    // far as the scan needs it to begin.
    fileFrom(first, 1, 0);
    searchFor(last - first < kFirstSearchReach ? last : first + kFirstSearchReach, first);
    followingBlock_ = block;
}

void GeneratedFacts::searchFor(std::uint32_t bound, std::uint32_t first) {
    PrefixSearch& search = tables_->search;
    if (bound <= search.searchedUpTo()) return;
    const NodeTable& table = tables_->table;
    const std::uint32_t nodesBefore = table.size();
    const auto repeatedBefore = static_cast<std::uint32_t>(table.repeatedPrimeMembers().size());
    if (search.searchedUpTo() == 0) {
        search.searchFirst(bound);
    } else {
        search.searchToTheEnd();
    }
    fileFrom(first, nodesBefore, repeatedBefore);
}

void GeneratedFacts::fileFrom(std::uint32_t first, std::uint32_t fromNode, std::uint32_t fromRepeated) {
    const NodeTable& table = tables_->table;
    for (std::uint32_t index = std::max(fromNode, 1u); index < table.size(); ++index) {
        const SearchNode& prefix = table[index];
        if (prefix.qHigh <= prefix.largestPrime) continue;  // no members
        // The least q with m q >= first, where that is above P(m); in 32
        // bits, since first < 2^31.
        std::uint32_t from = prefix.largestPrime + 1u;
        if (std::uint64_t{prefix.m} * from < first) from = (first - 1) / prefix.m + 1;
        fileNextMember(index, from);
    }
    const std::span<const RepeatedPrimeMember> repeated = table.repeatedPrimeMembers();
    for (std::uint32_t r = fromRepeated; r < repeated.size(); ++r) {
        if (repeated[r].n < first) continue;
        const SearchNode& prefix = table[repeated[r].prefix];
        HLADINY_ASSERT(std::uint64_t{prefix.m} * prefix.largestPrime == repeated[r].n);
        buckets_.add(blocks_.blockOf(repeated[r].n), {repeated[r].prefix, prefix.largestPrime});
    }
}

void GeneratedFacts::fileNextMember(std::uint32_t index, std::uint64_t from) {
    const SearchNode& prefix = tables_->table[index];
    if (from > prefix.qHigh) return;
    const std::uint32_t q = tables_->primes.nextPrime(static_cast<std::uint32_t>(from));
    if (q > prefix.qHigh) return;  // also PrimeBits::kNone
    // Within the last number, since q <= qHigh: 32 bits.
    buckets_.add(blocks_.blockOf(prefix.m * q), {index, q});
}

const BlockFacts& GeneratedFacts::workOut(BlockFacts& facts, std::uint32_t block) {
    HLADINY_ASSERT(tables_ != nullptr && block < blocks_.blocks());
    if (block != followingBlock_) startAt(block);
    followingBlock_ = block + 1;
    const std::uint32_t first = blocks_.first(block);
    const std::uint32_t count = blocks_.count(block);
    // Past the first search: the one to the end.
    if (first + (count - 1) > tables_->search.searchedUpTo()) searchFor(blocks_.last(), first);

    // 1. The screen bits; 2. the candidates of the block and their kind,
    // straight into the abundant and level words; 3. the pass rule.
    facts.clear(first, count);
    tables_->screen.divisible(first, count, divisible_.get());
    walkBuckets(facts, block);
    applyPassRule(facts);
    return facts;
}

void GeneratedFacts::walkBuckets(BlockFacts& facts, std::uint32_t block) {
    const NodeTable& table = tables_->table;
    PrimeBits& primes = tables_->primes;
    buckets_.drain(block, [&](const MemberBuckets::Entry* entries, std::uint32_t entryCount) {
        // The prefixes of a batch lie anywhere in the table, and so do their
        // members' primes: all are asked for before the first is walked.
        for (std::uint32_t i = 0; i < entryCount; ++i) {
            __builtin_prefetch(&table[entries[i].prefix]);
            primes.prefetch(entries[i].q);
        }
        // A member m q has q above P(m); q = P(m) marks the member m P(m).
        for (std::uint32_t i = 0; i < entryCount; ++i) {
            const MemberBuckets::Entry entry = entries[i];
            facts.levelsInBlock += entry.q == table[entry.prefix].largestPrime
                                       ? repeatedPrimeMember(facts, entry.prefix)
                                       : walkMembers(facts, entry.prefix, entry.q);
        }
    });
}

std::int32_t GeneratedFacts::repeatedPrimeMember(BlockFacts& facts, std::uint32_t index) {
    const SearchNode& prefix = tables_->table[index];
    const auto offset = static_cast<std::uint32_t>(std::uint64_t{prefix.m} * prefix.largestPrime - facts.first);
    setBit(facts.abundant, offset);
    if (!tables_->rule.repeatedPrimeWeird(index)) return 0;
    setBit(facts.levels, offset);
    return 1;
}

std::int32_t GeneratedFacts::walkMembers(BlockFacts& facts, std::uint32_t index, std::uint32_t q) {
    const SearchNode& prefix = tables_->table[index];
    PrimeBits& primes = tables_->primes;
    const std::uint64_t m = prefix.m;
    const std::uint32_t qHigh = prefix.qHigh;
    const std::uint64_t first = facts.first;
    const std::uint64_t end = first + facts.count;
    HLADINY_ASSERT(m * q >= first && m * q < end);
    std::int32_t levels = 0;
    do {
        const auto offset = static_cast<std::uint32_t>(m * q - first);  // m q < end
        // No table entry divides m, so one divides m q only where q divides
        // the entry: for q up to 83, the largest prime of an entry. The
        // member's screen bit, at hand for the pass rule, says so for every
        // q: such a member is no candidate, and its facts come with the
        // screen bits.
        if (!bitAt(divisible_, offset)) {
            setBit(facts.abundant, offset);
            if (tables_->rule.weirdAsRecorded(index, q)) {
                setBit(facts.levels, offset);
                ++levels;
            }
        }
        q = primes.nextPrime(q + 1);
    } while (q <= qHigh && m * q < end);
    fileNextMember(index, q);
    return levels;
}

void GeneratedFacts::applyPassRule(BlockFacts& facts) {
    const std::uint32_t words = facts.words();
    screenedInPass(divisible_.get(), words,
                   screenedBefore(static_cast<std::int32_t>(facts.first),
                                  static_cast<std::int32_t>(blocks_.passesBegin())),
                   facts.screened.get());
    // The numbers examined in full that are abundant: the candidates, and
    // the multiples of an entry that follow a screened number (the perfect
    // entries themselves aside, below).
    for (std::uint32_t w = 0; w < words; ++w) facts.abundant[w] |= divisible_[w] & ~facts.screened[w];
    for (const std::int32_t perfect : kPerfectEntries) {
        const std::uint64_t offset = static_cast<std::uint64_t>(perfect) - facts.first;
        if (perfect >= static_cast<std::int64_t>(facts.first) && offset < facts.count) {
            const auto at = static_cast<std::uint32_t>(offset);
            facts.abundant[at / 64] &= ~(std::uint64_t{1} << (at % 64));
        }
    }
}

}  // namespace hladiny
