// FastScan: the scan that the program runs.
//
// The same passes as scanRange, block by block: the facts of a block of
// numbers first (dialogue/block_facts.h), then its lines
// (dialogue/block_lines.h), straight into the console's output buffer. The
// first pass, and any number below 1, go through scanRange's own pass.
//
// The scan's storage (the sieve, the trial divider, the working lists) is
// set up once, when the FastScan is built, and kept for every scan it runs.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "classify/factorize.h"
#include "dialogue/block_facts.h"
#include "dialogue/dialogue.h"

namespace hladiny {

struct FastScanOptions {
    // Numbers a block: a multiple of 64, at most BlockSieve::kMaxBlockSize.
    std::uint32_t blockSize = BlockSieve::kMaxBlockSize;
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
    TrialDivider divider_;
    std::unique_ptr<BlockFactsSource> source_;
    std::unique_ptr<BlockFacts> facts_;
};

}  // namespace hladiny
