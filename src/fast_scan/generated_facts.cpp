// GeneratedFacts: the buckets of prefixes, the members of a block, and the
// facts made of them and the screen bits.
#include "fast_scan/generated_facts.h"

#include <algorithm>
#include <bit>

#include "debug_check.h"
#include "scan/scan_state.h"
#include "scan/screening_step.h"

namespace hladiny {

// The walk works in 32 bits: numbers, a block added to them, and the
// members' q all stay below 2^32 for numbers below 2^31.
static_assert(kLastExamined < (std::int64_t{1} << 31));

GeneratedFacts::GeneratedFacts(std::uint32_t blockSize)
    : blockSize_(blockSize), divisible_(blockSize / 64) {
    HLADINY_ASSERT(blockSize % 64 == 0 && blockSize > 0);
}

void GeneratedFacts::prepare(std::uint32_t passesBegin) {
    if (!prefixes_) buildTables();
    startScan(passesBegin, passesBegin);
}

// All or nothing: where memory runs out part of the way, nothing is kept,
// and the next prepare() begins again.
void GeneratedFacts::buildTables() {
    auto prefixes = std::make_unique<CandidatePrefixes>(static_cast<std::uint32_t>(kLastExamined));
    auto screen = std::make_unique<const ScreenBits>();
    auto rule = std::make_unique<MemberRule>(*prefixes);
    std::vector<Walk> walks;
    walks.reserve(CandidatePrefixes::kMostPrefixes);
    std::vector<std::uint32_t> nextRepeated;
    nextRepeated.reserve(CandidatePrefixes::kMostRepeated);
    prefixes_ = std::move(prefixes);
    screen_ = std::move(screen);
    rule_ = std::move(rule);
    walks_ = std::move(walks);
    nextRepeated_ = std::move(nextRepeated);
}

void GeneratedFacts::searchUpTo(std::uint32_t bound, std::uint32_t first) {
    const auto prefixesBefore = static_cast<std::uint32_t>(prefixes_->prefixes().size());
    const auto repeatedBefore = static_cast<std::uint32_t>(prefixes_->repeatedPrimeMembers().size());
    prefixes_->searchUpTo(bound);
    const std::vector<Prefix>& all = prefixes_->prefixes();
    const std::vector<RepeatedPrimeMember>& repeated = prefixes_->repeatedPrimeMembers();
    for (std::size_t index = walks_.size(); index < all.size(); ++index) {
        walks_.push_back({all[index].m, prefixes_->qHigh(all[index]), MemberRule::Settled{}});
    }
    nextRepeated_.resize(repeated.size());
    // The largest q is that of the least abundant prefix, 70 (N / 70), which
    // the first search finds already: the second needs no other bits.
    if (!primes_ || primes_->limit() < prefixes_->largestMemberPrime()) {
        primes_ = std::make_unique<PrimeBits>(prefixes_->largestMemberPrime());
    }
    fileFrom(first, prefixesBefore, repeatedBefore);
}

void GeneratedFacts::fileFrom(std::uint32_t first, std::uint32_t fromPrefix, std::uint32_t fromRepeated) {
    const std::vector<Prefix>& all = prefixes_->prefixes();
    for (std::uint32_t index = std::max(fromPrefix, 1u); index < all.size(); ++index) {
        const Prefix& prefix = all[index];
        if (walks_[index].qHigh <= prefix.largestPrime) continue;  // no members
        // The least q with m q >= first, in 32 bits (first < 2^31), where
        // that is above P(m).
        std::uint32_t from = prefix.largestPrime + 1u;
        if (std::uint64_t{prefix.m} * from < first) from = (first - 1) / prefix.m + 1;
        fileNextMember(index, from);
    }
    const std::vector<RepeatedPrimeMember>& repeated = prefixes_->repeatedPrimeMembers();
    for (std::uint32_t r = fromRepeated; r < repeated.size(); ++r) {
        if (repeated[r].n < first) continue;
        const std::uint32_t block = (repeated[r].n - passesBegin_) / blockSize_;
        nextRepeated_[r] = repeatedBucket_[block];
        repeatedBucket_[block] = r + 1;
    }
}

void GeneratedFacts::startScan(std::uint32_t first, std::uint32_t passesBegin) {
    passesBegin_ = passesBegin;
    const auto last = static_cast<std::uint32_t>(kLastExamined);
    const std::uint32_t blocks = (last - passesBegin) / blockSize_ + 1;
    buckets_.reset(blocks);
    buckets_.reserve(static_cast<std::uint32_t>(CandidatePrefixes::kMostPrefixes));
    repeatedBucket_.assign(blocks, 0);
    // Prefixes found by an earlier scan, filed anew; then the search, as far
    // as this scan needs it to begin.
    if (prefixes_->prefixes().size() > 1) fileFrom(first, 1, 0);
    searchUpTo(first > last - kFirstSearch ? last : first + kFirstSearch, first);
}

void GeneratedFacts::fileNextMember(std::uint32_t index, std::uint64_t from) {
    Walk& walk = walks_[index];
    if (from > walk.qHigh) return;
    const std::uint32_t q = primes_->nextPrime(static_cast<std::uint32_t>(from));
    if (q > walk.qHigh) return;  // also PrimeBits::kNone
    // Within the last examined number, since q <= qHigh: 32 bits.
    buckets_.add((walk.m * q - passesBegin_) / blockSize_, {index, q});
}

std::int32_t GeneratedFacts::walkMembers(BlockFacts& facts, std::uint32_t index, std::uint32_t q,
                                         std::uint32_t first, std::uint32_t count) {
    Walk& walk = walks_[index];
    PrimeBits& primes = *primes_;
    const std::uint64_t m = walk.m;
    const std::uint64_t end = std::uint64_t{first} + count;
    HLADINY_ASSERT(m * q >= first && m * q < end);
    std::int32_t levels = 0;
    do {
        const std::uint64_t offset = m * q - first;
        // A table entry divides m q only for q up to 5576: then it is no
        // candidate, and its facts come with the screen bits.
        if (((divisible_[offset / 64] >> (offset % 64)) & 1u) == 0) {
            setBit(facts.abundant, offset);
            bool weird = q >= walk.settled.weirdFrom;
            if (q >= walk.settled.semiperfectBelow && !weird) {
                weird = rule_->weird(index, q);
                walk.settled = rule_->settled(index);
            }
            if (weird) {
                setBit(facts.weird, offset);
                ++levels;
            }
        }
        q = primes.nextPrime(q + 1);
    } while (q <= walk.qHigh && m * q < end);
    fileNextMember(index, q);
    return levels;
}

const BlockFacts& GeneratedFacts::find(BlockFacts& facts, std::uint32_t first, std::uint32_t count,
                                       const ScreenTable& table, std::uint32_t passesBegin) {
    HLADINY_ASSERT(count >= 1 && count <= blockSize_ && (first - passesBegin) % blockSize_ == 0);
    HLADINY_ASSERT(first >= passesBegin && first >= 1 && prefixes_ != nullptr);
    // A scan that prepare() set up goes on here without allocating; one
    // that begins elsewhere (in the tests) sets itself up.
    if (passesBegin != passesBegin_ || first != expectedFirst_) startScan(first, passesBegin);
    expectedFirst_ = std::uint64_t{first} + blockSize_;
    // Past the first search: the second, which goes to the end.
    if (first + (count - 1) > prefixes_->searchedUpTo()) searchUpTo(static_cast<std::uint32_t>(kLastExamined), first);
    facts.first = first;
    facts.count = count;
    facts.levels = 0;  // counted as the members are decided
    const std::uint32_t words = (count + 63) / 64;
    // The candidates go straight into the abundant and weird words.
    std::fill_n(facts.abundant.begin(), words, 0);
    std::fill_n(facts.weird.begin(), words, 0);

    // 1. The screen bits; 2. the candidates of the block and their kind.
    screen_->divisible(first, count, divisible_.data());
    const std::uint32_t block = (first - passesBegin) / blockSize_;
    buckets_.drain(block, [&](const MemberBuckets::Entry* entries, std::uint32_t entryCount) {
        // The prefixes of a node lie anywhere in the list, and so do their
        // members' primes: all are asked for before the first is walked.
        for (std::uint32_t i = 0; i < entryCount; ++i) {
            __builtin_prefetch(&walks_[entries[i].prefix]);
            primes_->prefetch(entries[i].q);
        }
        for (std::uint32_t i = 0; i < entryCount; ++i) {
            facts.levels += walkMembers(facts, entries[i].prefix, entries[i].q, first, count);
        }
    });
    const std::vector<RepeatedPrimeMember>& repeated = prefixes_->repeatedPrimeMembers();
    for (std::uint32_t r = repeatedBucket_[block]; r != 0; r = nextRepeated_[r - 1]) {
        const RepeatedPrimeMember& member = repeated[r - 1];
        setBit(facts.abundant, member.n - first);
        if (rule_->repeatedPrimeWeird(member.prefix)) {
            setBit(facts.weird, member.n - first);
            ++facts.levels;
        }
    }
    repeatedBucket_[block] = 0;

    // 3. The pass rule, and the numbers examined in full that are abundant:
    // the candidates, and the multiples of an entry that follow a screened
    // number (the perfect entries themselves aside, below).
    bool previousScreened = screenedBefore(table, static_cast<std::int32_t>(first),
                                           static_cast<std::int32_t>(passesBegin));
    for (std::uint32_t w = 0; w < words; ++w) {
        const std::uint64_t divisible = divisible_[w];
        const std::uint64_t screened = screenedInPass(divisible, previousScreened);
        previousScreened = (screened >> 63) != 0;
        facts.screened[w] = screened;
        facts.abundant[w] |= divisible & ~screened;
    }
    for (const std::int32_t perfect : kPerfectEntries) {
        const std::uint64_t offset = static_cast<std::uint64_t>(perfect) - first;
        if (perfect >= static_cast<std::int64_t>(first) && offset < count) {
            facts.abundant[offset / 64] &= ~(std::uint64_t{1} << (offset % 64));
        }
    }
    return facts;
}

}  // namespace hladiny
