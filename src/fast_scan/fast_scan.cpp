// FastScan: the first pass the straightforward way, then block by block,
// on one lane a core.
#include "fast_scan/fast_scan.h"

#include <algorithm>
#include <new>
#include <optional>
#include <thread>

#include "fast_scan/generated_facts.h"
#include "fast_scan/line_sink.h"
#include "scan/scan_range.h"

namespace hladiny {
namespace {

// The chunks of all lanes together, their spare rooms included: enough for
// each lane to fill a whole block (about 3 MiB of lines) while the one before
// is passed on.
constexpr std::size_t kPoolBytes = std::size_t{16} << 20;

// The dialogue thread alone passes every chunk on, at the speed of a memory
// copy; the lines of a block take a lane about as long as passing them on
// takes it, so a few lanes already keep it busy, and every lane has storage
// of its own. One lane a core, up to this many.
constexpr unsigned kMostThreads = 8;

unsigned threadCount(unsigned asked) {
    if (asked != FastScanOptions::kOneACore) return asked;
    const unsigned cores = std::thread::hardware_concurrency();
    return std::clamp(cores, 1u, kMostThreads);
}

}  // namespace

FastScan::FastScan(const FastScanOptions& options) : options_(options) {
    const unsigned lanes = threadCount(options.threads);
    if (!options.makeSource) {
        shared_ = std::make_unique<SharedFacts>(std::make_unique<GeneratedFacts>(options.blockSize),
                                                options.blockSize, lanes);
    }
    for (unsigned i = 0; i < lanes; ++i) {
        ScanLane lane;
        lane.source = options.makeSource ? options.makeSource(options.blockSize) : shared_->laneSource();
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

    // Where memory is short even for one lane's tables and chunks, the rest
    // of the scan goes the straightforward way: the same passes, nothing of
    // them written yet, only slower.
    bool prepared = true;
    try {
        for (ScanLane& lane : lanes_) lane.source->prepare(job.passesBegin);
    } catch (const std::bad_alloc&) {
        prepared = false;
    }
    // Once lines are written, what the pipeline throws goes to the caller.
    const std::optional<LevelTally> after = prepared ? runScanPipeline(lanes_, job, io) : std::nullopt;
    if (!after) {
        scanRange(state, io, storage);
        return;
    }
    state.current = static_cast<std::int32_t>(kLastExamined) + 1;
    state.levelCount = after->levelCount;
    state.runMode = after->runMode;
}

}  // namespace hladiny
