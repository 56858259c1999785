// LaneEngine: the threads' moves, a lane's step (collect, count, fill) and
// the order of writing out.
#include "lanes/lane_engine.h"

#include <utility>

#include "debug_check.h"
#include "rules/level_counting.h"

namespace hladiny {

using BufferEnd = BlockLines::BufferEnd;

LaneEngine::LaneEngine(SharedFacts& facts, std::vector<std::unique_ptr<BlockFacts>>& scratch, ChunkPool pool,
                       const BlockRange& blocks, ScanState& state, bool inputEnded, LaneDriver& driver)
    : sharedFacts_(facts), scratch_(scratch), blocks_(blocks), blockCount_(blocks.blocks()),
      laneCount_(static_cast<std::uint32_t>(pool.lanes())), chunkBytes_(pool.chunkBytes()), driver_(driver),
      pool_(std::move(pool)), state_(&state), inputEnded_(inputEnded) {
    HLADINY_ASSERT(laneCount_ >= 1 && laneCount_ <= scratch.size());
    HLADINY_ASSERT(blocks.passesBegin() == static_cast<std::uint32_t>(state.current));
    lanes_.reserve(laneCount_);
    for (std::uint32_t lane = 0; lane < laneCount_; ++lane) lanes_.emplace_back(lane);
}

// The dialogue thread: the chunk it holds taken on through writing out,
// giving back and its pause; else a look for the next chunk, lane 0's step
// where there is none, and the wait where that cannot go on.
bool LaneEngine::dialogueMove() {
    switch (writer_.next) {
        case Writer::Next::kWriteOut:
            driver_.writeOut(writer_.chunk.bytes, writer_.chunk.size);
            writer_.next = Writer::Next::kGiveBack;
            return true;
        case Writer::Next::kGiveBack:
            giveBack(writer_.chunk);
            writer_.next = writer_.chunk.ending == BufferEnd::kPause ? Writer::Next::kPause : Writer::Next::kLook;
            return true;
        case Writer::Next::kPause:
            // A pause that finds the input ended tells the lanes: the
            // chunks they fill from now on pause nowhere (a pause with
            // nothing left to read returns at once).
            if (driver_.pause()) {
                MutexLock lock(mutex_);
                inputEnded_ = true;
            }
            writer_.next = Writer::Next::kLook;
            return true;
        case Writer::Next::kWait:
            driver_.waitPast(writer_.seen);
            writer_.next = Writer::Next::kLook;
            return true;
        case Writer::Next::kLook: break;
    }
    writer_.seen = driver_.changes();
    if (const std::optional<Chunk> chunk = takeToWriteOut()) {
        writer_.chunk = *chunk;
        writer_.next = Writer::Next::kWriteOut;
        return true;
    }
    if (finished()) return false;
    // Lane 0 must wait, or is through: the other lanes go on.
    if (stepOrAbort(lanes_[0]) != Step::kMoved) writer_.next = Writer::Next::kWait;
    return true;
}

bool LaneEngine::workerMove(std::uint32_t index) {
    if (index == 0 || index >= laneCount_) return false;
    Lane& lane = lanes_[index];
    if (lane.waits) {
        driver_.waitPast(lane.seen);
        lane.waits = false;
        return true;
    }
    lane.seen = driver_.changes();
    switch (stepOrAbort(lane)) {
        case Step::kDone: return false;
        case Step::kMustWait: lane.waits = true; break;
        case Step::kMoved: break;
    }
    return true;
}

LaneEngine::Step LaneEngine::stepOrAbort(Lane& lane) {
    try {
        return step(lane);
    } catch (...) {
        {
            MutexLock lock(mutex_);
            if (!thrown_) thrown_ = std::current_exception();
        }
        abort();
        return Step::kDone;
    }
}

LaneEngine::Step LaneEngine::step(Lane& lane) {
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
    switch (sharedFacts_.collect(lane.index, *scratch_[lane.index], lane.block, lane.facts)) {
        case SharedFacts::Collected::kMustWait: return Step::kMustWait;
        case SharedFacts::Collected::kWorkedOut: driver_.changed(); break;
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
    driver_.changed();
    lane.lines.start(*lane.facts, numbering);
    lane.counted = true;
    return Step::kMoved;
}

// One free chunk of the lane's filled with the block's next lines and
// handed on to be written out. Once the input has ended, the lines pause
// nowhere.
LaneEngine::Step LaneEngine::fill(Lane& lane) {
    Chunk chunk;
    bool inputEnded = false;
    {
        MutexLock lock(mutex_);
        if (aborted_) return Step::kDone;
        ChunkRing& free = pool_.free(lane.index);
        if (free.empty()) return Step::kMustWait;
        chunk = free.pop();
        inputEnded = inputEnded_;
    }
    if (inputEnded) lane.lines.endPauses();
    char* out = chunk.bytes;
    chunk.ending = lane.lines.write(out, chunk.bytes + chunkBytes_);
    chunk.size = static_cast<std::size_t>(out - chunk.bytes);
    {
        MutexLock lock(mutex_);
        if (aborted_) return Step::kDone;  // nobody writes it out any more
        pool_.filled(lane.index).push(chunk);
    }
    driver_.changed();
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
    driver_.changed();
}

void LaneEngine::abort() {
    {
        MutexLock lock(mutex_);
        aborted_ = true;
    }
    driver_.changed();
}

bool LaneEngine::finished() {
    MutexLock lock(mutex_);
    return aborted_ || nextToWriteOut_ == blockCount_;
}

void LaneEngine::throwWhatALaneThrew() {
    std::exception_ptr thrown;
    {
        MutexLock lock(mutex_);
        thrown = thrown_;
    }
    if (thrown) std::rethrow_exception(thrown);
}

bool LaneEngine::laneThrew() {
    MutexLock lock(mutex_);
    return static_cast<bool>(thrown_);
}

std::size_t LaneEngine::freeChunks(std::uint32_t lane) {
    MutexLock lock(mutex_);
    return pool_.free(lane).size();
}

}  // namespace hladiny
