// ScanPipeline: the lanes on their threads, the ledger, and the dialogue
// thread's passing on of the chunks in order.
#include "fast_scan/scan_pipeline.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

#include "debug_check.h"
#include "fast_scan/block_lines.h"
#include "fast_scan/chunk_pool.h"

namespace hladiny {
namespace {

class Pipeline {
public:
    Pipeline(SharedFacts& facts, std::vector<std::unique_ptr<BlockFacts>>& scratch, const PipelineJob& job,
             ConsoleIO& io)
        : facts_(facts), scratch_(scratch), laneCount_(scratch.size()), job_(job), io_(io),
          blocks_(job.blocks.blocks()), ledger_(job.before) {}

    ~Pipeline() { stopWorkers(); }

    // The chunks of every lane, with less where memory is short: the lanes
    // first with the fewest chunks they can do with, smaller and smaller,
    // down to the least a chunk must hold; then one lane the same way. False
    // when not even that can be had.
    bool setUp() noexcept {
        if (pool_.setUp(laneCount_, job_.chunkBytes, job_.poolBytes)) return true;
        for (const std::size_t lanes : {laneCount_, std::size_t{1}}) {
            for (std::size_t chunkBytes = job_.chunkBytes; chunkBytes >= 2 * LineSink::kMinRoom; chunkBytes /= 2) {
                if (pool_.setUp(lanes, chunkBytes, 0)) {  // the least chunks a lane
                    laneCount_ = lanes;
                    return true;
                }
            }
        }
        return false;
    }

    // Lanes 1 and up on threads of their own, which wait for begin(); where
    // a thread (or the room to keep it) cannot be had, the scan goes on with
    // the lanes that have one. Before the chunks: a thread's stack is not
    // for smaller, the chunks are.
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

    // The dialogue thread: lane 0's blocks, and every chunk passed on.
    // What a worker threw (nothing does, with everything allocated before)
    // is thrown here, once every worker has ended.
    LevelTally run() {
        workOrStop(0);
        while (nextBlock_ < blocks_ && !stopped()) passOnReady(true);
        for (std::thread& worker : workers_) worker.join();
        workers_.clear();
        if (thrown_) std::rethrow_exception(thrown_);
        return ledger_;
    }

private:
    // A lane's sink: its chunks, taken from its own pool as they are needed.
    class ChunkSink final : public LineSink {
    public:
        ChunkSink(Pipeline& pipeline, std::size_t lane) : pipeline_(pipeline), lane_(lane) {}

        OutputRoom handOver(char* end, HandOver why) override {
            if (current_ != nullptr) {
                if (why == HandOver::kPause &&
                    pipeline_.pausesEnded_.load(std::memory_order_relaxed)) {
                    return {end, current_ + pipeline_.pool_.chunkBytes()};
                }
                pipeline_.push(lane_, {current_, static_cast<std::size_t>(end - current_), why});
                current_ = nullptr;
                // The dialogue thread makes its own pause at once, where the
                // blocks before are passed on already, rather than after
                // the rest of its block: the level line is on the screen
                // sooner, and the rest is written while the run waits.
                if (why == HandOver::kPause && lane_ == 0) pipeline_.passOnReady(false);
            }
            if (why == HandOver::kBlockEnd) return {nullptr, nullptr};
            current_ = pipeline_.take(lane_);
            return {current_, current_ + pipeline_.pool_.chunkBytes()};
        }

    private:
        Pipeline& pipeline_;
        std::size_t lane_;
        char* current_ = nullptr;
    };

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

    bool stopped() {
        std::lock_guard lock(mutex_);
        return stop_;
    }

    void work(std::size_t lane) {
        BlockFacts& scratch = *scratch_[lane];
        ChunkSink sink(*this, lane);
        {
            // Lane count is settled once every worker that could be had is
            // started.
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return started_ || stop_; });
            if (stop_ || lane >= laneCount_) return;
        }
        const auto step = static_cast<std::uint32_t>(laneCount_);
        for (auto block = static_cast<std::uint32_t>(lane); block < blocks_; block += step) {
            // Block b is asked for before the lane enters it in the ledger,
            // after it entered its block b - L, which every block before
            // entered earlier, each after its lane took it: the order that
            // the shared facts need.
            const BlockFacts& facts = facts_.take(scratch, block);
            LevelTally tally;
            LevelTally after;
            if (!waitFor(lane, [&] { return ledgerBlocks_ == block; })) return;
            {
                std::lock_guard lock(mutex_);
                tally = ledger_;
                after = job_.rule.afterLevels(tally, facts.levels);
                ledger_ = after;
                ++ledgerBlocks_;
            }
            wake_.notify_all();
            OutputRoom room{nullptr, nullptr};  // the first hand-over lends a chunk
            writeBlockLines(facts, job_.rule, job_.startPoint, tally, sink, room);
            // The lines counted the levels one by one: the same tally as the
            // ledger's, worked out from the block's count alone.
            HLADINY_ASSERT(tally.levelCount == after.levelCount && tally.runMode == after.runMode);
            // The dialogue thread passes on what is ready after each of its
            // own blocks, so that lines reach the console as they are made.
            if (lane == 0) passOnReady(false);
        }
    }

    // Waits until `ready` holds (under the lock). The dialogue thread passes
    // ready chunks on meanwhile, so that it never waits on work that waits
    // on it. False once the pipeline stops.
    template <typename Ready>
    bool waitFor(std::size_t lane, Ready ready) {
        std::unique_lock lock(mutex_);
        while (!stop_ && !ready()) {
            if (lane == 0 && queueOfNextBlockReady()) {
                lock.unlock();
                passOnReady(false);
                lock.lock();
            } else {
                wake_.wait(lock);
            }
        }
        return !stop_;
    }

    bool queueOfNextBlockReady() const {
        return nextBlock_ < blocks_ && !pool_.filled(nextBlock_ % laneCount_).empty();
    }

    // The dialogue thread: passes on the chunks of the blocks in order, as
    // long as the next one is there; with `wait`, waits for at least one.
    void passOnReady(bool wait) {
        for (;;) {
            Chunk chunk;
            std::size_t lane;
            {
                std::unique_lock lock(mutex_);
                if (wait) wake_.wait(lock, [&] { return queueOfNextBlockReady() || stop_; });
                if (stop_ || !queueOfNextBlockReady()) return;
                lane = nextBlock_ % laneCount_;
                chunk = pool_.filled(lane).pop();
            }
            io_.passOn(chunk.bytes, chunk.size);
            {
                std::lock_guard lock(mutex_);
                pool_.free(lane).push(chunk);
                if (chunk.end == HandOver::kBlockEnd) ++nextBlock_;
            }
            if (lane != 0) wake_.notify_all();
            if (chunk.end == HandOver::kPause) {
                waitForEnter(io_);
                // Once the input has ended every pause returns at once,
                // and the chunks need not end at them any more.
                if (io_.inputEnded()) pausesEnded_.store(true, std::memory_order_relaxed);
            }
            if (nextBlock_ == blocks_) return;
            wait = false;
        }
    }

    void push(std::size_t lane, const Chunk& chunk) {
        {
            std::lock_guard lock(mutex_);
            if (stop_) return;  // nobody passes it on any more
            pool_.filled(lane).push(chunk);
        }
        if (lane != 0) wake_.notify_all();
    }

    // A free chunk of the lane; once the pipeline stops, the lane's spare
    // room, written into and thrown away until the worker sees the stop.
    char* take(std::size_t lane) {
        if (!waitFor(lane, [&] { return !pool_.free(lane).empty(); })) return pool_.spare(lane);
        std::lock_guard lock(mutex_);
        return pool_.free(lane).pop().bytes;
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
    ConsoleIO& io_;
    std::uint32_t blocks_;

    ChunkPool pool_;

    std::mutex mutex_;
    std::condition_variable wake_;  // a chunk, a free chunk, a ledger entry, the start or the stop
    bool started_ = false;
    bool stop_ = false;
    std::uint32_t nextBlock_ = 0;     // the block being passed on
    std::uint32_t ledgerBlocks_ = 0;  // blocks whose tally is entered
    LevelTally ledger_;               // the tally after them
    std::atomic<bool> pausesEnded_{false};

    std::vector<std::thread> workers_;
    std::exception_ptr thrown_;  // what a lane threw, under the lock
};

}  // namespace

std::optional<LevelTally> runScanPipeline(SharedFacts& facts,
                                          std::vector<std::unique_ptr<BlockFacts>>& scratch,
                                          const PipelineJob& job, ConsoleIO& io) {
    HLADINY_ASSERT(!scratch.empty());
    HLADINY_ASSERT(job.chunkBytes >= 2 * LineSink::kMinRoom);
    Pipeline pipeline(facts, scratch, job, io);
    pipeline.startWorkers();
    if (!pipeline.setUp()) return std::nullopt;  // the workers are stopped on the way out
    pipeline.begin();
    return pipeline.run();
}

}  // namespace hladiny
