// The facts of a block, generated from the candidates, against the
// reference's block sieve, word by word, where the facts are hardest.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "block_facts/generated_facts.h"
#include "block_facts/member_buckets.h"
#include "block_facts/tuning.h"
#include "reference/sieved_facts.h"
#include "rules/scan_state.h"
#include "test_scale.h"

namespace hladiny {
namespace {

using testing::kScale;

// The facts of the blocks of a scan whose passes begin at `passesBegin`,
// generated in block order as the lanes' shared source makes them, against
// the block sieve's, word by word: `blocks` blocks of `blockSize` from the
// `from`-th block on (the generator starts its buckets anew there when that
// is not block 0), and the last block of the range.
void expectSameFacts(std::uint32_t passesBegin, std::uint32_t blockSize, std::uint32_t from,
                     std::uint32_t blocks) {
    const BlockRange range(passesBegin, kLastExamined, blockSize);
    GeneratedFacts generated;
    EXPECT_TRUE(generated.prepare(range));
    SievedFacts sieved;
    EXPECT_TRUE(sieved.prepare(range));
    BlockFacts fromPrefixes(blockSize);
    BlockFacts fromSieve(blockSize);
    std::vector<std::uint32_t> wanted;
    for (std::uint32_t b = from; b < std::min(range.blocks(), from + blocks); ++b) wanted.push_back(b);
    if (wanted.empty() || wanted.back() != range.blocks() - 1) wanted.push_back(range.blocks() - 1);
    for (const std::uint32_t b : wanted) {
        const BlockFacts& g = generated.workOut(fromPrefixes, b);
        const BlockFacts& s = sieved.workOut(fromSieve, b);
        SCOPED_TRACE(::testing::Message() << "passes from " << passesBegin << ", block of " << blockSize
                                          << " from " << range.first(b));
        ASSERT_EQ(g.first, range.first(b));
        ASSERT_EQ(g.count, range.count(b));
        for (std::uint32_t w = 0; w < g.words(); ++w) {
            ASSERT_EQ(g.screened[w], s.screened[w]) << "word " << w;
            ASSERT_EQ(g.abundant[w], s.abundant[w]) << "word " << w;
            ASSERT_EQ(g.levels[w], s.levels[w]) << "word " << w;
        }
        ASSERT_EQ(g.levelsInBlock, s.levelsInBlock);
    }
}

TEST(GeneratedFacts, AgreeWithTheBlockSieveWordByWord) {
    struct Blocks {
        std::uint32_t passesBegin;
        std::uint32_t blockSize;
        std::uint32_t fromBlock;
        std::uint32_t blocks;
    };
    const Blocks windows[] = {
        {2, kBlockSize, 0, 40 / kScale},   // from the bottom, the perfect entries
        {3, 4096, 0, 600 / kScale},                         // small blocks, many of them
        {5, 4096, 0, 2060},                                 // across the end of the first search for prefixes
        {4001, 64 * 77, 0, 200 / kScale},                   // after a screened start; an odd block size
        // The first number of the first block (the number after the first
        // pass) of each kind that the facts tell apart: a level, an abundant
        // number that is no level, a screened number, the number after one;
        // and a level that begins a block begun anew (7192), or far up.
        {70, 4096, 0, 2},
        {5624, 4096, 0, 2},
        {72, 4096, 0, 2},
        {73, 4096, 0, 2},
        {3096, 4096, 1, 2},
        // A member m P(m), the largest prime twice (12705 = 3 5 7 11^2),
        // first, and first in a block begun anew.
        {12705, 4096, 0, 2},
        {8609, 4096, 1, 2},
        {1000000190, kBlockSize, 0, 1},
        {1000000078, kBlockSize, 0, 1},
        {11025, 65536, 7, 30 / kScale},                     // begun in the middle of a scan
        {537213601, kBlockSize, 0, 8},     // sums near 2^31
        {1000000007, kBlockSize, 0, 8},
        {1102690001, 32768, 5, 20},                         // the most divisors
        {1221000001, kBlockSize, 0, 8},    // the top, its last block short
        {1222000001, 4096, 0, 1},                           // one number: the last one
    };
    for (const Blocks& w : windows) expectSameFacts(w.passesBegin, w.blockSize, w.fromBlock, w.blocks);
}

// --- The buckets of prefixes -----------------------------------------------

// Many rounds of filing and draining, as the blocks of a scan make them: a
// block's entries, drained, are filed again under later blocks, and every
// entry comes out of its block's bucket once, in the order filed. The
// batches freed are handed out again, so no more are ever in use than one
// partly filled batch a bucket and the full ones.
TEST(MemberBuckets, RoundsOfFilingAndDrainingStayWithinThePool) {
    constexpr std::uint32_t kBlocks = 6;
    constexpr std::uint32_t kEntries = 40;  // in the buckets at any time
    MemberBuckets buckets;
    // A pool for more entries than are filed, so that a batch not handed
    // back shows in the count before it runs past the pool.
    ASSERT_TRUE(buckets.reset(kBlocks, 2 * kEntries));
    const std::uint32_t inUse = kEntries / MemberBuckets::kBatchEntries + kBlocks + 1;
    std::vector<std::vector<std::uint32_t>> filed(kBlocks);
    std::uint32_t next = 0;
    const auto file = [&](std::uint32_t block, std::uint32_t prefix) {
        ASSERT_LE(buckets.batchesTouched(), inUse);
        buckets.add(block, {prefix, prefix * 7});
        filed[block].push_back(prefix);
    };
    for (std::uint32_t prefix = 0; prefix < kEntries; ++prefix) file(prefix % kBlocks, next++);
    for (std::uint32_t round = 0; round < 50; ++round) {
        for (std::uint32_t block = 0; block < kBlocks; ++block) {
            std::vector<std::uint32_t> drained;
            buckets.drain(block, [&](const MemberBuckets::Entry* entries, std::uint32_t count) {
                for (std::uint32_t i = 0; i < count; ++i) {
                    EXPECT_EQ(entries[i].q, entries[i].prefix * 7);
                    drained.push_back(entries[i].prefix);
                }
            });
            ASSERT_EQ(drained, filed[block]) << "round " << round << ", block " << block;
            filed[block].clear();
            // Each one filed again, under a later block (the ring of blocks
            // wraps round, as the next member of a prefix lies further on).
            for (const std::uint32_t prefix : drained) file((block + 1 + prefix % 3) % kBlocks, prefix);
        }
    }
    EXPECT_LE(buckets.batchesTouched(), inUse);
}

}  // namespace
}  // namespace hladiny
