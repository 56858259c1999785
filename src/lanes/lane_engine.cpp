// LaneEngine: a lane's step (collect, count, fill) and the writer's order.
#include "lanes/lane_engine.h"

#include <utility>

#include "debug_check.h"
#include "rules/level_counting.h"

namespace hladiny {

using BufferEnd = BlockLines::BufferEnd;

LaneEngine::LaneEngine(SharedFacts& facts, std::vector<std::unique_ptr<BlockFacts>>& scratch, ChunkPool pool,
                       const BlockRange& blocks, ScanState& state, bool pausesEnded, ChangeListener& listener)
    : facts_(facts), scratch_(scratch), blocks_(blocks), blockCount_(blocks.blocks()),
      laneCount_(static_cast<std::uint32_t>(pool.lanes())), chunkBytes_(pool.chunkBytes()), listener_(listener),
      pool_(std::move(pool)), state_(&state), pausesEnded_(pausesEnded) {
    HLADINY_ASSERT(laneCount_ >= 1 && laneCount_ <= scratch.size());
    HLADINY_ASSERT(blocks.passesBegin() == static_cast<std::uint32_t>(state.current));
    lanes_.reserve(laneCount_);
    for (std::uint32_t lane = 0; lane < laneCount_; ++lane) lanes_.emplace_back(lane);
}

LaneEngine::Step LaneEngine::step(std::uint32_t index) {
    Lane& lane = lanes_[index];
    if (lane.block >= blockCount_) return Step::kDone;
    if (lane.facts == nullptr) return collect(lane);
    if (!lane.counted) return count(lane);
    return fill(lane);
}

// One move towards the block's facts. Once a block is worked out, a lane
// may have been waiting for the claim.
LaneEngine::Step LaneEngine::collect(Lane& lane) {
    {
        MutexLock lock(mutex_);
        if (aborted_) return Step::kDone;
    }
    switch (facts_.collect(lane.index, *scratch_[lane.index], lane.block, lane.facts)) {
        case SharedFacts::Collected::kMustWait: return Step::kMustWait;
        case SharedFacts::Collected::kWorkedOut: listener_.changed(); break;
        case SharedFacts::Collected::kTaken:
        case SharedFacts::Collected::kClaimed: break;
    }
    return Step::kMoved;
}

// In the lane's turn, the block's levels counted into the scan state, and
// its lines begun.
LaneEngine::Step LaneEngine::count(Lane& lane) {
    LevelNumbering numbering;
    {
        MutexLock lock(mutex_);
        if (aborted_) return Step::kDone;
        if (countedBlocks_ != lane.block) return Step::kMustWait;
        numbering = countLevels(*state_, lane.facts->levelsInBlock);
        ++countedBlocks_;
    }
    listener_.changed();
    lane.lines.start(*lane.facts, numbering);
    lane.counted = true;
    return Step::kMoved;
}

// One free chunk of the lane's filled with the block's next lines and
// handed to the writer. Once the input has ended, the lines pause nowhere.
LaneEngine::Step LaneEngine::fill(Lane& lane) {
    Chunk chunk;
    bool pausesEnded = false;
    {
        MutexLock lock(mutex_);
        if (aborted_) return Step::kDone;
        ChunkRing& free = pool_.free(lane.index);
        if (free.empty()) return Step::kMustWait;
        chunk = free.pop();
        pausesEnded = pausesEnded_;
    }
    if (pausesEnded) lane.lines.endPauses();
    char* out = chunk.bytes;
    chunk.ending = lane.lines.write(out, chunk.bytes + chunkBytes_);
    chunk.size = static_cast<std::size_t>(out - chunk.bytes);
    {
        MutexLock lock(mutex_);
        if (aborted_) return Step::kDone;  // nobody writes it out any more
        pool_.filled(lane.index).push(chunk);
    }
    listener_.changed();
    if (chunk.ending == BufferEnd::kBlockEnd) {
        lane.block += laneCount_;
        lane.facts = nullptr;
        lane.counted = false;
    }
    return Step::kMoved;
}

std::optional<Chunk> LaneEngine::takeToWriteOut() {
    MutexLock lock(mutex_);
    if (aborted_ || nextToWriteOut_ == blockCount_) return std::nullopt;
    ChunkRing& filled = pool_.filled(nextToWriteOut_ % laneCount_);
    if (filled.empty()) return std::nullopt;
    return filled.pop();
}

void LaneEngine::giveBack(const Chunk& chunk) {
    {
        MutexLock lock(mutex_);
        pool_.free(chunk.lane).push(chunk);
        if (chunk.ending == BufferEnd::kBlockEnd && ++nextToWriteOut_ == blockCount_) {
            state_->current = static_cast<std::int32_t>(blocks_.last()) + 1;
        }
    }
    listener_.changed();
}

void LaneEngine::endPauses() {
    MutexLock lock(mutex_);
    pausesEnded_ = true;
}

void LaneEngine::abort() {
    {
        MutexLock lock(mutex_);
        aborted_ = true;
    }
    listener_.changed();
}

bool LaneEngine::finished() {
    MutexLock lock(mutex_);
    return aborted_ || nextToWriteOut_ == blockCount_;
}

std::size_t LaneEngine::freeChunks(std::uint32_t lane) {
    MutexLock lock(mutex_);
    return pool_.free(lane).size();
}

}  // namespace hladiny
