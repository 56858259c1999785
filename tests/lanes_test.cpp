// The lanes' shared facts on one thread: handed out in order, never waited
// for, and where the source keeps them. The engine as a whole, with the
// writer, is simulated in schedule_test.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "block_facts/block_facts.h"
#include "block_facts/block_range.h"
#include "lanes/shared_facts.h"

namespace hladiny {
namespace {

// A source that counts what it is asked, and gives each block's number as
// its level count; `whileWorking` runs inside each block's working out.
class CountingSource final : public BlockFactsSource {
public:
    bool prepare(const BlockRange& blocks) override {
        blocks_ = blocks;
        return true;
    }
    const BlockFacts& workOut(BlockFacts& scratch, std::uint32_t block) override {
        asked.push_back(block);
        if (whileWorking) whileWorking();
        scratch.clear(blocks_.first(block), blocks_.count(block));
        scratch.levelsInBlock = static_cast<std::int32_t>(block);
        return scratch;
    }
    std::vector<std::uint32_t> asked;
    std::function<void()> whileWorking;

private:
    BlockRange blocks_;
};

// Two lanes' shared facts over 20 blocks of 64 from a source, and each
// lane's own facts.
template <typename Source>
struct TwoLanes {
    explicit TwoLanes(std::unique_ptr<Source> owned) : source(*owned), shared(std::move(owned), 64, 2) {
        EXPECT_TRUE(shared.prepare(BlockRange(1, 64 * 20, 64)));
    }
    BlockFacts& own(std::uint32_t block) { return block % 2 == 0 ? lane0 : lane1; }
    // The lane's moves until it has the block's facts.
    const BlockFacts& collect(std::uint32_t block) {
        const BlockFacts* facts = nullptr;
        while (facts == nullptr) {
            if (shared.collect(block % 2, own(block), block, facts) == SharedFacts::Collected::kMustWait) {
                throw std::runtime_error("told to wait with no other lane working");
            }
        }
        return *facts;
    }

    Source& source;
    SharedFacts shared;
    BlockFacts lane0{64};
    BlockFacts lane1{64};
};

// Two lanes taking their blocks in the engine's order: the source sees
// every block once, in order, one block a move; each lane gets its own. A
// lane that runs a whole round ahead of the other is refused rather than
// handed a block that overwrote one not yet taken.
TEST(SharedFacts, HandOutEveryBlockInOrderAndRefuseALaneThatRunsAhead) {
    TwoLanes lanes(std::make_unique<CountingSource>());
    for (const std::uint32_t block : {1u, 0u, 3u, 2u, 4u, 5u}) {
        EXPECT_EQ(lanes.collect(block).levelsInBlock, static_cast<std::int32_t>(block));
    }
    EXPECT_EQ(lanes.source.asked, (std::vector<std::uint32_t>{0, 1, 2, 3, 4, 5}));
    // Lane 1's first move for block 7 claims 6, its second works 6 out for
    // lane 0; meanwhile lane 0 is told to wait.
    const BlockFacts* facts = nullptr;
    EXPECT_EQ(lanes.shared.collect(1, lanes.lane1, 7, facts), SharedFacts::Collected::kClaimed);
    EXPECT_EQ(lanes.shared.collect(0, lanes.lane0, 6, facts), SharedFacts::Collected::kMustWait);
    EXPECT_EQ(lanes.source.asked.back(), 5u);
    EXPECT_EQ(lanes.shared.collect(1, lanes.lane1, 7, facts), SharedFacts::Collected::kWorkedOut);
    EXPECT_EQ(facts, nullptr);
    EXPECT_EQ(lanes.source.asked.back(), 6u);
    // Lane 1 asks for 7, 9, 11 while lane 0 has not taken 6, 8, 10: the
    // ring's four slots hold 6 and 8, and 10 would need 6's slot.
    EXPECT_EQ(lanes.collect(7).levelsInBlock, 7);
    EXPECT_EQ(lanes.collect(9).levelsInBlock, 9);
    EXPECT_THROW(lanes.collect(11), std::logic_error);
}

// While one lane works a block out, it holds no lock: another lane that
// asks then is told to wait, at once, and changes nothing.
TEST(SharedFacts, ALaneThatFindsAnotherWorkingIsToldToWait) {
    TwoLanes lanes(std::make_unique<CountingSource>());
    std::vector<SharedFacts::Collected> toldWhileWorking;
    lanes.source.whileWorking = [&] {
        const BlockFacts* facts = nullptr;
        toldWhileWorking.push_back(lanes.shared.collect(1, lanes.lane1, 1, facts));
        EXPECT_EQ(facts, nullptr);
    };
    EXPECT_EQ(lanes.collect(0).levelsInBlock, 0);
    lanes.source.whileWorking = nullptr;
    EXPECT_EQ(toldWhileWorking, (std::vector<SharedFacts::Collected>{SharedFacts::Collected::kMustWait}));
    EXPECT_EQ(lanes.collect(1).levelsInBlock, 1);
    EXPECT_EQ(lanes.source.asked, (std::vector<std::uint32_t>{0, 1}));
}

// A source that keeps the facts of every block itself, as the benchmark's
// facts worked out beforehand do: the lanes get the facts where the source
// keeps them, whether their own or kept in the ring for them.
class KeepingSource final : public BlockFactsSource {
public:
    bool prepare(const BlockRange& blocks) override {
        kept.clear();
        for (std::uint32_t b = 0; b < blocks.blocks(); ++b) {
            kept.push_back(std::make_unique<BlockFacts>(blocks.blockSize()));
            kept.back()->clear(blocks.first(b), blocks.count(b));
            kept.back()->levelsInBlock = 100 + static_cast<std::int32_t>(b);
        }
        return true;
    }
    const BlockFacts& workOut(BlockFacts&, std::uint32_t block) override { return *kept[block]; }
    std::vector<std::unique_ptr<BlockFacts>> kept;
};

TEST(SharedFacts, HandOutTheFactsWhereTheSourceKeepsThem) {
    TwoLanes lanes(std::make_unique<KeepingSource>());
    // Block 1 first: block 0 is worked out for lane 0 and kept in the ring.
    for (const std::uint32_t block : {1u, 0u, 2u, 3u, 5u, 4u}) {
        const BlockFacts& got = lanes.collect(block);
        EXPECT_EQ(&got, lanes.source.kept[block].get()) << block;
        EXPECT_EQ(got.levelsInBlock, 100 + static_cast<std::int32_t>(block));
    }
    EXPECT_EQ(lanes.lane0.levelsInBlock, 0);  // the lanes' own facts are left as they were
    EXPECT_EQ(lanes.lane1.levelsInBlock, 0);
}

}  // namespace
}  // namespace hladiny
