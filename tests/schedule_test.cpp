// The lanes' engine and the writer on one thread, under the deterministic
// simulation (lane_simulation.h): seeded orders, every order of the
// smallest configurations, and faults at any move, against the
// straightforward scan.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "lane_simulation.h"
#include "test_scale.h"

namespace hladiny {
namespace {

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

// HLADINY_SEED=<n> replays the schedules of a failed run.
std::uint64_t firstSeed() {
    if (const char* given = std::getenv("HLADINY_SEED")) return std::strtoull(given, nullptr, 10);
    return std::random_device{}();
}

// Seeded schedules per fault and configuration (a tenth where the build runs
// slower).
constexpr int kSchedules = 60 / testing::kScale;

class SeededSchedules : public ::testing::TestWithParam<Configuration> {};

// Seeded orders, without faults and with one fault each: the input ending
// at a move, the output failing past a byte, the source throwing at a block.
TEST_P(SeededSchedules, GiveTheStraightforwardScansBytesAndPauses) {
    const SimulationSetup& base = GetParam().setup;
    SimulationWorld world(base.lanesOfFacts, base.blockSize);
    References references;
    const std::uint64_t seed = firstSeed();
    SCOPED_TRACE("schedules from HLADINY_SEED=" + std::to_string(seed));
    std::int64_t movesOfARun = 0;
    std::size_t bytesOfARun = 0;
    for (std::uint64_t s = seed; s < seed + 4 * kSchedules; ++s) {
        SimulationSetup setup = base;
        std::mt19937_64 faults(s);
        const int fault = static_cast<int>((s - seed) % 4);
        if (fault == 1 && movesOfARun > 0) {
            setup.inputEndsAtMove = std::uniform_int_distribution<std::int64_t>(0, movesOfARun)(faults);
        } else if (fault == 2 && bytesOfARun > 0) {
            setup.outputLimit = std::uniform_int_distribution<std::size_t>(600, bytesOfARun)(faults);
        } else if (fault == 3) {
            const std::uint32_t blocks = (setup.last - static_cast<std::uint32_t>(setup.start)) / setup.blockSize + 1;
            setup.throwAtBlock = std::uniform_int_distribution<std::int64_t>(0, blocks - 1)(faults);
        }
        SeededSchedule schedule(s);
        SimulationResult result;
        const std::string failure = checkSchedule(setup, world, schedule, references, &result);
        ASSERT_EQ(failure, "") << testing::describe(setup) << "; replay with HLADINY_SEED=" << s;
        if (fault == 0) {
            movesOfARun = result.moves;
            bytesOfARun = result.run.output.size();
        }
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
        Configuration{"FourLanesLargeBlocksRunModeTwo",
                      withLanes(withRunMode(largeBlocks(), 2, 5, 40), 4, 4, 3, kLeast)}),
    [](const auto& test) { return std::string(test.param.name); });

// Every order of the smallest configuration, as a tree of choices walked
// depth first: each run replays a prefix of choices, changes the last one
// to the next actor, and then lets the lowest actor that can move go on.
// A forced choice that cannot move makes no run of its own.
class EveryOrder final : public testing::Schedule {
public:
    explicit EveryOrder(std::vector<std::uint32_t> prefix) : prefix_(std::move(prefix)) {}
    std::size_t pick(const std::vector<std::uint32_t>&) override { return 0; }
    std::optional<std::uint32_t> forced(std::int64_t move) override {
        if (move < static_cast<std::int64_t>(prefix_.size())) return prefix_[static_cast<std::size_t>(move)];
        return std::nullopt;
    }

private:
    std::vector<std::uint32_t> prefix_;
};

// Walks every order of `setup`; gives how many runs there were.
std::int64_t walkEveryOrder(const SimulationSetup& setup) {
    SimulationWorld world(setup.lanesOfFacts, setup.blockSize);
    References references;
    const std::uint32_t writer = setup.lanes;
    std::vector<std::uint32_t> prefix;
    std::int64_t runs = 0;
    for (;;) {
        EveryOrder schedule(prefix);
        SimulationResult result;
        const std::string failure = checkSchedule(setup, world, schedule, references, &result);
        std::vector<std::uint32_t> made = result.actors;
        if (result.voided) {
            made = prefix;
        } else {
            ++runs;
            if (!failure.empty()) {
                std::string order;
                for (const std::uint32_t actor : made) order += std::to_string(actor) + " ";
                ADD_FAILURE() << failure << "\n  " << testing::describe(setup) << "\n  order: " << order;
                return runs;
            }
        }
        while (!made.empty() && made.back() == writer) made.pop_back();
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
        // 6660 orders: a pause after the first block's first number
        Configuration{"TwoBlocksRunModeOne", withLanes(withRunMode(window(5830, 2 * 64, 64), 1, 0, 2), 2, 2, 2, kLeast)},
        // 305 orders
        Configuration{"TwoBlocksRunModeZero", withLanes(withRunMode(window(5830, 2 * 64, 64), 0, 0, 0), 2, 2, 2, kLeast)}),
    [](const auto& test) { return std::string(test.param.name); });

// 159128 orders, some 10 s of a native build: not under the sanitizers or
// an emulator, where it would take ten times as long.
#if !defined(HLADINY_SANITIZED_BUILD) && !defined(HLADINY_EMULATED_BUILD)
INSTANTIATE_TEST_SUITE_P(
    ThreeBlocks, EveryOrderOf,
    ::testing::Values(Configuration{
        "RunModeZero", withLanes(withRunMode(window(5830, 3 * 64, 64), 0, 0, 0), 2, 2, 2, kLeast)}),
    [](const auto& test) { return std::string(test.param.name); });
#endif

}  // namespace
}  // namespace hladiny
