// FastScan: the scan that the program runs.
//
// The same passes as scanRange, block by block: the facts of a block of
// numbers first (dialogue/block_facts.h), then its lines
// (dialogue/block_lines.h). With more than one core the blocks are shared
// out to worker threads and the dialogue thread passes their lines on in
// order (dialogue/scan_pipeline.h); on one core, or when a thread cannot be
// had, the dialogue thread does it all, straight into the console's buffer.
// The first pass, and any number below 1, go through scanRange's own pass.
//
// The scan's storage (the sieves, the trial divider, the working lists) is
// set up once, when the FastScan is built, and kept for every scan it runs.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "classify/factorize.h"
#include "dialogue/block_facts.h"
#include "dialogue/dialogue.h"
#include "dialogue/scan_pipeline.h"

namespace hladiny {

struct FastScanOptions {
    // Numbers a block: a multiple of 64, at most BlockSieve::kMaxBlockSize.
    std::uint32_t blockSize = BlockSieve::kMaxBlockSize;
    // Worker threads: one a core (none on a single core) by default; 0 for
    // none (the dialogue thread does it all); 1 or more for that many,
    // whatever the machine.
    static constexpr unsigned kOneACore = ~0u;
    unsigned workers = kOneACore;
    // Bytes a chunk of a worker's lines: 0 for the console's block size
    // (the pipe's buffer, or 1 MiB).
    std::size_t chunkBytes = 0;
    // Where the facts come from; by default the block sieve (SievedFacts).
    std::function<std::unique_ptr<BlockFactsSource>(const TrialDivider&, std::uint32_t blockSize)>
        makeSource;
};

class FastScan final : public Scanner {
public:
    explicit FastScan(const FastScanOptions& options = {});
    ~FastScan() override;

    void scan(ScanState& state, ConsoleIO& io, ScanStorage& storage) override;

private:
    LevelTally scanOnThisThread(const PipelineJob& job, ConsoleIO& io);

    FastScanOptions options_;
    TrialDivider divider_;
    std::vector<ScanLane> lanes_;  // lane 0 also serves the scan on one thread
};

}  // namespace hladiny
