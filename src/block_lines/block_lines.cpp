// BlockLines: a lean loop over the numbers, with the end of a pass of an
// abundant number out of line.
#include "block_lines/block_lines.h"

#include <algorithm>
#include <cstring>

#include "debug_check.h"
#include "rules/report_lines.h"

namespace hladiny {

void BlockLines::start(const BlockFacts& facts, const LevelNumbering& numbering) {
    facts_ = &facts;
    numbering_ = numbering;
    levelCount_ = numbering.countBefore;
    word_ = 0;
    bit_ = 0;
    number_ = DecimalNumber(facts.first);
    low_ = number_.low();
}

// The rare end of a pass: the abundance line, and for a level the level
// line, noting whether the run pauses after it (paused_). Kept out of the
// loop so that the loop stays small.
[[gnu::noinline]] char* BlockLines::writePassEnd(char* out, std::int32_t number, bool level) {
    ByteWriter writer{out};
    writeAbundanceLine(writer, number);
    if (level) {
        ++levelCount_;
        writeLevelLine(writer, number, levelCount_, numbering_.startPoint);
        paused_ = numbering_.pausesAfter(levelCount_);
    }
    return writer.at;
}

BlockLines::BufferEnd BlockLines::write(char*& outAt, char* end) {
    // The number's pieces in locals: the compiler keeps them in registers,
    // where a member would go back to memory every number and the next
    // number's load would wait on that store. The number itself is never
    // kept: where a line needs it, it is the block's first plus the offset.
    // A pause ends the loop through its bound (to = 0), so that the loop
    // has one way out and its counter no second use: the common path is
    // the same few instructions as without pauses (callgrind: 20 per
    // number, docs/PERFORMANCE.md).
    const BlockFacts& facts = *facts_;
    const char* head = number_.head();
    std::size_t headLength = number_.headLength();
    const LowDigitText* low = low_;
    const LowDigitText* lowEnd = number_.lowEnd();

    char* out = outAt;
    const std::uint32_t words = facts.words();
    for (std::uint32_t w = word_; w < words; ++w) {
        const std::uint64_t screened = facts.screened[w];
        const std::uint64_t abundant = facts.abundant[w];
        const std::uint32_t from = w == word_ ? bit_ : 0;
        std::uint32_t to = std::min<std::uint32_t>(64, facts.count - w * 64);
        if (from == 0) {
            // Space for the word's lines: 64 scan lines, and the pass ends
            // of its abundant numbers (all 64 at the most; counted only when
            // there is one, since a count of bits is a library call where
            // the machine's own instruction may not be assumed).
            const std::size_t need = abundant == 0 ? 64 * kMaxScanLineWrite : kLeastCapacity;
            if (static_cast<std::size_t>(end - out) < need) [[unlikely]] {
                word_ = w;
                bit_ = 0;
                low_ = low;
                outAt = out;
                return BufferEnd::kFull;
            }
        }
        std::uint32_t j = from;
        for (; j < to; ++j) {
            std::memcpy(out, head, kNumberTextWrite);
            out += headLength;
            if (((screened >> j) & 1u) == 0) {
                // A number line: its last digits and line end in one piece.
                std::memcpy(out, low->text, sizeof low->text);
                out += low->digits() + kLineEnd.size();
            } else {
                std::memcpy(out, low->text, kLowDigits);
                out += low->digits();
                std::memcpy(out, kReliableLineTail.text, kTailPiece);
                out += kReliableLineTail.length;
            }
            if ((abundant >> j) & 1u) [[unlikely]] {
                const auto n = static_cast<std::int32_t>(facts.first + w * 64 + j);
                out = writePassEnd(out, n, ((facts.levels[w] >> j) & 1u) != 0);
                // After a level line where the run pauses, this number is the
                // last of this call.
                if (paused_) to = 0;
            }
            if (++low == lowEnd) [[unlikely]] {
                number_.carry();
                head = number_.head();
                headLength = number_.headLength();
                low = number_.low();
                lowEnd = number_.lowEnd();
            }
        }
        if (paused_) [[unlikely]] {
            // The next call goes on at the next number; the word's space
            // was made sure of at its start, so it may go on in this buffer.
            paused_ = false;
            word_ = w;
            bit_ = j;
            low_ = low;
            outAt = out;
            return BufferEnd::kPause;
        }
    }
    HLADINY_ASSERT(levelCount_ == numbering_.countBefore + facts.levelsInBlock);
    word_ = words;
    bit_ = 0;
    low_ = low;
    outAt = out;
    return BufferEnd::kBlockEnd;
}

}  // namespace hladiny
