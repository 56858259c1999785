// ScanPipeline: the lanes, their chunk pools, the ledger, and the dialogue
// thread's passing on of the chunks in order.
#include "dialogue/scan_pipeline.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

#include "debug_check.h"
#include "dialogue/block_lines.h"

namespace hladiny {
namespace {

struct Chunk {
    char* bytes = nullptr;
    std::size_t size = 0;
    HandOver end = HandOver::kRoomShort;
};

// A fixed ring of chunks: a lane's queue of filled chunks, or its free
// ones. Sized once, so that no thread allocates while the scan runs.
class ChunkRing {
public:
    void reserve(std::size_t capacity) { slots_.resize(capacity); }
    bool empty() const { return count_ == 0; }
    void push(const Chunk& chunk) {
        HLADINY_ASSERT(count_ < slots_.size());
        slots_[(head_ + count_) % slots_.size()] = chunk;
        ++count_;
    }
    Chunk pop() {
        HLADINY_ASSERT(count_ > 0);
        const Chunk chunk = slots_[head_];
        head_ = (head_ + 1) % slots_.size();
        --count_;
        return chunk;
    }

private:
    std::vector<Chunk> slots_;
    std::size_t head_ = 0;
    std::size_t count_ = 0;
};

class Pipeline {
public:
    Pipeline(std::vector<ScanLane>& lanes, const PipelineJob& job, ConsoleIO& io)
        : lanes_(lanes), laneCount_(lanes.size()), job_(job), io_(io), ledger_(job.before) {
        const std::uint64_t numbers = std::uint64_t{job.lastExamined} - job.passesBegin + 1;
        blocks_ = static_cast<std::uint32_t>((numbers + job.blockSize - 1) / job.blockSize);
    }

    ~Pipeline() { stopWorkers(); }

    // The chunks: as many for each lane as the pool allows, at least two,
    // and a spare room for each worker to write into once the pipeline stops.
    // With one lane, or when the memory cannot be had, two chunks of lane 0.
    void setUp() {
        if (laneCount_ > 1) {
            perLane_ = std::max<std::size_t>(2, job_.poolBytes / job_.chunkBytes / laneCount_);
            memory_.reset(new (std::nothrow) char[(perLane_ + 1) * laneCount_ * job_.chunkBytes]);
        }
        if (!memory_) {
            laneCount_ = 1;
            perLane_ = 2;
            memory_ = std::make_unique<char[]>(3 * job_.chunkBytes);
        }
        queues_.resize(laneCount_);
        free_.resize(laneCount_);
        for (std::size_t lane = 0; lane < laneCount_; ++lane) {
            queues_[lane].reserve(perLane_);
            free_[lane].reserve(perLane_);
            for (std::size_t i = 0; i < perLane_; ++i) {
                free_[lane].push({memory_.get() + (lane * perLane_ + i) * job_.chunkBytes, 0, {}});
            }
        }
        spare_ = memory_.get() + perLane_ * laneCount_ * job_.chunkBytes;
    }

    // Lanes 1 and up on threads of their own; where a thread cannot be
    // started, the scan goes on with the lanes that have one.
    void startWorkers() {
        for (std::size_t lane = 1; lane < laneCount_; ++lane) {
            try {
                workers_.emplace_back([this, lane] { work(lane); });
            } catch (const std::system_error&) {
                std::lock_guard lock(mutex_);
                laneCount_ = lane;  // no block has been handed out yet
                break;
            }
        }
        {
            std::lock_guard lock(mutex_);
            started_ = true;
        }
        wake_.notify_all();
    }

    // The dialogue thread: lane 0's blocks, and every chunk passed on.
    LevelTally run() {
        work(0);
        while (nextBlock_ < blocks_) passOnReady(true);
        for (std::thread& worker : workers_) worker.join();
        workers_.clear();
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
                    return {end, current_ + pipeline_.job_.chunkBytes};
                }
                pipeline_.push(lane_, {current_, static_cast<std::size_t>(end - current_), why});
                current_ = nullptr;
            }
            if (why == HandOver::kBlockEnd) return {nullptr, nullptr};
            current_ = pipeline_.take(lane_);
            return {current_, current_ + pipeline_.job_.chunkBytes};
        }

    private:
        Pipeline& pipeline_;
        std::size_t lane_;
        char* current_ = nullptr;
    };

    void work(std::size_t lane) {
        ScanLane& own = lanes_[lane];
        ChunkSink sink(*this, lane);
        {
            // Lane count is settled once every worker that could be had is
            // started.
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return started_ || stop_; });
        }
        const auto step = static_cast<std::uint32_t>(laneCount_);
        own.source->takeEvery(step);
        for (auto block = static_cast<std::uint32_t>(lane); block < blocks_; block += step) {
            const std::uint32_t first = job_.passesBegin + block * job_.blockSize;
            const std::uint32_t count = std::min(job_.blockSize, job_.lastExamined - first + 1);
            const BlockFacts& facts =
                own.source->find(*own.scratch, first, count, *job_.table, job_.passesBegin);
            LevelTally tally;
            if (!waitFor(lane, [&] { return ledgerBlocks_ == block; })) return;
            {
                std::lock_guard lock(mutex_);
                tally = ledger_;
                ledger_ = job_.rule.afterLevels(tally, facts.levels);
                ++ledgerBlocks_;
            }
            wake_.notify_all();
            OutputRoom room{nullptr, nullptr};  // the first hand-over lends a chunk
            writeBlockLines(facts, job_.rule, job_.startPoint, tally, sink, room);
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
        return nextBlock_ < blocks_ && !queues_[nextBlock_ % laneCount_].empty();
    }

    // The dialogue thread: passes on the chunks of the blocks in order, as
    // long as the next one is there; with `wait`, waits for at least one.
    void passOnReady(bool wait) {
        for (;;) {
            Chunk chunk;
            std::size_t lane;
            {
                std::unique_lock lock(mutex_);
                if (wait) wake_.wait(lock, [&] { return queueOfNextBlockReady(); });
                if (!queueOfNextBlockReady()) return;
                lane = nextBlock_ % laneCount_;
                chunk = queues_[lane].pop();
            }
            io_.passOn(chunk.bytes, chunk.size);
            {
                std::lock_guard lock(mutex_);
                free_[lane].push(chunk);
                if (chunk.end == HandOver::kBlockEnd) ++nextBlock_;
            }
            if (lane != 0) wake_.notify_all();
            if (chunk.end == HandOver::kPause) {
                io_.discardLine();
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
            queues_[lane].push(chunk);
        }
        if (lane != 0) wake_.notify_all();
    }

    // A free chunk of the lane; once the pipeline stops, the lane's spare
    // room, written into and thrown away until the worker sees the stop.
    char* take(std::size_t lane) {
        if (!waitFor(lane, [&] { return !free_[lane].empty(); })) {
            return spare_ + lane * job_.chunkBytes;
        }
        std::lock_guard lock(mutex_);
        return free_[lane].pop().bytes;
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

    std::vector<ScanLane>& lanes_;
    std::size_t laneCount_;
    const PipelineJob& job_;
    ConsoleIO& io_;
    std::uint32_t blocks_ = 0;

    std::unique_ptr<char[]> memory_;
    std::size_t perLane_ = 0;
    char* spare_ = nullptr;

    std::mutex mutex_;
    std::condition_variable wake_;  // a chunk, a free chunk, a ledger entry, the start or the stop
    bool started_ = false;
    bool stop_ = false;
    std::vector<ChunkRing> queues_;  // filled chunks, a ring per lane
    std::vector<ChunkRing> free_;    // free chunks, a ring per lane
    std::uint32_t nextBlock_ = 0;     // the block being passed on
    std::uint32_t ledgerBlocks_ = 0;  // blocks whose tally is entered
    LevelTally ledger_;               // the tally after them
    std::atomic<bool> pausesEnded_{false};

    std::vector<std::thread> workers_;
};

}  // namespace

LevelTally runScanPipeline(std::vector<ScanLane>& lanes, const PipelineJob& job, ConsoleIO& io) {
    HLADINY_ASSERT(!lanes.empty());
    HLADINY_ASSERT(job.chunkBytes >= 2 * LineSink::kMinRoom);
    Pipeline pipeline(lanes, job, io);
    pipeline.setUp();
    pipeline.startWorkers();
    return pipeline.run();
}

}  // namespace hladiny
