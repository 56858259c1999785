// BlockLines: the lines of one block of numbers, written from its facts into
// buffers that the caller hands in one after another.
//
// One line for every number, the reliable-value line when its pass screens
// it, else its number line; after an abundant number its abundance line,
// and after a level its level line. The bytes are those that the passes of
// scanRange write. Writing stops where the buffer runs short, right after a
// level line after which the run pauses, and at the end of the block; the
// caller writes the lines out (and makes the pause) and goes on with the
// next call. Only whole lines are ever in a buffer, and writing itself
// never waits for anything.
#pragma once

#include <cstddef>
#include <cstdint>

#include "block_facts/block_facts.h"
#include "block_lines/decimal_number.h"
#include "block_lines/line_pieces.h"
#include "rules/level_counting.h"

namespace hladiny {

class BlockLines {
public:
    // Space for 64 scan lines with an abundance and a level line after each:
    // the most that one word of a block can need. Every buffer handed in
    // has at least this capacity.
    static constexpr std::size_t kLeastCapacity = 64 * (kMaxScanLineWrite + kMaxPassEndBytes);

    // Why the lines in a buffer end where they end.
    enum class BufferEnd {
        kFull,      // the buffer holds no more whole words' lines
        kPause,     // the last line is a level line after which the run pauses
        kBlockEnd,  // the block's lines are all written
    };

    // The lines of the block `facts`, from its first number, numbered and
    // paused as `numbering` says (from the counting of the block's levels).
    void start(const BlockFacts& facts, const LevelNumbering& numbering);

    // From here on the block's lines pause nowhere (the input has ended, so
    // every pause would return at once).
    void endPauses() { numbering_.firstPaused = LevelNumbering::kNoPause; }

    // Writes the next lines from `out` on, within `end`, and moves `out`
    // past them; gives why they end there. After kPause the next call may go
    // on in the same buffer.
    BufferEnd write(char*& out, char* end);

private:
    char* writePassEnd(char* out, std::int32_t number, bool level);

    const BlockFacts* facts_ = nullptr;
    LevelNumbering numbering_;
    std::int32_t levelCount_ = 0;  // the levels before the block and those written
    bool paused_ = false;          // the last level line written ends with a pause
    std::uint32_t word_ = 0;       // where the next call goes on
    std::uint32_t bit_ = 0;
    DecimalNumber number_{0};
    const LowDigitText* low_ = nullptr;  // the next number's last digits
};

}  // namespace hladiny
