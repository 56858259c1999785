// FastScan: the scan that the program runs.
//
// The same passes as scanRange, block by block: the facts of a block of
// numbers first (fast_scan/block_facts.h), then its lines
// (fast_scan/block_lines.h). The blocks are shared out to one lane a
// processor that the process may use, the dialogue thread being one of
// them, and the dialogue thread passes the lines on in order
// (fast_scan/scan_pipeline.h); on one processor, or when no other thread
// can be had, the dialogue thread does it all. The first pass,
// and any number below 1, go through scanRange's own pass.
//
// The lanes' room for facts and the ring of the shared facts are set up
// when the FastScan is built; the tables that the facts are generated from,
// on its first scan, and kept for every scan it runs.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "fast_scan/block_facts.h"
#include "fast_scan/shared_facts.h"
#include "fast_scan/tuning.h"
#include "scan/scanner.h"

namespace hladiny {

struct FastScanOptions {
    // Numbers a block: a multiple of 64 (fast_scan/tuning.h).
    std::uint32_t blockSize = kBlockSize;
    // Threads that do the blocks, the dialogue thread among them: one a
    // processor that the process may use by default (up to kMostLanes); 1
    // for the dialogue thread alone; more for that many, whatever the
    // machine.
    static constexpr unsigned kOneAProcessor = 0;
    unsigned threads = kOneAProcessor;
    // Bytes a chunk of lines: 0 for the console's block size (the pipe's
    // buffer, or 1 MiB).
    std::size_t chunkBytes = 0;
    // Where the lanes' facts come from; by default a GeneratedFacts (the
    // candidates from their prefixes).
    std::function<std::unique_ptr<BlockFactsSource>()> makeSource;
};

class FastScan final : public Scanner {
public:
    explicit FastScan(const FastScanOptions& options = {});
    ~FastScan() override;

    void scan(ScanState& state, ConsoleIO& io, ScanStorage& storage) override;

private:
    FastScanOptions options_;
    std::unique_ptr<SharedFacts> facts_;
    std::vector<std::unique_ptr<BlockFacts>> scratch_;  // one a lane; lane 0 is the dialogue thread's
};

}  // namespace hladiny
