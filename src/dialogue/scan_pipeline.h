// ScanPipeline: the blocks of the fast scan on worker threads, their lines
// passed on in order by the dialogue thread.
//
// With W workers, worker w takes the blocks w, w + W, w + 2W, ... For each
// it works out the facts (dialogue/block_facts.h), which need nothing from
// the other blocks; then it takes the level count and run mode before its
// block from the ledger, where each block's tally after it is entered in
// block order, and enters its own; then it writes the block's lines into
// chunks of its lane's pool. Each chunk holds whole lines and ends where the
// room ran short, at a pause, or at the end of the block.
//
// The dialogue thread alone makes console operations: it takes the chunks
// block by block, in order, passes each on, and makes the pause that a chunk
// ends with. So the output, its order and every pause are those of the scan
// on one thread; nothing past a level line is passed on before its pause.
// Each lane has a pool of its own, so a worker that runs ahead can never
// take the chunks that the block being passed on still needs.
//
// When the run ends through the failure report, the process ends with it;
// where the report returns instead (in the tests), the pipeline stops its
// workers and waits for them before the report goes on: no thread outlives
// the run, and none is left waiting.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "console/console_io.h"
#include "dialogue/block_facts.h"
#include "dialogue/levels.h"

namespace hladiny {

// What a worker thread keeps: where its facts come from, and room for them.
struct ScanLane {
    std::unique_ptr<BlockFactsSource> source;
    std::unique_ptr<BlockFacts> scratch;
};

// One scan over the blocks from `passesBegin` to `lastExamined`.
struct PipelineJob {
    std::uint32_t passesBegin = 0;
    std::uint32_t lastExamined = 0;
    std::uint32_t blockSize = 0;
    const ScreenTable* table = nullptr;
    LevelRule rule;
    LevelTally before;
    std::int32_t startPoint = 0;
    std::size_t chunkBytes = 0;  // the size of every chunk
    std::size_t poolBytes = 0;   // chunks of all lanes together
};

// Runs the job with one worker thread a lane and gives the tally after the
// last block. Gives nothing, having written nothing, when a thread or the
// chunks cannot be had; the scan then goes on one thread.
std::optional<LevelTally> runScanPipeline(std::vector<ScanLane>& lanes, const PipelineJob& job,
                                          ConsoleIO& io);

}  // namespace hladiny
