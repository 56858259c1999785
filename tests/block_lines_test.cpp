// The lines of a block, written from its facts into buffers of the least
// capacity, against the line layouts written one by one into a string: the
// same bytes, and a stop right after every level line where the run pauses.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "block_facts/generated_facts.h"
#include "block_lines/block_lines.h"
#include "line_end.h"
#include "rules/report_lines.h"
#include "rules/level_counting.h"
#include "rules/scan_state.h"

namespace hladiny {
namespace {

// The layouts' writer for the expected lines: a plain string.
struct StringWriter {
    std::string text;
    void writeText(std::string_view piece) { text += piece; }
    void writeInteger(std::int32_t value) { text += std::to_string(value); }
    void endLine() { text += kLineEnd; }
};

struct Written {
    std::string bytes;
    std::vector<std::size_t> pauses;  // where the bytes stood at each kPause
    int buffers = 0;
};

// The block's lines, written into fresh buffers of `capacity` bytes, the
// next call after a pause going on in the same buffer; with `endPauses`,
// pausing nowhere. By `lines` where given (a lane's, which goes from block
// to block), else by lines of their own.
Written writeInBuffers(const BlockFacts& facts, const LevelNumbering& numbering, std::size_t capacity,
                       bool endPauses = false, BlockLines* given = nullptr) {
    BlockLines own;
    BlockLines& lines = given != nullptr ? *given : own;
    lines.start(facts, numbering);
    if (endPauses) lines.endPauses();
    Written written;
    std::vector<char> buffer(capacity);
    BlockLines::BufferEnd stop;
    do {
        ++written.buffers;
        char* out = buffer.data();
        do {
            stop = lines.write(out, buffer.data() + capacity);
            if (stop == BlockLines::BufferEnd::kPause) {
                written.pauses.push_back(written.bytes.size() + static_cast<std::size_t>(out - buffer.data()));
            }
        } while (stop == BlockLines::BufferEnd::kPause);
        written.bytes.append(buffer.data(), out);
    } while (stop != BlockLines::BufferEnd::kBlockEnd);
    return written;
}

// What the passes of the block write, line by line, and where each level
// line ends.
std::string expectedLines(const BlockFacts& facts, const LevelNumbering& numbering,
                          std::vector<std::size_t>& levelEnds) {
    StringWriter out;
    std::int32_t levelCount = numbering.countBefore;
    for (std::uint32_t i = 0; i < facts.count; ++i) {
        const auto n = static_cast<std::int32_t>(facts.first + i);
        const auto bit = [&](const HeapArray<std::uint64_t>& words) { return (words[i / 64] >> (i % 64)) & 1u; };
        if (bit(facts.screened)) {
            writeReliableLine(out, n);
        } else {
            writeNumberLine(out, n);
        }
        if (bit(facts.abundant)) writeAbundanceLine(out, n);
        if (bit(facts.levels)) {
            writeLevelLine(out, n, ++levelCount, numbering.startPoint);
            levelEnds.push_back(out.text.size());
        }
    }
    return out.text;
}

TEST(BlockLines, WriteTheLayoutsAndStopWhereTheRunPauses) {
    struct Case {
        std::uint32_t passesBegin;
        std::int32_t levelCount;
        std::int32_t wantedLevel;
        RunMode runMode;
        std::int32_t startPoint;
        const char* what;
    };
    const Case cases[] = {
        {2, 0, 0, 1, 1, "from 2 in run mode 1: a pause after every level"},
        {2, 0, 3, 2, 1, "run mode 2 to the third level, then run mode 1"},
        {2, 0, 0, 0, 1, "run mode 0: no pause"},
        {9990, 5, 0, 1, 9990, "across 9999 to 10000"},
        {1221900001, 2147480000, 0, 1, 1222000000, "the top of the range, the widest lines"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const BlockRange range(c.passesBegin, kLastExamined, 64 * 200);
        GeneratedFacts generated;
        ASSERT_TRUE(generated.prepare(range));
        BlockFacts scratch(range.blockSize());
        const std::uint32_t block = c.passesBegin > 1000000000 ? range.blocks() - 1 : 0;
        const BlockFacts& facts = generated.workOut(scratch, block);
        ASSERT_GT(facts.levelsInBlock, 0);
        ScanState before;
        before.levelCount = c.levelCount;
        before.wantedLevel = c.wantedLevel;
        before.runMode = c.runMode;
        before.startPoint = c.startPoint;
        ScanState counted = before;
        const LevelNumbering numbering = countLevels(counted, facts.levelsInBlock);

        std::vector<std::size_t> levelEnds;
        const std::string expected = expectedLines(facts, numbering, levelEnds);
        const Written written = writeInBuffers(facts, numbering, BlockLines::kLeastCapacity);
        ASSERT_EQ(written.bytes, expected);
        EXPECT_GT(written.buffers, 1);
        // Where the counting placed the pauses (scan_test holds it to the
        // level step and run-mode check).
        std::vector<std::size_t> pauses;
        for (std::size_t level = 0; level < levelEnds.size(); ++level) {
            if (numbering.pausesAfter(c.levelCount + static_cast<std::int32_t>(level) + 1)) {
                pauses.push_back(levelEnds[level]);
            }
        }
        EXPECT_EQ(written.pauses, pauses);
        // One buffer that holds it all: the same bytes.
        EXPECT_EQ(writeInBuffers(facts, numbering, expected.size() + BlockLines::kLeastCapacity).bytes, expected);
        // Once the pauses are ended (the input has), the same bytes and none.
        const Written unpaused = writeInBuffers(facts, numbering, BlockLines::kLeastCapacity, true);
        EXPECT_EQ(unpaused.bytes, expected);
        EXPECT_TRUE(unpaused.pauses.empty());
        // A lane's lines start each block afresh: after a whole block, the
        // same bytes and pauses.
        BlockLines lane;
        writeInBuffers(facts, numbering, BlockLines::kLeastCapacity, false, &lane);
        const Written again = writeInBuffers(facts, numbering, BlockLines::kLeastCapacity, false, &lane);
        EXPECT_EQ(again.bytes, expected);
        EXPECT_EQ(again.pauses, pauses);
    }
}

// A word's lines are started only where the buffer has the space that the
// word may need: 64 scan lines, and with abundant numbers their 64 pass
// ends. One word at the top of the range, every line at its widest (each
// number screened, which is the longer scan line, and, with levels, also
// abundant and a level, the level count near the largest), in a buffer one
// byte short of that space and in one of just that space, with a guard
// after it; and in a buffer of just that space on the heap, where
// AddressSanitizer sees every byte past its end.
TEST(BlockLines, NeverWritePastTheEndOfTheBuffer) {
    constexpr std::size_t kGuard = 256;
    for (const bool withLevels : {false, true}) {
        SCOPED_TRACE(withLevels ? "a word of levels" : "a word without abundant numbers");
        BlockFacts facts(64);
        facts.clear(kLastExamined - 63, 64);
        facts.screened[0] = ~std::uint64_t{0};
        if (withLevels) {
            facts.abundant[0] = ~std::uint64_t{0};
            facts.levels[0] = ~std::uint64_t{0};
            facts.levelsInBlock = 64;
        }
        const LevelNumbering numbering{INT32_MAX - 64, kUpperBound, LevelNumbering::kNoPause};
        const std::size_t need = withLevels ? BlockLines::kLeastCapacity : 64 * kMaxScanLineWrite;

        for (const std::size_t capacity : {need - 1, need}) {
            std::vector<char> buffer(capacity + kGuard, '#');
            BlockLines lines;
            lines.start(facts, numbering);
            char* out = buffer.data();
            const BlockLines::BufferEnd stop = lines.write(out, buffer.data() + capacity);
            if (capacity < need) {
                EXPECT_EQ(stop, BlockLines::BufferEnd::kFull) << "one byte short";
                EXPECT_EQ(out, buffer.data()) << "one byte short";
            } else {
                EXPECT_EQ(stop, BlockLines::BufferEnd::kBlockEnd);
                EXPECT_LE(out, buffer.data() + capacity);
            }
            EXPECT_TRUE(std::all_of(buffer.begin() + static_cast<std::ptrdiff_t>(capacity), buffer.end(),
                                    [](char c) { return c == '#'; }))
                << capacity << " bytes: the guard after the buffer was written";
        }

        const auto exact = std::make_unique<char[]>(need);
        BlockLines lines;
        lines.start(facts, numbering);
        char* out = exact.get();
        EXPECT_EQ(lines.write(out, exact.get() + need), BlockLines::BufferEnd::kBlockEnd);
    }
}

}  // namespace
}  // namespace hladiny
