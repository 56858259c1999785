// LaneEngine: the blocks of the fast scan shared out to lanes, and their
// chunks of lines written out in order by the dialogue thread; every rule
// of that and every decision of the threads' loops, and nothing that
// waits, writes, reads or starts a thread.
//
// With L lanes, lane l takes the blocks l, l + L, l + 2L, ... A lane's work
// is one step, written once and never waiting; each step does one thing:
//   - collect: one move towards the block's facts (lanes/shared_facts.h),
//     which are worked out in block order by whichever lane claims them:
//     take them, claim the next block, or work the claimed block out;
//   - count: when the blocks before it are counted (its turn), count its
//     levels into the scan state, which places its pauses
//     (rules/level_counting.h), and start its lines;
//   - fill: fill one free chunk of the lane's own with its next lines
//     (block_lines/block_lines.h) and hand it on to be written out.
// A step that cannot go on (another lane holds the claim on the facts,
// not its turn, no free chunk) changes nothing and says the lane must
// wait. Each chunk holds whole lines and ends where it is full, at a pause,
// or at the end of the block.
//
// The threads' loops are the engine's too, one move a call, so that the
// program's threads and the tests' simulation run the same code:
//   - dialogueMove(), the dialogue thread's, whose lane is lane 0: read
//     the count of changes; take the next chunk in block order, have it
//     written out, give it back and, where it ends at a pause, have the
//     pause made and learn from it whether the input has ended (from then
//     on no line pauses); else step lane 0; else wait past the count read;
//     or end, once every block is written out;
//   - workerMove(lane), each other lane's thread's: read the count of
//     changes, step the lane, and where it must wait, wait past the count
//     read; or end.
// The LaneDriver does what a move asks of it: writes the bytes, makes the
// pause, waits, counts the changes. Every change another thread may be
// waiting for is told to it after the engine's lock is let go; since a
// move reads the count before it looks, and waits only until the count
// moves past what it read, no change is missed.
//
// A lane that throws aborts the engine; the exception is kept, and
// throwWhatALaneThrew() lets it go on once the dialogue thread's loop has
// ended and the other threads have been joined. abort() ends every lane's
// steps and the writing out at once: the next move of each thread ends it.
#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <vector>

#include "annotated_mutex.h"
#include "block_facts/block_facts.h"
#include "block_lines/block_lines.h"
#include "lanes/chunk_pool.h"
#include "lanes/shared_facts.h"
#include "rules/scan_state.h"

namespace hladiny {

// What the threads do when a move asks it of them. The dialogue thread
// alone writes out and pauses; every thread counts, tells and waits.
class LaneDriver {
public:
    virtual ~LaneDriver() = default;
    // The bytes of a chunk, written out.
    virtual void writeOut(const char* bytes, std::size_t size) = 0;
    // The pause made; true where the read found the input ended.
    virtual bool pause() = 0;
    // The count of changes told so far.
    virtual std::uint64_t changes() = 0;
    // A change told: the count moves, and whoever waits for it goes on.
    virtual void changed() = 0;
    // Returns once the count of changes is past `seen`.
    virtual void waitPast(std::uint64_t seen) = 0;
};

class LaneEngine {
public:
    // The blocks of `blocks` on pool.lanes() lanes, each with its own
    // BlockFacts in `scratch` and its chunks in `pool`, with the facts from
    // `facts` (prepared for the blocks), counted into `state` (passes after
    // the first, beginning at the blocks' first number). Once the last
    // block is given back, state.current is past its last number. Where the
    // input has ended before the scan (`inputEnded`), no line pauses.
    LaneEngine(SharedFacts& facts, std::vector<std::unique_ptr<BlockFacts>>& scratch, ChunkPool pool,
               const BlockRange& blocks, ScanState& state, bool inputEnded, LaneDriver& driver);

    std::uint32_t lanes() const { return laneCount_; }

    // The dialogue thread's next move; false once it has ended (every block
    // written out, or the engine aborted). Only the dialogue thread calls it.
    bool dialogueMove() HLADINY_EXCLUDES(mutex_);

    // The next move of the thread of lane `lane` (1 and up); false once it
    // has ended, at once for a lane beyond the engine's. One thread a lane.
    bool workerMove(std::uint32_t lane) HLADINY_EXCLUDES(mutex_);

    // Ends the scan early: every thread's next move ends it, and no chunk
    // is written out any more.
    void abort() HLADINY_EXCLUDES(mutex_);

    // What a lane threw, thrown on; nothing where none threw. For the
    // dialogue thread once its loop has ended and the others are joined.
    void throwWhatALaneThrew() HLADINY_EXCLUDES(mutex_);

    // Whether a lane has thrown.
    bool laneThrew() HLADINY_EXCLUDES(mutex_);

    // The free chunks of lane `lane` (all of them, once it is finished).
    std::size_t freeChunks(std::uint32_t lane) HLADINY_EXCLUDES(mutex_);

private:
    enum class Step {
        kMoved,     // the lane went on
        kMustWait,  // it cannot go on until something changes; nothing changed
        kDone,      // no blocks left, or the engine has aborted
    };

    // Where a lane stands in its blocks; only its own thread touches it.
    struct Lane {
        explicit Lane(std::uint32_t lane) : index(lane), block(lane) {}

        std::uint32_t index;                // lane l of L takes blocks l, l + L, ...
        std::uint32_t block;                // the block it is at
        const BlockFacts* facts = nullptr;  // the block's facts, once collected
        bool counted = false;               // its levels counted; its lines being written
        BlockLines lines;
        bool waits = false;                 // its thread's next move is the wait past `seen`
        std::uint64_t seen = 0;             // the count of changes read before its last step
    };

    // Where the dialogue thread is in writing out a chunk; only it touches it.
    struct Writer {
        enum class Next { kLook, kWriteOut, kGiveBack, kPause, kWait };
        Next next = Next::kLook;
        Chunk chunk;             // the chunk taken to be written out
        std::uint64_t seen = 0;  // the count of changes read before it looked
    };

    // Lane `lane`'s next step, what it throws kept and the engine aborted.
    Step stepOrAbort(Lane& lane) HLADINY_EXCLUDES(mutex_);
    Step step(Lane& lane) HLADINY_EXCLUDES(mutex_);
    Step collect(Lane& lane) HLADINY_EXCLUDES(mutex_);
    Step count(Lane& lane) HLADINY_EXCLUDES(mutex_);
    Step fill(Lane& lane) HLADINY_EXCLUDES(mutex_);

    // The dialogue thread's part: the next chunk in block order, once it is
    // filled; a chunk written out given back.
    std::optional<Chunk> takeToWriteOut() HLADINY_EXCLUDES(mutex_);
    void giveBack(const Chunk& chunk) HLADINY_EXCLUDES(mutex_);
    // Every block written out and given back, or aborted.
    bool finished() HLADINY_EXCLUDES(mutex_);

    SharedFacts& sharedFacts_;
    std::vector<std::unique_ptr<BlockFacts>>& scratch_;
    const BlockRange blocks_;
    const std::uint32_t blockCount_;
    const std::uint32_t laneCount_;
    const std::size_t chunkBytes_;
    LaneDriver& driver_;
    std::vector<Lane> lanes_;
    Writer writer_;

    Mutex mutex_;
    ChunkPool pool_ HLADINY_GUARDED_BY(mutex_);
    ScanState* const state_ HLADINY_PT_GUARDED_BY(mutex_);
    std::uint32_t countedBlocks_ HLADINY_GUARDED_BY(mutex_) = 0;  // blocks whose levels are in the state
    std::uint32_t nextToWriteOut_ HLADINY_GUARDED_BY(mutex_) = 0;  // the block whose chunks go out next
    bool inputEnded_ HLADINY_GUARDED_BY(mutex_);  // so no line pauses
    bool aborted_ HLADINY_GUARDED_BY(mutex_) = false;
    std::exception_ptr thrown_ HLADINY_GUARDED_BY(mutex_);  // what a lane threw first
};

}  // namespace hladiny
