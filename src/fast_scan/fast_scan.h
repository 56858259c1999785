// FastScan: the scan that the program runs.
//
// The same passes as scanRange, block by block: the facts of a block of
// numbers first (block_facts/block_facts.h), then its lines
// (block_lines/block_lines.h). The blocks are shared out to one lane per
// processor that the process may use, the dialogue thread being one of
// them, and the dialogue thread writes the lines out in order
// (fast_scan/scan_pipeline.h); on one processor, or when no other thread
// can be had, the dialogue thread does it all. The first pass, and any
// number below 1, go through scanRange's own pass.
//
// The lanes' block facts, the ring of the shared facts and the tables that
// the facts are generated from are set up on its first scan that reaches
// the blocks, and kept for every scan it runs.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "block_facts/block_facts.h"
#include "block_facts/tuning.h"
#include "fast_scan/pipeline_resources.h"
#include "lanes/shared_facts.h"
#include "scan/scanner.h"

namespace hladiny {

struct FastScanOptions {
    // Numbers per block: a multiple of 64 (block_facts/tuning.h).
    std::uint32_t blockSize = kBlockSize;
    // Lanes, the dialogue thread among them: one per processor that the
    // process may use by default (up to kMostLanes); 1 for the dialogue
    // thread alone; more for that many, whatever the machine.
    static constexpr unsigned kOnePerProcessor = 0;
    unsigned lanes = kOnePerProcessor;
    // Bytes per chunk of lines: 0 for the console's write size (the pipe's
    // buffer, or 1 MiB); at least kLeastChunkBytes (lanes/chunk_pool.h).
    std::size_t chunkBytes = 0;
    // Where the lanes' facts come from; by default a GeneratedFacts (the
    // candidates from their prefixes).
    std::function<std::unique_ptr<BlockFactsSource>()> makeSource;
    // Where the pipeline's threads and chunks come from; null for the
    // system's (the tests hand in resources that run short).
    PipelineResources* resources = nullptr;
};

class FastScan final : public Scanner {
public:
    explicit FastScan(const FastScanOptions& options = {});
    ~FastScan() override;

    void scan(ScanState& state, ConsoleIO& io, ScanStorage& storage) override;

private:
    // The lanes' facts, on the first scan that reaches the blocks; false,
    // with nothing made, where not even one lane's can be had (after the
    // console's large buffer is given back).
    bool setUpLanes(ConsoleIO& io);

    FastScanOptions options_;
    std::unique_ptr<SharedFacts> sharedFacts_;
    std::vector<std::unique_ptr<BlockFacts>> scratch_;  // one per lane; lane 0 is the dialogue thread's
};

}  // namespace hladiny
