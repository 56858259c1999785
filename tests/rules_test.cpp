// The scan's rules on their own (rules/, which links classify/ alone): the
// pass rule for 64 numbers at once and over a block's words, against the
// rule number by number. (The levels counted many passes at once are held
// to the straightforward scan's steps in scan_test.)
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "classify/screen_table.h"
#include "rules/pass_rule.h"

namespace hladiny {
namespace {

TEST(PassRule, SixtyFourAtOnceAgreesWithNumberByNumber) {
    std::mt19937_64 random(7);
    for (int trial = 0; trial < 200000; ++trial) {
        // Dense and sparse words, with long runs.
        std::uint64_t divisible = random();
        if (trial % 3 == 1) divisible |= random();
        if (trial % 3 == 2) divisible &= random();
        if (trial % 7 == 0) divisible = ~std::uint64_t{0} << (trial % 64);
        const bool before = trial % 2 == 0;
        std::uint64_t expected = 0;
        bool previous = before;
        for (int j = 0; j < 64; ++j) {
            previous = screenedInPass(((divisible >> j) & 1) != 0, previous);
            if (previous) expected |= std::uint64_t{1} << j;
        }
        ASSERT_EQ(screenedInPass(divisible, before), expected)
            << std::hex << divisible << " after " << before;
    }
}

// The rule over a block's words carries from each word to the next: runs
// of divisible numbers that cross a word's end, of every length and parity.
// The reference facts apply the same function, so only this test sees it.
TEST(PassRule, ABlocksWordsAgreeWithNumberByNumber) {
    std::mt19937_64 random(11);
    constexpr std::uint32_t kWords = 8;
    for (int trial = 0; trial < 20000; ++trial) {
        std::uint64_t divisible[kWords];
        for (std::uint64_t& word : divisible) {
            word = random() | random();  // dense: long runs
            if (trial % 2 == 0) word |= random();
        }
        const bool before = trial % 3 == 0;
        std::uint64_t screened[kWords];
        screenedInPass(divisible, kWords, before, screened);
        bool previous = before;
        for (std::uint32_t i = 0; i < 64 * kWords; ++i) {
            previous = screenedInPass(((divisible[i / 64] >> (i % 64)) & 1) != 0, previous);
            ASSERT_EQ(((screened[i / 64] >> (i % 64)) & 1) != 0, previous) << "trial " << trial << ", bit " << i;
        }
    }
}

TEST(PassRule, TheNumberBeforeABlockFromTheRunBeforeIt) {
    ScreenTable table;
    fillScreenTable(table);
    // Passes from 1: the number before `first` is screened exactly when the
    // pass rule, applied from 1 with the program's table, screens it.
    bool previous = false;
    for (std::int32_t n = 1; n < 30000; ++n) {
        previous = screenedInPass(screenCandidate(table, n), previous);
        ASSERT_EQ(screenedBefore(n + 1, 1), previous) << n;
    }
    // A pass begins at passesBegin whatever the numbers before it are.
    EXPECT_FALSE(screenedBefore(4000, 4000));
    EXPECT_TRUE(screenedBefore(4001, 4000));    // 4000 is screened
    EXPECT_FALSE(screenedBefore(11026, 11024));  // 11024 screened, 11025 examined
}

}  // namespace
}  // namespace hladiny
