// ScanPipeline: the lanes' worker threads, their chunk pools, the ledger,
// and the dialogue thread's loop that passes the chunks on.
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
    Pipeline(std::vector<ScanLane>& lanes, const PipelineJob& job)
        : lanes_(lanes), job_(job), ledger_(job.before) {
        const std::uint64_t numbers = std::uint64_t{job.lastExamined} - job.passesBegin + 1;
        blocks_ = static_cast<std::uint32_t>((numbers + job.blockSize - 1) / job.blockSize);
    }

    ~Pipeline() { stopWorkers(); }

    // The chunks of every lane, and a spare room for each worker to write
    // into once the pipeline stops. False when the memory cannot be had.
    bool setUp() {
        const std::size_t lanes = lanes_.size();
        perLane_ = std::max<std::size_t>(2, job_.poolBytes / job_.chunkBytes / lanes);
        const std::size_t bytes = (perLane_ * lanes + lanes) * job_.chunkBytes;
        memory_.reset(new (std::nothrow) char[bytes]);
        if (!memory_) return false;
        queues_.resize(lanes);
        free_.resize(lanes);
        for (std::size_t lane = 0; lane < lanes; ++lane) {
            queues_[lane].reserve(perLane_ + 1);
            free_[lane].reserve(perLane_);
            for (std::size_t i = 0; i < perLane_; ++i) {
                free_[lane].push({memory_.get() + (lane * perLane_ + i) * job_.chunkBytes, 0, {}});
            }
        }
        spare_ = memory_.get() + perLane_ * lanes * job_.chunkBytes;
        return true;
    }

    // False when a thread cannot be started; those started are stopped.
    bool startWorkers() {
        try {
            for (std::size_t lane = 0; lane < lanes_.size(); ++lane) {
                workers_.emplace_back([this, lane] { work(lane); });
            }
        } catch (const std::system_error&) {
            stopWorkers();
            return false;
        }
        return true;
    }

    // The dialogue thread: every chunk, block by block, in order.
    LevelTally passOnAll(ConsoleIO& io) {
        for (std::uint32_t block = 0; block < blocks_; ++block) {
            const std::size_t lane = block % lanes_.size();
            for (;;) {
                Chunk chunk;
                {
                    std::unique_lock lock(mutex_);
                    writerWake_.wait(lock, [&] { return !queues_[lane].empty(); });
                    chunk = queues_[lane].pop();
                }
                io.passOn(chunk.bytes, chunk.size);
                {
                    std::lock_guard lock(mutex_);
                    free_[lane].push(chunk);
                }
                workersWake_.notify_all();
                if (chunk.end == HandOver::kPause) {
                    io.discardLine();
                    // Once the input has ended every pause returns at once,
                    // and the chunks need not end at them any more.
                    if (io.inputEnded()) pausesEnded_.store(true, std::memory_order_relaxed);
                }
                if (chunk.end == HandOver::kBlockEnd) break;
            }
        }
        for (std::thread& worker : workers_) worker.join();
        workers_.clear();
        return ledger_;
    }

private:
    // A lane's sink: its chunks, taken from its own pool as they are needed.
    class ChunkSink final : public LineSink {
    public:
        ChunkSink(Pipeline& pipeline, std::size_t lane) : pipeline_(pipeline), lane_(lane) {}

        OutputRoom begin() override { return {nullptr, nullptr}; }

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
        const std::uint32_t step = static_cast<std::uint32_t>(lanes_.size());
        for (std::uint32_t block = static_cast<std::uint32_t>(lane); block < blocks_; block += step) {
            if (stopped()) return;
            const std::uint32_t first = job_.passesBegin + block * job_.blockSize;
            const std::uint32_t count = std::min(job_.blockSize, job_.lastExamined - first + 1);
            const BlockFacts& facts =
                own.source->find(*own.scratch, first, count, *job_.table, job_.passesBegin);
            LevelTally tally;
            {
                std::unique_lock lock(mutex_);
                workersWake_.wait(lock, [&] { return stop_ || ledgerBlocks_ == block; });
                if (stop_) return;
                tally = ledger_;
                ledger_ = job_.rule.afterLevels(tally, facts.levels);
                ++ledgerBlocks_;
            }
            workersWake_.notify_all();
            OutputRoom room = sink.begin();
            writeBlockLines(facts, job_.rule, job_.startPoint, tally, sink, room);
        }
    }

    bool stopped() {
        std::lock_guard lock(mutex_);
        return stop_;
    }

    void push(std::size_t lane, const Chunk& chunk) {
        {
            std::lock_guard lock(mutex_);
            if (stop_) return;  // nobody passes it on any more
            queues_[lane].push(chunk);
        }
        writerWake_.notify_one();
    }

    // A free chunk of the lane; once the pipeline stops, the lane's spare
    // room, written into and thrown away until the worker sees the stop.
    char* take(std::size_t lane) {
        std::unique_lock lock(mutex_);
        workersWake_.wait(lock, [&] { return stop_ || !free_[lane].empty(); });
        if (stop_) return spare_ + lane * job_.chunkBytes;
        return free_[lane].pop().bytes;
    }

    void stopWorkers() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        workersWake_.notify_all();
        for (std::thread& worker : workers_) worker.join();
        workers_.clear();
    }

    std::vector<ScanLane>& lanes_;
    const PipelineJob& job_;
    std::uint32_t blocks_ = 0;

    std::unique_ptr<char[]> memory_;
    std::size_t perLane_ = 0;
    char* spare_ = nullptr;

    std::mutex mutex_;
    std::condition_variable workersWake_;  // a free chunk, a ledger entry, or the stop
    std::condition_variable writerWake_;   // a filled chunk
    bool stop_ = false;
    std::vector<ChunkRing> queues_;  // filled chunks, a ring per lane
    std::vector<ChunkRing> free_;    // free chunks, a ring per lane
    std::uint32_t ledgerBlocks_ = 0;  // blocks whose tally is entered
    LevelTally ledger_;               // the tally after them
    std::atomic<bool> pausesEnded_{false};

    std::vector<std::thread> workers_;
};

}  // namespace

std::optional<LevelTally> runScanPipeline(std::vector<ScanLane>& lanes, const PipelineJob& job,
                                          ConsoleIO& io) {
    HLADINY_ASSERT(!lanes.empty() && job.chunkBytes >= 2 * LineSink::kMinRoom);
    Pipeline pipeline(lanes, job);
    if (!pipeline.setUp() || !pipeline.startWorkers()) return std::nullopt;
    return pipeline.passOnAll(io);
}

}  // namespace hladiny
