// FastScan: the first pass the straightforward way, then block by block,
// on one lane per processor.
#include "fast_scan/fast_scan.h"

#include <algorithm>

#include "console/system_calls.h"
#include "fast_scan/memory_ladder.h"
#include "fast_scan/scan_pipeline.h"
#include "fast_scan/tuning.h"
#include "lanes/chunk_pool.h"
#include "scan/scan_range.h"

namespace hladiny {
namespace {

unsigned laneCount(unsigned asked) {
    if (asked != FastScanOptions::kOnePerProcessor) return asked;
    return std::clamp(usableProcessors(), 1u, kMostLanes);
}

}  // namespace

FastScan::FastScan(const FastScanOptions& options) : options_(options) {}

bool FastScan::setUpLanes(ConsoleIO& io) {
    if (!scratch_.empty()) return true;
    return hladiny::setUpLanes(options_.makeSource, options_.blockSize, laneCount(options_.lanes), io, sharedFacts_,
                               scratch_);
}

FastScan::~FastScan() = default;

void FastScan::scan(ScanState& state, ConsoleIO& io, ScanStorage& storage) {
    // The first pass: its run-mode check may pause with no level found
    // (wanted level 0).
    if (!scanFirstPasses(state, io, storage)) return;

    PipelineJob job;
    job.blocks = BlockRange(static_cast<std::uint32_t>(state.current), kLastExamined, options_.blockSize);
    job.chunkBytes = std::max(options_.chunkBytes != 0 ? options_.chunkBytes : io.writeSize(), kLeastChunkBytes);
    job.poolBytes = kPoolBytes;
    job.resources = options_.resources != nullptr ? options_.resources : &systemResources();

    // The last rung of the ladder (fast_scan/memory_ladder.h): where memory
    // is short even for the tables and one lane's chunks, the rest of the
    // scan goes the straightforward way: the same passes, nothing of them
    // written yet, only far slower (docs/PERFORMANCE.md, Memory). Once lines
    // are written, what the pipeline throws goes to the caller.
    if (!setUpLanes(io) || !sharedFacts_->prepare(job.blocks) ||
        !runScanPipeline(*sharedFacts_, scratch_, job, state, io)) {
        scanRange(state, io, storage);
    }
}

}  // namespace hladiny
