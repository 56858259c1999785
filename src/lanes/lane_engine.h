// LaneEngine: the blocks of the fast scan shared out to lanes, and their
// chunks of lines handed to one writer in order; every rule of that, and
// nothing that waits, writes, reads or starts a thread.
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
//     (block_lines/block_lines.h) and hand it to the writer.
// A step that cannot go on (another lane holds the claim on the facts,
// not its turn, no free chunk) changes nothing and says the lane must
// wait. Each chunk holds whole lines and ends where it is full, at a pause,
// or at the end of the block.
//
// The writer takes the next chunk in block order (takeToWriteOut), writes
// it out, gives it back to its lane (giveBack) and, where the chunk ends at
// a pause, makes the pause; so the output, its order and every pause are
// those of the scan on one thread. Each lane has chunks of its own and
// waits only for those, for its turn and for the facts being worked out,
// so none can hold up the block being written out.
//
// Whoever drives the engine does the rest: the threads, the waits, the
// console (fast_scan/scan_pipeline.h in the program; a one-thread
// simulation in the tests, which picks the order of the moves). Every
// change another lane or the writer may be waiting for is told to the
// ChangeListener after the engine's lock is let go: a driver that reads its
// count of changes before a step, and waits after kMustWait until the count
// moves, misses none. abort() ends every lane's steps and the writer's
// chunks at once.
#pragma once

#include <cstdint>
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

// Told of every change that a lane or the writer may be waiting for.
class ChangeListener {
public:
    virtual ~ChangeListener() = default;
    virtual void changed() = 0;
};

class LaneEngine {
public:
    enum class Step {
        kMoved,     // the lane went on
        kMustWait,  // it cannot go on until something changes; nothing changed
        kDone,      // no blocks left, or the engine has aborted
    };

    // The blocks of `blocks` on pool.lanes() lanes, each with its own
    // BlockFacts in `scratch` and its chunks in `pool`, with the facts from
    // `facts` (prepared for the blocks), counted into `state` (passes after
    // the first, beginning at the blocks' first number). Once the last
    // block is given back, state.current is past its last number. With
    // `pausesEnded` (the input ended before the scan) no line pauses.
    LaneEngine(SharedFacts& facts, std::vector<std::unique_ptr<BlockFacts>>& scratch, ChunkPool pool,
               const BlockRange& blocks, ScanState& state, bool pausesEnded, ChangeListener& listener);

    std::uint32_t lanes() const { return laneCount_; }

    // Lane `lane`'s next step; only one thread at a time per lane.
    Step step(std::uint32_t lane) HLADINY_EXCLUDES(mutex_);

    // For the one writer: the next chunk in block order, when it is filled;
    // once taken, it is given back before the next is taken.
    std::optional<Chunk> takeToWriteOut() HLADINY_EXCLUDES(mutex_);
    void giveBack(const Chunk& chunk) HLADINY_EXCLUDES(mutex_);

    // From now on no line pauses (a pause found the input ended).
    void endPauses() HLADINY_EXCLUDES(mutex_);

    // Ends the scan early: every step from now on is kDone, and no chunk is
    // handed to the writer.
    void abort() HLADINY_EXCLUDES(mutex_);

    // Every block written out and given back, or aborted.
    bool finished() HLADINY_EXCLUDES(mutex_);

    // The free chunks of lane `lane` (all of them, once it is finished).
    std::size_t freeChunks(std::uint32_t lane) HLADINY_EXCLUDES(mutex_);

private:
    // Where a lane stands in its blocks; only its own steps touch it.
    struct Lane {
        explicit Lane(std::uint32_t lane) : index(lane), block(lane) {}

        std::uint32_t index;                // lane l of L takes blocks l, l + L, ...
        std::uint32_t block;                // the block it is at
        const BlockFacts* facts = nullptr;  // the block's facts, once collected
        bool counted = false;               // its levels counted; its lines being written
        BlockLines lines;
    };

    Step collect(Lane& lane) HLADINY_EXCLUDES(mutex_);
    Step count(Lane& lane) HLADINY_EXCLUDES(mutex_);
    Step fill(Lane& lane) HLADINY_EXCLUDES(mutex_);

    SharedFacts& facts_;
    std::vector<std::unique_ptr<BlockFacts>>& scratch_;
    const BlockRange blocks_;
    const std::uint32_t blockCount_;
    const std::uint32_t laneCount_;
    const std::size_t chunkBytes_;
    ChangeListener& listener_;
    std::vector<Lane> lanes_;

    Mutex mutex_;
    ChunkPool pool_ HLADINY_GUARDED_BY(mutex_);
    ScanState* const state_ HLADINY_PT_GUARDED_BY(mutex_);
    std::uint32_t countedBlocks_ HLADINY_GUARDED_BY(mutex_) = 0;  // blocks whose levels are in the state
    std::uint32_t nextToWriteOut_ HLADINY_GUARDED_BY(mutex_) = 0;  // the block whose chunks go out next
    bool pausesEnded_ HLADINY_GUARDED_BY(mutex_);
    bool aborted_ HLADINY_GUARDED_BY(mutex_) = false;
};

}  // namespace hladiny
