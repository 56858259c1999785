// The straightforward scan's steps against the rules that the fast scan
// applies to many passes at once: the levels counted and the pauses placed,
// against the level step and the run-mode check made pass by pass on a fake
// console.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "classify/divisor_list.h"
#include "classify/screen_table.h"
#include "fake_system.h"
#include "rules/level_counting.h"
#include "scan/levels.h"
#include "scan/scan_range.h"
#include "scan/screening_step.h"

namespace hladiny {
namespace {

// --- One pass ----------------------------------------------------------------

// One pass of the straightforward scan, from a state after the first pass
// (level zero at the number itself, run mode 0), writes each kind of line.
TEST(ScanPass, WritesTheLinesOfEachKindOfNumber) {
    struct Case {
        std::int32_t number;
        const char* lines;
        const char* what;
    };
    const Case cases[] = {
        {7, " 7\r\n", "deficient"},
        // 2^6 127: its proper divisors add up to it exactly, and no entry of
        // the table divides it, so the pass examines it in full.
        {8128, " 8128\r\n", "perfect: not abundant, its number line alone"},
        {12, " 12  ...radek koresponduje se spolehlivou hodnotou!\r\n 13\r\n",
         "screened: the next number examined in the same pass"},
        {836,
         " 836\r\n  836    abundance  ...v tomto radku jsou stavy pro kontrolu;\r\n"
         "     836 ...1. hladina nalezena! Hladina nula je v bodu: 836\r\n",
         "a level"},
        {20, " 20  ...radek koresponduje se spolehlivou hodnotou!\r\n 21\r\n", "a table entry itself"},
    };
    const auto storage = std::make_unique<ScanStorage>();
    prepareScan(storage->table);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::FakeSystem system;
        const testing::RunResult run = testing::runOnConsole(system, [&](ConsoleIO& io) {
            ScanState state;
            state.current = c.number;
            state.startPoint = c.number;
            scanPass(state, io, *storage);
        });
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.output, c.lines);
    }
}

// --- Levels ------------------------------------------------------------------

struct LevelsMet {
    std::vector<std::int32_t> pausedAfter;  // the level numbers whose lines a pause follows
    ScanState after;
};

// The passes that find `levels` levels one after another, from `before` (a
// state after the first pass), as the straightforward scan makes them: the
// level step for a weird number (70's divisors), then the run-mode check,
// on a fake console whose every read is one Enter.
LevelsMet passByPass(const ScanState& before, std::int32_t levels, WorkLists& lists) {
    LevelsMet met{{}, before};
    ScanState& state = met.after;
    testing::FakeSystem system;
    for (std::int32_t i = 0; i <= levels; ++i) system.input += "\r\n";
    system.readChunk = 2;
    system.beforeRead = [&](testing::FakeSystem&) { met.pausedAfter.push_back(state.levelCount); };
    ConsoleIO io(system);
    for (std::int32_t i = 0; i < levels; ++i) {
        state.current = 70;
        const std::int32_t sum = buildDivisorList(state.current, lists);
        levelStep(state, io, lists.list, sum - state.current, lists.stack);
        ++state.current;
        runModeCheck(state, io);
    }
    return met;
}

// countLevels must reach the same count and run mode, and its numbering
// place the pauses after the same levels.
TEST(Levels, ManyAtOnceAgreeWithTheStepsPassByPass) {
    const auto lists = std::make_unique<WorkLists>();
    const std::int32_t wanted[] = {std::numeric_limits<std::int32_t>::min(), -5, -1, 0, 1, 2, 3,
                                   4, 5, 6, 7, 8, 9, 12, std::numeric_limits<std::int32_t>::max()};
    for (const RunMode mode : {RunMode{0}, RunMode{1}, RunMode{2}, RunMode{3}, RunMode{255}}) {
        for (const std::int32_t want : wanted) {
            for (std::int32_t count = 0; count <= 6; ++count) {
                // After the first pass's check, run mode 2 never has the
                // count at the wanted level.
                if (mode == 2 && count == want) continue;
                for (std::int32_t levels = 0; levels <= 8; ++levels) {
                    SCOPED_TRACE(::testing::Message() << "run mode " << int{mode} << ", wanted " << want
                                                      << ", count " << count << ", levels " << levels);
                    ScanState before;
                    before.levelCount = count;
                    before.wantedLevel = want;
                    before.runMode = mode;
                    before.startPoint = 60;
                    const LevelsMet expected = passByPass(before, levels, *lists);

                    ScanState atOnce = before;
                    const LevelNumbering numbering = countLevels(atOnce, levels);
                    EXPECT_EQ(atOnce.levelCount, expected.after.levelCount);
                    EXPECT_EQ(atOnce.runMode, expected.after.runMode);
                    EXPECT_EQ(numbering.countBefore, count);
                    EXPECT_EQ(numbering.startPoint, 60);
                    std::vector<std::int32_t> pausedAfter;
                    for (std::int32_t level = count + 1; level <= count + levels; ++level) {
                        if (numbering.pausesAfter(level)) pausedAfter.push_back(level);
                    }
                    EXPECT_EQ(pausedAfter, expected.pausedAfter);
                }
            }
        }
    }
}

}  // namespace
}  // namespace hladiny
