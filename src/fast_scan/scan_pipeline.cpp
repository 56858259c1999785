// ScanPipeline: a lane's step, the workers' loop over it, and the dialogue
// thread's loop that writes the chunks out in order between lane 0's steps.
#include "fast_scan/scan_pipeline.h"

#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

#include "block_lines/block_lines.h"
#include "debug_check.h"
#include "fast_scan/chunk_pool.h"
#include "rules/level_counting.h"

namespace hladiny {
namespace {

using BufferEnd = BlockLines::BufferEnd;

// Where a lane stands in its blocks; its step moves it on.
struct Lane {
    explicit Lane(std::uint32_t lane) : index(lane), block(lane) {}

    std::uint32_t index;                // lane l of L takes blocks l, l + L, ...
    std::uint32_t block;                // the block it is at
    const BlockFacts* facts = nullptr;  // the block's facts, once collected
    bool counted = false;               // its levels counted; its lines being written
    BlockLines lines;
};

enum class Step {
    kMoved,     // the lane went on: a block collected and counted, or a chunk filled
    kMustWait,  // it cannot go on until something changes
    kDone,      // no blocks left, or the pipeline has aborted
};

class Pipeline {
public:
    Pipeline(SharedFacts& facts, std::vector<std::unique_ptr<BlockFacts>>& scratch, const PipelineJob& job,
             ScanState& state, ConsoleIO& io)
        : facts_(facts), scratch_(scratch), laneCount_(static_cast<std::uint32_t>(scratch.size())), job_(job),
          state_(state), io_(io), blocks_(job.blocks.blocks()) {
        // Input that ended before the scan ends every pause at once.
        pausesEnded_.store(io.inputEnded(), std::memory_order_relaxed);
    }

    ~Pipeline() { abortAndJoin(); }

    // The chunks of every lane, with less where memory is short: the lanes
    // first with the fewest chunks they can do with, smaller and smaller,
    // down to the least chunk; then one lane the same way. False when not
    // even that can be had.
    bool setUp() noexcept {
        PipelineResources& resources = *job_.resources;
        if (pool_.setUp(resources, laneCount_, job_.chunkBytes, job_.poolBytes)) return true;
        for (const std::uint32_t lanes : {laneCount_, 1u}) {
            for (std::size_t chunkBytes = job_.chunkBytes; chunkBytes >= kLeastChunkBytes; chunkBytes /= 2) {
                if (pool_.setUp(resources, lanes, chunkBytes, 0)) {  // the least chunks per lane
                    std::lock_guard lock(mutex_);
                    laneCount_ = lanes;
                    return true;
                }
            }
        }
        return false;
    }

    // Lanes 1 and up on threads of their own, which wait for begin(); where
    // a thread (or the memory to keep it) cannot be had, the scan goes on
    // with the lanes that have one. Before the chunks: a thread's stack is
    // not for smaller, the chunks are.
    void startWorkers() noexcept {
        try {
            workers_.reserve(laneCount_);
        } catch (const std::bad_alloc&) {
            laneCount_ = 1;
        }
        for (std::uint32_t lane = 1; lane < laneCount_; ++lane) {
            try {
                workers_.push_back(job_.resources->startThread([this, lane] { workOrAbort(lane); }));
            } catch (const std::exception&) {  // std::system_error, std::bad_alloc
                std::lock_guard lock(mutex_);
                laneCount_ = lane;  // no block has been handed out yet
                break;
            }
        }
    }

    // The lanes, settled by now (a worker beyond the lane count ends at
    // once), begin.
    void begin() {
        {
            std::lock_guard lock(mutex_);
            started_ = true;
            ++changes_;
        }
        changed_.notify_all();
    }

    // The dialogue thread's loop: the next chunk in order written out, else
    // lane 0's next step, else a wait for the other lanes. What a worker
    // threw (nothing does, with everything allocated before) is thrown here,
    // once every worker has ended.
    void run() {
        Lane lane(0);
        for (;;) {
            if (writeOutNext()) continue;
            if (finished()) break;
            std::uint64_t seen = 0;
            const Step step = takeStep(lane, seen);
            if (step == Step::kMoved) continue;
            std::unique_lock lock(mutex_);
            if (step == Step::kDone) seen = changes_;  // lane 0 is through: wait for the others
            changed_.wait(lock, [&] { return aborted_ || changes_ != seen || nextChunkReady(); });
        }
        joinWorkers();
        if (thrown_) std::rethrow_exception(thrown_);
        state_.current = static_cast<std::int32_t>(job_.blocks.last()) + 1;
    }

private:
    // --- A lane's step, the same for every lane ---

    // The lane's next step, never waiting: the block collected and counted
    // in its turn, or the next chunk of its lines filled. On kMustWait,
    // `seen` is the count of changes when it found it could not go on.
    Step takeStep(Lane& lane, std::uint64_t& seen) {
        if (lane.block >= blocks_) return Step::kDone;
        return lane.counted ? fillChunk(lane, seen) : countBlock(lane, seen);
    }

    // The block's facts collected, then, when the blocks before it are
    // counted, its levels counted into the scan state and its lines begun.
    Step countBlock(Lane& lane, std::uint64_t& seen) {
        if (lane.facts == nullptr) lane.facts = &facts_.collect(*scratch_[lane.index], lane.block);
        LevelNumbering numbering;
        {
            std::lock_guard lock(mutex_);
            if (aborted_) return Step::kDone;
            if (countedBlocks_ != lane.block) {
                seen = changes_;
                return Step::kMustWait;
            }
            numbering = countLevels(state_, lane.facts->levelCount);
            ++countedBlocks_;
            ++changes_;
        }
        changed_.notify_all();
        lane.lines.start(*lane.facts, numbering);
        lane.counted = true;
        return Step::kMoved;
    }

    // One free chunk of the lane's filled with the block's next lines and
    // handed on to be written out. Once the input has ended, the lines pause
    // nowhere.
    Step fillChunk(Lane& lane, std::uint64_t& seen) {
        Chunk chunk;
        {
            std::lock_guard lock(mutex_);
            if (aborted_) return Step::kDone;
            ChunkRing& free = pool_.free(lane.index);
            if (free.empty()) {
                seen = changes_;
                return Step::kMustWait;
            }
            chunk = free.pop();
        }
        if (pausesEnded_.load(std::memory_order_relaxed)) lane.lines.endPauses();
        char* out = chunk.bytes;
        chunk.end = lane.lines.write(out, chunk.bytes + pool_.chunkBytes());
        chunk.size = static_cast<std::size_t>(out - chunk.bytes);
        {
            std::lock_guard lock(mutex_);
            if (aborted_) return Step::kDone;  // nobody writes it out any more
            pool_.filled(lane.index).push(chunk);
            ++changes_;
        }
        changed_.notify_all();
        if (chunk.end == BufferEnd::kBlockEnd) {
            lane.block += laneCount_;
            lane.facts = nullptr;
            lane.counted = false;
        }
        return Step::kMoved;
    }

    // --- The workers ---

    // A worker's loop over its lane's step; whatever it throws aborts the
    // pipeline and is kept for the dialogue thread, so that no exception
    // leaves a thread.
    void workOrAbort(std::uint32_t index) noexcept {
        try {
            work(index);
        } catch (...) {
            {
                std::lock_guard lock(mutex_);
                if (!thrown_) thrown_ = std::current_exception();
                aborted_ = true;
                ++changes_;
            }
            changed_.notify_all();
        }
    }

    void work(std::uint32_t index) {
        {
            // The lane count is settled once every worker that could be had
            // is started and the chunks are set up.
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] { return started_ || aborted_; });
            if (aborted_ || index >= laneCount_) return;
        }
        Lane lane(index);
        for (;;) {
            std::uint64_t seen = 0;
            const Step step = takeStep(lane, seen);
            if (step == Step::kDone) return;
            if (step == Step::kMustWait) {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [&] { return aborted_ || changes_ != seen; });
            }
        }
    }

    void abortAndJoin() {
        {
            std::lock_guard lock(mutex_);
            aborted_ = true;
            ++changes_;
        }
        changed_.notify_all();
        joinWorkers();
    }

    void joinWorkers() {
        for (std::thread& worker : workers_) worker.join();
        workers_.clear();
    }

    // --- The dialogue thread's writing out ---

    bool finished() {
        std::lock_guard lock(mutex_);
        return aborted_ || nextToWriteOut_ == blocks_;
    }

    // Under the lock: whether the next chunk in block order is there.
    bool nextChunkReady() const {
        return nextToWriteOut_ < blocks_ && !pool_.filled(nextToWriteOut_ % laneCount_).empty();
    }

    // Where the fast scan's lines after the first pass leave, and its pauses
    // are made: the next chunk in block order, when it is there, written
    // out, and the pause it ends with. False when it is not there.
    bool writeOutNext() {
        Chunk chunk;
        std::uint32_t lane;
        {
            std::lock_guard lock(mutex_);
            if (aborted_ || !nextChunkReady()) return false;
            lane = nextToWriteOut_ % laneCount_;
            chunk = pool_.filled(lane).pop();
        }
        io_.writeChunk(chunk.bytes, chunk.size);
        {
            std::lock_guard lock(mutex_);
            pool_.free(lane).push(chunk);
            if (chunk.end == BufferEnd::kBlockEnd) ++nextToWriteOut_;
            ++changes_;
        }
        if (lane != 0) changed_.notify_all();
        if (chunk.end == BufferEnd::kPause) {
            waitForEnter(io_);
            if (io_.inputEnded()) pausesEnded_.store(true, std::memory_order_relaxed);
        }
        return true;
    }

    SharedFacts& facts_;
    std::vector<std::unique_ptr<BlockFacts>>& scratch_;
    std::uint32_t laneCount_;  // settled before begin()
    const PipelineJob& job_;
    ScanState& state_;  // its count and run mode under the lock, until run() ends
    ConsoleIO& io_;
    std::uint32_t blocks_;

    ChunkPool pool_;

    std::mutex mutex_;
    // Every change that a waiting thread may wait for (a block counted, a
    // chunk filled or freed, the start, the abort) adds one to changes_ and
    // notifies: a thread that could not go on waits until the count moves.
    std::condition_variable changed_;
    std::uint64_t changes_ = 0;
    bool started_ = false;
    bool aborted_ = false;
    std::uint32_t nextToWriteOut_ = 0;  // the block whose chunks are written out next
    std::uint32_t countedBlocks_ = 0;   // blocks whose levels are in the scan state
    std::atomic<bool> pausesEnded_{false};

    std::vector<std::thread> workers_;
    std::exception_ptr thrown_;  // what a lane threw, under the lock
};

}  // namespace

bool runScanPipeline(SharedFacts& facts, std::vector<std::unique_ptr<BlockFacts>>& scratch,
                     const PipelineJob& job, ScanState& state, ConsoleIO& io) {
    HLADINY_ASSERT(!scratch.empty() && job.resources != nullptr);
    HLADINY_ASSERT(job.chunkBytes >= kLeastChunkBytes);
    HLADINY_ASSERT(job.blocks.passesBegin() == static_cast<std::uint32_t>(state.current));
    Pipeline pipeline(facts, scratch, job, state, io);
    pipeline.startWorkers();
    if (!pipeline.setUp()) return false;  // the workers end with the abort on the way out
    pipeline.begin();
    pipeline.run();
    return true;
}

}  // namespace hladiny
