// The facts of a block, generated from the candidates, against the
// reference's block sieve, word by word, where the facts are hardest.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "block_facts/generated_facts.h"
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

}  // namespace
}  // namespace hladiny
