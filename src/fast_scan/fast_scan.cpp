// FastScan: the first pass the straightforward way, then block by block,
// on one lane per processor.
#include "fast_scan/fast_scan.h"

#include <algorithm>

#include "block_facts/generated_facts.h"
#include "console/system_calls.h"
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
    // Where not even the least that the method needs can be had at once,
    // the console's large buffer is given back first (the chunks are
    // written without it); where not even then, nothing of it is made.
    if (!HeapArray<char>::allocate(kLeastFastScanBytes)) {
        io.releaseOutputBuffer();
        if (!HeapArray<char>::allocate(kLeastFastScanBytes)) return false;
    }
    const unsigned lanes = laneCount(options_.lanes);
    std::unique_ptr<BlockFactsSource> source =
        options_.makeSource ? options_.makeSource() : std::make_unique<GeneratedFacts>();
    facts_ = std::make_unique<SharedFacts>(std::move(source), options_.blockSize, lanes);
    // A lane's own facts, for as many lanes as the ring has room for and
    // memory allows.
    for (unsigned i = 0; i < facts_->lanes(); ++i) {
        auto facts = std::make_unique<BlockFacts>(options_.blockSize);
        if (!facts->allocated()) break;
        scratch_.push_back(std::move(facts));
    }
    if (scratch_.empty()) facts_.reset();
    return !scratch_.empty();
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

    // Where memory is short even for the tables and one lane's chunks, the
    // rest of the scan goes the straightforward way: the same passes, nothing
    // of them written yet, only far slower (docs/PERFORMANCE.md, Memory).
    // Once lines are written, what the pipeline throws goes to the caller.
    if (!setUpLanes(io) || !facts_->prepare(job.blocks) || !runScanPipeline(*facts_, scratch_, job, state, io)) {
        scanRange(state, io, storage);
    }
}

}  // namespace hladiny
