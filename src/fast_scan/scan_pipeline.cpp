// ScanPipeline: the workers' loop over their lane's step, the fallbacks,
// and the dialogue thread's loop that writes the chunks out in order
// between lane 0's steps.
#include "fast_scan/scan_pipeline.h"

#include <condition_variable>
#include <exception>
#include <optional>

#include "annotated_mutex.h"
#include "debug_check.h"
#include "scan/levels.h"

namespace hladiny {
namespace {

using Step = LaneEngine::Step;

// The chunks of every lane, with less where memory is short: the lanes
// first with the fewest chunks they can do with, smaller and smaller, down
// to the least chunk; then one lane the same way. Empty when not even that
// can be had.
std::optional<ChunkPool> setUpChunks(ChunkMemory& memory, std::size_t lanes, const PipelineJob& job) {
    ChunkPool pool;
    if (pool.setUp(memory, lanes, job.chunkBytes, job.poolBytes)) return pool;
    for (const std::size_t tried : {lanes, std::size_t{1}}) {
        for (std::size_t chunkBytes = job.chunkBytes; chunkBytes >= kLeastChunkBytes; chunkBytes /= 2) {
            if (pool.setUp(memory, tried, chunkBytes, 0)) return pool;  // the least chunks per lane
        }
    }
    return std::nullopt;
}

class Pipeline final : public ChangeListener {
public:
    explicit Pipeline(const PipelineJob& job) : job_(job) {}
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

    void changed() override {
        {
            MutexLock lock(mutex_);
            ++changes_;
        }
        changed_.notify_all();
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

    // The dialogue thread's loop: the next chunk in order written out, else
    // lane 0's next step, else a wait. What a worker threw is thrown here,
    // once every worker has ended.
    void run(LaneEngine& engine, ConsoleIO& io) {
        for (;;) {
            const std::uint64_t seen = changes();
            if (const std::optional<Chunk> chunk = engine.takeToWriteOut()) {
                writeOut(engine, *chunk, io);
                continue;
            }
            if (engine.finished()) break;
            if (engine.step(0) == Step::kMoved) continue;
            waitPast(seen);  // lane 0 must wait, or is through: the others go on
        }
        joinWorkers();
        MutexLock lock(mutex_);
        if (thrown_) std::rethrow_exception(thrown_);
    }

private:
    std::uint64_t changes() HLADINY_EXCLUDES(mutex_) {
        MutexLock lock(mutex_);
        return changes_;
    }

    // The one place where a thread waits for the lanes.
    void waitPast(std::uint64_t seen) HLADINY_EXCLUDES(mutex_) {
        MutexLock lock(mutex_);
        while (changes_ == seen) changed_.wait(mutex_);
    }

    // A worker's loop over its lane's step; whatever it throws aborts the
    // engine and is kept for the dialogue thread, so that no exception
    // leaves a thread.
    void workOrAbort(std::uint32_t lane) noexcept {
        LaneEngine* engine = nullptr;
        {
            MutexLock lock(mutex_);
            while (engine_ == nullptr && !aborted_) changed_.wait(mutex_);
            if (aborted_ || lane >= engine_->lanes()) return;
            engine = engine_;
        }
        try {
            for (;;) {
                const std::uint64_t seen = changes();
                const Step step = engine->step(lane);
                if (step == Step::kDone) return;
                if (step == Step::kMustWait) waitPast(seen);
            }
        } catch (...) {
            {
                MutexLock lock(mutex_);
                if (!thrown_) thrown_ = std::current_exception();
            }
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
        me.pipeline->workOrAbort(me.lane);
    }

    const PipelineJob& job_;
    std::vector<Worker> workers_;  // the dialogue thread's alone; never grows past its first reserve

    Mutex mutex_;
    std::condition_variable_any changed_;
    std::uint64_t changes_ HLADINY_GUARDED_BY(mutex_) = 0;  // every change told, the start and the abort
    LaneEngine* engine_ HLADINY_GUARDED_BY(mutex_) = nullptr;  // set when the lanes begin
    bool aborted_ HLADINY_GUARDED_BY(mutex_) = false;
    std::exception_ptr thrown_ HLADINY_GUARDED_BY(mutex_);  // what a lane threw
};

}  // namespace

void writeOut(LaneEngine& engine, const Chunk& chunk, ConsoleIO& io) {
    io.writeChunk(chunk.bytes, chunk.size);
    finishWriteOut(engine, chunk, io);
}

void finishWriteOut(LaneEngine& engine, const Chunk& chunk, ConsoleIO& io) {
    engine.giveBack(chunk);
    if (chunk.ending == BlockLines::BufferEnd::kPause) {
        waitForEnter(io);
        if (io.inputEnded()) engine.endPauses();
    }
}

bool runScanPipeline(SharedFacts& facts, std::vector<std::unique_ptr<BlockFacts>>& scratch,
                     const PipelineJob& job, ScanState& state, ConsoleIO& io) {
    HLADINY_ASSERT(!scratch.empty() && job.resources != nullptr);
    HLADINY_ASSERT(job.chunkBytes >= kLeastChunkBytes);
    Pipeline pipeline(job);
    const std::uint32_t lanes = pipeline.startWorkers(static_cast<std::uint32_t>(scratch.size()));
    std::optional<ChunkPool> pool = setUpChunks(*job.resources, lanes, job);
    if (!pool) return false;  // the workers end with the abort on the way out
    // Input that ended before the scan ends every pause at once.
    LaneEngine engine(facts, scratch, std::move(*pool), job.blocks, state, io.inputEnded(), pipeline);
    // Whatever way the run leaves, the workers are joined before the engine goes.
    struct JoinFirst {
        Pipeline& pipeline;
        ~JoinFirst() { pipeline.abortAndJoin(); }
    } joinFirst{pipeline};
    pipeline.begin(engine);
    pipeline.run(engine, io);
    return true;
}

}  // namespace hladiny
