// The lanes' room on one thread: the shared facts handed out in order,
// never waited for, and where the source keeps them; then the engine and
// the threads' moves under the deterministic simulation
// (lane_simulation.h): seeded orders, every order of the smallest
// configurations, and faults at any move, against the straightforward
// scan; and a failed run replayed from its one text.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "block_facts/block_facts.h"
#include "block_facts/block_range.h"
#include "lane_simulation.h"
#include "lanes/shared_facts.h"
#include "test_scale.h"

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

using testing::checkSchedule;
using testing::References;
using testing::SeededSchedule;
using testing::SimulationResult;
using testing::SimulationSetup;
using testing::SimulationWorld;
using testing::window;

// --- The simulation -----------------------------------------------------

struct Configuration {
    const char* name;
    SimulationSetup setup;
};

void PrintTo(const Configuration& configuration, std::ostream* out) { *out << configuration.name; }

SimulationSetup withRunMode(SimulationSetup setup, int runMode, std::int32_t wantedLevel, int enters) {
    setup.runMode = runMode;
    setup.wantedLevel = wantedLevel;
    setup.enters = enters;
    return setup;
}

SimulationSetup withLanes(SimulationSetup setup, std::uint32_t lanes, std::uint32_t lanesOfFacts,
                          std::size_t chunksPerLane, std::size_t chunkBytes) {
    setup.lanes = lanes;
    setup.lanesOfFacts = lanesOfFacts;
    setup.chunksPerLane = chunksPerLane;
    setup.chunkBytes = chunkBytes;
    return setup;
}

// Levels: 836, 4030 and 5830 (the first after 70), 1000000190 far up. The
// facts are generated for blocks that end at 73^2 = 5329 or later.
SimulationSetup from836To5830() { return window(836, 5830 - 836 + 1, 64); }  // blocks begin and end at a level
SimulationSetup levelEndsTheSecondBlock() { return window(5830 - 127, 4 * 64, 64); }
SimulationSetup farUp() { return window(1000000190, 4 * 64, 64); }
SimulationSetup largeBlocks() { return window(836, 3 * 4096, 4096); }  // a block's lines fill several chunks
constexpr std::size_t kLeast = kLeastChunkBytes;

// HLADINY_SEED=<n> runs the seeded schedules from n on (by default from a
// random seed, which a failure names with the rest of its run).
std::uint64_t firstSeed() {
    if (const char* given = std::getenv("HLADINY_SEED")) return std::strtoull(given, nullptr, 10);
    return std::random_device{}();
}

// Seeded schedules per configuration (a tenth where the build runs slower).
constexpr int kSchedules = 240 / testing::kScale;

// Seed s's run of `base`: with no fault, or one fault that s alone
// decides, where it falls taken from s's run without it: the input ending
// at a move, the output failing past a byte, the source throwing at a
// block.
SimulationSetup withFaultOf(const SimulationSetup& base, std::uint64_t s, SimulationWorld& world,
                            References& references) {
    SimulationSetup setup = base;
    const int fault = static_cast<int>(s % 4);
    if (fault == 0) return setup;
    SeededSchedule free(s);
    SimulationResult run;
    checkSchedule(base, world, free, references, &run);
    std::mt19937_64 where(s);
    if (fault == 1) {
        setup.inputEndsAtMove = std::uniform_int_distribution<std::int64_t>(0, run.moves)(where);
    } else if (fault == 2) {
        const std::size_t bytes = std::max<std::size_t>(run.run.output.size(), 600);
        setup.outputLimit = std::uniform_int_distribution<std::size_t>(600, bytes)(where);
    } else {
        const std::uint32_t blocks = (setup.last - static_cast<std::uint32_t>(setup.start)) / setup.blockSize + 1;
        setup.throwAtBlock = std::uniform_int_distribution<std::int64_t>(0, blocks - 1)(where);
    }
    return setup;
}

class SeededSchedules : public ::testing::TestWithParam<Configuration> {};

// Seeded orders, a quarter without faults and the rest with one fault each.
TEST_P(SeededSchedules, GiveTheStraightforwardScansBytesAndPauses) {
    const SimulationSetup& base = GetParam().setup;
    SimulationWorld world(base.lanesOfFacts, base.blockSize);
    References references;
    const std::uint64_t seed = firstSeed();
    for (std::uint64_t s = seed; s < seed + kSchedules; ++s) {
        const SimulationSetup setup = withFaultOf(base, s, world, references);
        SeededSchedule schedule(s);
        const std::string failure = checkSchedule(setup, world, schedule, references);
        ASSERT_EQ(failure, "") << testing::describe(setup)
                               << "\n  replay with HLADINY_REPLAY=" << testing::replayText(setup, schedule);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Configurations, SeededSchedules,
    ::testing::Values(
        Configuration{"OneLaneRunModeOne", withLanes(withRunMode(from836To5830(), 1, 0, 5), 1, 1, 2, kLeast)},
        Configuration{"TwoLanesRunModeOne", withLanes(withRunMode(from836To5830(), 1, 0, 5), 2, 2, 2, kLeast)},
        Configuration{"ThreeLanesOfFourRunModeZero", withLanes(withRunMode(from836To5830(), 0, 0, 1), 3, 4, 3, kLeast)},
        Configuration{"FourLanesRunModeTwoToTheFirstBlocksFirstNumber",
                      withLanes(withRunMode(from836To5830(), 2, 1, 5), 4, 4, 2, kLeast)},
        Configuration{"TwoLanesRunModeTwoToTheSecondBlocksLastNumber",
                      withLanes(withRunMode(levelEndsTheSecondBlock(), 2, 1, 3), 2, 2, 3, 2 * kLeast)},
        Configuration{"ThreeLanesRunModeOneFarUp", withLanes(withRunMode(farUp(), 1, 0, 3), 3, 3, 2, kLeast)},
        Configuration{"TwoLanesOfThreeLargeBlocksRunModeOne",
                      withLanes(withRunMode(largeBlocks(), 1, 0, 40), 2, 3, 2, kLeast)},
        // The first pause finds the input ended: a dozen levels to come
        // pause no more, but for the chunks filled before.
        Configuration{"TwoLanesLargeBlocksRunModeOneNoEnter",
                      withLanes(withRunMode(largeBlocks(), 1, 0, 0), 2, 2, 2, kLeast)},
        Configuration{"FourLanesLargeBlocksRunModeTwo",
                      withLanes(withRunMode(largeBlocks(), 2, 5, 40), 4, 4, 3, kLeast)}),
    [](const auto& test) { return std::string(test.param.name); });

// Every order of the smallest configuration, as a tree of choices walked
// depth first: each run replays a prefix of choices, changes the last one
// to the next thread, and then lets the lowest thread that can move go on.
// A forced choice that cannot move makes no run of its own.
std::int64_t walkEveryOrder(const SimulationSetup& setup) {
    SimulationWorld world(setup.lanesOfFacts, setup.blockSize);
    References references;
    const std::uint32_t lastThread = setup.lanes - 1;
    std::vector<std::uint32_t> prefix;
    std::int64_t runs = 0;
    for (;;) {
        testing::OrderSchedule schedule(prefix);
        SimulationResult result;
        const std::string failure = checkSchedule(setup, world, schedule, references, &result);
        std::vector<std::uint32_t> made = result.actors;
        if (result.voided) {
            made = prefix;
        } else {
            ++runs;
            if (!failure.empty()) {
                ADD_FAILURE() << failure << "\n  " << testing::describe(setup) << "\n  replay with HLADINY_REPLAY="
                              << testing::replayText(setup, testing::OrderSchedule(made, result.overtakers));
                return runs;
            }
        }
        while (!made.empty() && made.back() == lastThread) made.pop_back();
        if (made.empty()) return runs;
        ++made.back();
        prefix = std::move(made);
    }
}

class EveryOrderOf : public ::testing::TestWithParam<Configuration> {};

TEST_P(EveryOrderOf, GivesTheStraightforwardScansBytesAndPauses) {
    const SimulationSetup& setup = GetParam().setup;
    const std::int64_t runs = walkEveryOrder(setup);
    std::printf("every order: %lld runs of %s\n", static_cast<long long>(runs), testing::describe(setup).c_str());
    EXPECT_GT(runs, 100);
}

// Two lanes, two of the least chunks each, from the level 5830.
INSTANTIATE_TEST_SUITE_P(
    SmallestConfigurations, EveryOrderOf,
    ::testing::Values(
        // 47125 orders, some 2 s of a native build
        Configuration{"TwoBlocksRunModeZero", withLanes(withRunMode(window(5830, 2 * 64, 64), 0, 0, 0), 2, 2, 2, kLeast)}),
    [](const auto& test) { return std::string(test.param.name); });

// 211300 and 230299 orders, some 8 and 12 s of a native build: not under
// the sanitizers or an emulator, where they take a hundred times as long.
#if !defined(HLADINY_SANITIZED_BUILD) && !defined(HLADINY_EMULATED_BUILD)
INSTANTIATE_TEST_SUITE_P(
    LargerConfigurations, EveryOrderOf,
    ::testing::Values(
        // a pause after the first block's first number
        Configuration{"TwoBlocksRunModeOne", withLanes(withRunMode(window(5830, 2 * 64, 64), 1, 0, 2), 2, 2, 2, kLeast)},
        Configuration{"ThreeBlocksRunModeZero",
                      withLanes(withRunMode(window(5830, 3 * 64, 64), 0, 0, 0), 2, 2, 2, kLeast)}),
    [](const auto& test) { return std::string(test.param.name); });
#endif

// --- Replay ---------------------------------------------------------------

// HLADINY_REPLAY=<text>, as a failure above names it: that one run again,
// its setup, its faults and its order, failing at the same move with the
// same message.
TEST(Replay, TheRunThatHladinyReplayNames) {
    const char* text = std::getenv("HLADINY_REPLAY");
    if (text == nullptr) GTEST_SKIP() << "HLADINY_REPLAY is not set";
    testing::Replay replay = testing::parseReplay(text);
    SimulationWorld world(replay.setup.lanesOfFacts, replay.setup.blockSize);
    References references;
    EXPECT_EQ(checkSchedule(replay.setup, world, *replay.schedule, references), "")
        << testing::describe(replay.setup);
}

// A run that fails (its source lies about one block) fails again from its
// replay text alone, in a world of its own, with the same message; and so
// does the order it made.
TEST(Replay, AFailedRunFailsAgainTheSameWayFromItsText) {
    SimulationSetup setup = withLanes(withRunMode(from836To5830(), 1, 0, 5), 3, 3, 2, kLeast);
    setup.lieAtBlock = 49;  // the block of the level 4030
    setup.inputEndsAtMove = 40;
    SimulationWorld world(setup.lanesOfFacts, setup.blockSize);
    References references;
    SeededSchedule schedule(20261218);
    SimulationResult first;
    const std::string failure = checkSchedule(setup, world, schedule, references, &first);
    ASSERT_NE(failure, "");
    const std::vector<std::string> texts = {testing::replayText(setup, schedule),
                                            testing::replayText(setup, testing::OrderSchedule(first.actors, first.overtakers))};
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        testing::Replay replay = testing::parseReplay(text);
        SimulationWorld again(replay.setup.lanesOfFacts, replay.setup.blockSize);
        References fresh;
        SimulationResult second;
        EXPECT_EQ(checkSchedule(replay.setup, again, *replay.schedule, fresh, &second), failure);
        EXPECT_EQ(second.actors, first.actors);
        EXPECT_TRUE(second.run.output == first.run.output);
    }
}

}  // namespace
}  // namespace hladiny
