// ScanPipeline: the threads that run the engine's moves.
#include "fast_scan/scan_pipeline.h"

#include <condition_variable>
#include <optional>

#include "annotated_mutex.h"
#include "debug_check.h"
#include "fast_scan/memory_ladder.h"
#include "scan/levels.h"

namespace hladiny {
namespace {

// The threads that run the engine's moves: the dialogue thread's loop and
// the workers', and what a move asks of them.
class Pipeline final : public LaneDriver {
public:
    Pipeline(const PipelineJob& job, ConsoleIO& io) : job_(job), io_(io) {}
    ~Pipeline() override { abortAndJoin(); }

    // The engine aborted, if there is one, and every worker joined.
    void abortAndJoin() {
        LaneEngine* engine = nullptr;
        {
            MutexLock lock(mutex_);
            aborted_ = true;
            engine = engine_;
            engine_ = nullptr;
            ++changes_;
        }
        changed_.notify_all();
        if (engine != nullptr) engine->abort();
        joinWorkers();
    }

    void writeOut(const char* bytes, std::size_t size) override { io_.writeChunk(bytes, size); }

    bool pause() override {
        waitForEnter(io_);
        return io_.inputEnded();
    }

    std::uint64_t changes() override {
        MutexLock lock(mutex_);
        return changes_;
    }

    void changed() override {
        {
            MutexLock lock(mutex_);
            ++changes_;
        }
        changed_.notify_all();
    }

    // The one place where a thread waits for the lanes.
    void waitPast(std::uint64_t seen) override {
        MutexLock lock(mutex_);
        while (changes_ == seen) changed_.wait(mutex_);
    }

    // Lanes 1 and up of `lanes` on threads of their own, which wait for
    // begin(); where a thread cannot be had, the scan goes on with the lanes
    // that have one. Gives the lanes that have. Before the chunks: a
    // thread's stack is not for smaller, the chunks are.
    std::uint32_t startWorkers(std::uint32_t lanes) {
        workers_.reserve(lanes);
        for (std::uint32_t lane = 1; lane < lanes; ++lane) {
            workers_.push_back(Worker{this, lane});
            if (!job_.resources->startThread(runWorker, &workers_.back())) {
                workers_.pop_back();
                return lane;
            }
        }
        return lanes;
    }

    // The lanes of `engine` begin (a worker beyond its lanes ends at once).
    void begin(LaneEngine& engine) {
        {
            MutexLock lock(mutex_);
            engine_ = &engine;
            ++changes_;
        }
        changed_.notify_all();
    }

    // The dialogue thread's loop, to its end; then what a lane threw is
    // thrown here, once every worker has ended.
    void run(LaneEngine& engine) {
        while (engine.dialogueMove()) {
        }
        joinWorkers();
        engine.throwWhatALaneThrew();
    }

private:
    // A worker's loop, once the lanes begin. The engine keeps what its lane
    // throws; should the wait itself throw, the engine aborts, so that no
    // exception leaves a thread and none waits for it.
    void work(std::uint32_t lane) noexcept {
        LaneEngine* engine = nullptr;
        {
            MutexLock lock(mutex_);
            while (engine_ == nullptr && !aborted_) changed_.wait(mutex_);
            if (aborted_) return;
            engine = engine_;
        }
        try {
            while (engine->workerMove(lane)) {
            }
        } catch (...) {
            engine->abort();
        }
    }

    void joinWorkers() {
        job_.resources->joinThreads();
        workers_.clear();
    }

    // What a worker's thread runs: its lane's loop.
    struct Worker {
        Pipeline* pipeline;
        std::uint32_t lane;
    };
    static void runWorker(void* worker) {
        const Worker& me = *static_cast<const Worker*>(worker);
        me.pipeline->work(me.lane);
    }

    const PipelineJob& job_;
    ConsoleIO& io_;  // the dialogue thread's alone
    std::vector<Worker> workers_;  // the dialogue thread's alone; never grows past its first reserve

    Mutex mutex_;
    std::condition_variable_any changed_;
    std::uint64_t changes_ HLADINY_GUARDED_BY(mutex_) = 0;  // every change told, the start and the abort
    LaneEngine* engine_ HLADINY_GUARDED_BY(mutex_) = nullptr;  // set when the lanes begin
    bool aborted_ HLADINY_GUARDED_BY(mutex_) = false;
};

}  // namespace

bool runScanPipeline(SharedFacts& facts, std::vector<std::unique_ptr<BlockFacts>>& scratch,
                     const PipelineJob& job, ScanState& state, ConsoleIO& io) {
    HLADINY_ASSERT(!scratch.empty() && job.resources != nullptr);
    HLADINY_ASSERT(job.chunkBytes >= kLeastChunkBytes);
    Pipeline pipeline(job, io);
    const std::uint32_t lanes = pipeline.startWorkers(static_cast<std::uint32_t>(scratch.size()));
    std::optional<ChunkPool> pool = setUpChunks(*job.resources, lanes, job.chunkBytes, job.poolBytes);
    if (!pool) return false;  // the workers end with the abort on the way out
    // Input that ended before the scan ends every pause at once.
    LaneEngine engine(facts, scratch, std::move(*pool), job.blocks, state, io.inputEnded(), pipeline);
    // Whatever way the run leaves, the workers are joined before the engine goes.
    struct JoinFirst {
        Pipeline& pipeline;
        ~JoinFirst() { pipeline.abortAndJoin(); }
    } joinFirst{pipeline};
    pipeline.begin(engine);
    pipeline.run(engine);
    return true;
}

}  // namespace hladiny
