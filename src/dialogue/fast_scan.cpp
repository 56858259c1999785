// FastScan: the first pass the straightforward way, then block by block,
// on worker threads or on this one.
#include "dialogue/fast_scan.h"

#include <algorithm>
#include <thread>

#include "dialogue/block_lines.h"
#include "dialogue/scan_range.h"

namespace hladiny {
namespace {

// The largest number that any pass examines: the upper bound + 1, after the
// screened upper bound.
constexpr std::uint32_t kLastExamined = kUpperBound + 1;

// The chunks of all worker lanes together: enough for each worker to fill a
// whole block (about 3 MiB of lines) while the one before is passed on.
constexpr std::size_t kPoolBytes = std::size_t{16} << 20;
constexpr unsigned kMostWorkers = 8;

// The console's own output buffer as the sink: lines are committed to it in
// pieces of kRoom bytes, and a pause is made right there.
class ConsoleSink final : public LineSink {
public:
    static constexpr std::size_t kRoom = std::size_t{1} << 16;
    static_assert(kRoom >= kMinRoom && kRoom <= ConsoleIO::kOutputCapacity / 2);

    explicit ConsoleSink(ConsoleIO& io) : io_(io) {}

    OutputRoom begin() override {
        char* next = io_.reserve(kRoom);
        return {next, next + kRoom};
    }

    OutputRoom handOver(char* end, HandOver why) override {
        io_.commit(end);
        if (why == HandOver::kPause) io_.discardLine();
        return begin();
    }

    // Gives the last room back unused, so that the console is free for the
    // summary.
    void release(const OutputRoom& room) { io_.commit(room.next); }

private:
    ConsoleIO& io_;
};

unsigned workerCount(unsigned asked) {
    if (asked != FastScanOptions::kOneACore) return asked;
    const unsigned cores = std::thread::hardware_concurrency();
    return cores <= 1 ? 0 : std::min(cores, kMostWorkers);
}

}  // namespace

FastScan::FastScan(const FastScanOptions& options)
    : options_(options), divider_(kLastExamined) {
    const unsigned lanes = std::max(1u, workerCount(options.workers));
    for (unsigned i = 0; i < lanes; ++i) {
        ScanLane lane;
        lane.source = options.makeSource ? options.makeSource(divider_, options.blockSize)
                                         : std::make_unique<SievedFacts>(divider_, options.blockSize);
        lane.scratch = std::make_unique<BlockFacts>(options.blockSize);
        lanes_.push_back(std::move(lane));
    }
}

FastScan::~FastScan() = default;

void FastScan::scan(ScanState& state, ConsoleIO& io, ScanStorage& storage) {
    // The first pass: its run-mode check may pause with no level found
    // (wanted level 0). Numbers below 1 go on that way: 0 is screened and
    // its pass examines 1; a negative number ends the run at the divisor step.
    do {
        scanPass(state, io, storage);
    } while (state.current < 1);
    if (state.current > kUpperBound) return;

    // From here on a pass begins at every number that is not examined in
    // the pass before it.
    PipelineJob job;
    job.passesBegin = static_cast<std::uint32_t>(state.current);
    job.lastExamined = kLastExamined;
    job.blockSize = options_.blockSize;
    job.table = &storage.table;
    job.rule = LevelRule{state.wantedLevel};
    job.before = LevelTally{state.levelCount, state.runMode};
    job.startPoint = state.startPoint;
    job.chunkBytes = std::max(options_.chunkBytes != 0 ? options_.chunkBytes : io.blockBytes(),
                              2 * LineSink::kMinRoom);
    job.poolBytes = kPoolBytes;

    std::optional<LevelTally> after;
    if (workerCount(options_.workers) != 0) after = runScanPipeline(lanes_, job, io);
    if (!after) after = scanOnThisThread(job, io);

    state.current = static_cast<std::int32_t>(kLastExamined) + 1;
    state.levelCount = after->levelCount;
    state.runMode = after->runMode;
}

LevelTally FastScan::scanOnThisThread(const PipelineJob& job, ConsoleIO& io) {
    ScanLane& lane = lanes_.front();
    LevelTally tally = job.before;
    ConsoleSink sink(io);
    OutputRoom room = sink.begin();
    for (std::uint32_t first = job.passesBegin; first <= job.lastExamined; first += job.blockSize) {
        const std::uint32_t count = std::min(job.blockSize, job.lastExamined - first + 1);
        const BlockFacts& facts =
            lane.source->find(*lane.scratch, first, count, *job.table, job.passesBegin);
        writeBlockLines(facts, job.rule, job.startPoint, tally, sink, room);
    }
    sink.release(room);
    return tally;
}

}  // namespace hladiny
