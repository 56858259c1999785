// ScanPipeline: the lanes on their threads, the counting in block order,
// and the dialogue thread's loop that writes the chunks out in order.
#include "fast_scan/scan_pipeline.h"

#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <new>
#include <optional>
#include <system_error>
#include <thread>

#include "block_lines/block_lines.h"
#include "debug_check.h"
#include "fast_scan/chunk_pool.h"
#include "scan/levels.h"

namespace hladiny {
namespace {

using Stop = BlockLines::Stop;

class Pipeline {
public:
    Pipeline(SharedFacts& facts, std::vector<std::unique_ptr<BlockFacts>>& scratch, const PipelineJob& job,
             ScanState& state, ConsoleIO& io)
        : facts_(facts), scratch_(scratch), laneCount_(scratch.size()), job_(job), state_(state), io_(io),
          blocks_(job.blocks.blocks()) {
        // Input that ended before the scan ends every pause at once.
        pausesEnded_.store(io.inputEnded(), std::memory_order_relaxed);
    }

    ~Pipeline() { stopWorkers(); }

    // The chunks of every lane, with less where memory is short: the lanes
    // first with the fewest chunks they can do with, smaller and smaller,
    // down to the least a chunk must hold; then one lane the same way. False
    // when not even that can be had.
    bool setUp() noexcept {
        if (pool_.setUp(laneCount_, job_.chunkBytes, job_.poolBytes)) return true;
        for (const std::size_t lanes : {laneCount_, std::size_t{1}}) {
            for (std::size_t chunkBytes = job_.chunkBytes; chunkBytes >= 2 * BlockLines::kLeastCapacity;
                 chunkBytes /= 2) {
                if (pool_.setUp(lanes, chunkBytes, 0)) {  // the least chunks per lane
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
        for (std::size_t lane = 1; lane < laneCount_; ++lane) {
            try {
                workers_.emplace_back([this, lane] { workOrStop(lane); });
            } catch (const std::exception&) {  // std::system_error, std::bad_alloc
                std::lock_guard lock(mutex_);
                laneCount_ = lane;  // no block has been handed out yet
                break;
            }
        }
    }

    // The lanes, settled by now (a lane without chunks ends at once), begin.
    void begin() {
        {
            std::lock_guard lock(mutex_);
            started_ = true;
        }
        wake_.notify_all();
    }

    // The dialogue thread's loop: the next chunk in order written out, else
    // a chunk of lane 0's filled, else a wait for the other lanes. What a
    // worker threw (nothing does, with everything allocated before) is
    // thrown here, once every worker has ended.
    void run() {
        for (;;) {
            if (writeOutNext()) continue;
            if (finished()) break;
            if (fillLaneZero()) continue;
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stop_ || nextChunkReady() || laneZeroCanGoOn(); });
        }
        for (std::thread& worker : workers_) worker.join();
        workers_.clear();
        if (thrown_) std::rethrow_exception(thrown_);
        state_.current = static_cast<std::int32_t>(job_.blocks.last()) + 1;
    }

private:
    // A lane's work; whatever it throws stops the pipeline and is kept for
    // the dialogue thread, so that no exception leaves a thread.
    void workOrStop(std::size_t lane) noexcept {
        try {
            work(lane);
        } catch (...) {
            {
                std::lock_guard lock(mutex_);
                if (!thrown_) thrown_ = std::current_exception();
                stop_ = true;
            }
            wake_.notify_all();
        }
    }

    // A worker lane: its blocks one after another, each written into its
    // chunks, waiting for its turn to count and for its chunks to come back.
    void work(std::size_t lane) {
        {
            // The lane count is settled once every worker that could be had
            // is started.
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return started_ || stop_; });
            if (stop_ || lane >= laneCount_) return;
        }
        BlockLines lines;
        const auto step = static_cast<std::uint32_t>(laneCount_);
        for (auto block = static_cast<std::uint32_t>(lane); block < blocks_; block += step) {
            const BlockFacts& facts = facts_.collect(*scratch_[lane], block);
            std::optional<ScanState> before;
            if (!waitFor([&] {
                    before = countInTurn(block, facts);
                    return before.has_value();
                })) {
                return;
            }
            wake_.notify_all();
            lines.start(facts, *before);
            Chunk chunk;
            do {
                chunk = fill(lines, waitForFreeChunk(lane));
                push(lane, chunk);
            } while (chunk.end != Stop::kBlockEnd);
        }
    }

    // The block's next lines written into the chunk at `bytes`, up to where
    // it is full, a pause, or the block's end. Once the input has ended
    // every pause returns at once, and a chunk need not end at one.
    Chunk fill(BlockLines& lines, char* bytes) const {
        Chunk chunk{bytes, 0, Stop::kFull};
        char* out = bytes;
        do {
            chunk.end = lines.write(out, bytes + pool_.chunkBytes());
        } while (chunk.end == Stop::kPause && pausesEnded_.load(std::memory_order_relaxed));
        chunk.size = static_cast<std::size_t>(out - bytes);
        return chunk;
    }

    // Under the lock: when the blocks before `block` are counted, counts its
    // levels into the scan state and gives the state before them.
    std::optional<ScanState> countInTurn(std::uint32_t block, const BlockFacts& facts) {
        if (countedBlocks_ != block) return std::nullopt;
        const ScanState before = state_;
        countLevels(state_, facts.levels);
        ++countedBlocks_;
        return before;
    }

    // Waits, under the lock, until `ready` holds; false once the pipeline
    // stops. Worker lanes only: the dialogue thread never waits on a lane
    // that may be waiting on it.
    template <typename Ready>
    bool waitFor(Ready ready) {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [&] { return stop_ || ready(); });
        return !stop_;
    }

    // A free chunk of a worker lane; once the pipeline stops, the lane's
    // spare chunk, written into and thrown away until the worker sees the
    // stop.
    char* waitForFreeChunk(std::size_t lane) {
        if (!waitFor([&] { return !pool_.free(lane).empty(); })) return pool_.spare(lane);
        std::lock_guard lock(mutex_);
        return pool_.free(lane).pop().bytes;
    }

    void push(std::size_t lane, const Chunk& chunk) {
        {
            std::lock_guard lock(mutex_);
            if (stop_) return;  // nobody writes it out any more
            pool_.filled(lane).push(chunk);
        }
        if (lane != 0) wake_.notify_all();
    }

    // --- The dialogue thread ---

    bool finished() {
        std::lock_guard lock(mutex_);
        return stop_ || nextToWriteOut_ == blocks_;
    }

    // Under the lock: whether the next chunk in block order is there.
    bool nextChunkReady() const {
        return nextToWriteOut_ < blocks_ && !pool_.filled(nextToWriteOut_ % laneCount_).empty();
    }

    // The one place where the scan's lines leave and its pauses are made:
    // the next chunk in block order, when it is there, written out, and the
    // pause it ends with. False when it is not there.
    bool writeOutNext() {
        Chunk chunk;
        std::size_t lane;
        {
            std::lock_guard lock(mutex_);
            if (stop_ || !nextChunkReady()) return false;
            lane = nextToWriteOut_ % laneCount_;
            chunk = pool_.filled(lane).pop();
        }
        io_.writeChunk(chunk.bytes, chunk.size);
        {
            std::lock_guard lock(mutex_);
            pool_.free(lane).push(chunk);
            if (chunk.end == Stop::kBlockEnd) ++nextToWriteOut_;
        }
        if (lane != 0) wake_.notify_all();
        if (chunk.end == Stop::kPause) {
            waitForEnter(io_);
            if (io_.inputEnded()) pausesEnded_.store(true, std::memory_order_relaxed);
        }
        return true;
    }

    // Under the lock: whether lane 0 can take its next step without waiting.
    bool laneZeroCanGoOn() const {
        if (laneZeroBlock_ >= blocks_) return false;
        if (!laneZeroWriting_) return countedBlocks_ == laneZeroBlock_;
        return !pool_.free(0).empty();
    }

    // Lane 0's next step, where it need not wait: its block's facts
    // collected and its levels counted, or one chunk filled. False where it
    // would wait (for its turn to count, or for a free chunk), or has no
    // blocks left.
    bool fillLaneZero() {
        if (laneZeroBlock_ >= blocks_) return false;
        if (!laneZeroWriting_) {
            if (laneZeroFacts_ == nullptr) laneZeroFacts_ = &facts_.collect(*scratch_[0], laneZeroBlock_);
            std::optional<ScanState> before;
            {
                std::lock_guard lock(mutex_);
                before = countInTurn(laneZeroBlock_, *laneZeroFacts_);
            }
            if (!before) return false;
            wake_.notify_all();
            laneZeroLines_.start(*laneZeroFacts_, *before);
            laneZeroWriting_ = true;
            return true;
        }
        char* bytes;
        {
            std::lock_guard lock(mutex_);
            if (pool_.free(0).empty()) return false;
            bytes = pool_.free(0).pop().bytes;
        }
        const Chunk chunk = fill(laneZeroLines_, bytes);
        push(0, chunk);
        if (chunk.end == Stop::kBlockEnd) {
            laneZeroWriting_ = false;
            laneZeroFacts_ = nullptr;
            laneZeroBlock_ += static_cast<std::uint32_t>(laneCount_);
        }
        return true;
    }

    void stopWorkers() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        for (std::thread& worker : workers_) worker.join();
        workers_.clear();
    }

    SharedFacts& facts_;
    std::vector<std::unique_ptr<BlockFacts>>& scratch_;
    std::size_t laneCount_;
    const PipelineJob& job_;
    ScanState& state_;  // its count and run mode under the lock, until run() ends
    ConsoleIO& io_;
    std::uint32_t blocks_;

    ChunkPool pool_;

    std::mutex mutex_;
    std::condition_variable wake_;  // a chunk, a free chunk, a block counted, the start or the stop
    bool started_ = false;
    bool stop_ = false;
    std::uint32_t nextToWriteOut_ = 0;  // the block whose chunks are written out next
    std::uint32_t countedBlocks_ = 0;   // blocks whose levels are in the scan state
    std::atomic<bool> pausesEnded_{false};

    // Lane 0, which the dialogue thread fills a chunk at a time.
    std::uint32_t laneZeroBlock_ = 0;
    const BlockFacts* laneZeroFacts_ = nullptr;
    bool laneZeroWriting_ = false;
    BlockLines laneZeroLines_;

    std::vector<std::thread> workers_;
    std::exception_ptr thrown_;  // what a lane threw, under the lock
};

}  // namespace

bool runScanPipeline(SharedFacts& facts, std::vector<std::unique_ptr<BlockFacts>>& scratch,
                     const PipelineJob& job, ScanState& state, ConsoleIO& io) {
    HLADINY_ASSERT(!scratch.empty());
    HLADINY_ASSERT(job.chunkBytes >= 2 * BlockLines::kLeastCapacity);
    HLADINY_ASSERT(job.blocks.passesBegin() == static_cast<std::uint32_t>(state.current));
    Pipeline pipeline(facts, scratch, job, state, io);
    pipeline.startWorkers();
    if (!pipeline.setUp()) return false;  // the workers are stopped on the way out
    pipeline.begin();
    pipeline.run();
    return true;
}

}  // namespace hladiny
