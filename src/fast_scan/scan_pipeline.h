// ScanPipeline: the blocks of the fast scan shared out to lanes, one lane a
// thread, the dialogue thread being lane 0; their lines passed on in order
// by the dialogue thread.
//
// With L lanes, lane l takes the blocks l, l + L, l + 2L, ... For each it
// takes the facts (fast_scan/block_facts.h), worked out in block order by
// the lanes' shared source (fast_scan/shared_facts.h); then it takes the
// level count and run mode before its block from the ledger, where each
// block's tally after it is entered in block order, and enters its own;
// then it writes the block's lines into chunks of its own pool. Each chunk holds whole lines and ends where the room ran
// short, at a pause, or at the end of the block.
//
// The dialogue thread alone makes console operations. Between its own
// blocks, and whenever it would wait (for the ledger, or for a free chunk of
// its own), it passes on the chunks that are ready, block by block in order,
// and makes the pause that a chunk ends with. So the output, its order and
// every pause are those of the scan on one thread; nothing past a level line
// is passed on before its pause. Each lane has a pool of its own, and the
// worker lanes wait only for their own chunks to come back and for the
// ledger, so none can hold up the block that is being passed on.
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
#include "fast_scan/block_facts.h"
#include "fast_scan/shared_facts.h"
#include "scan/levels.h"

namespace hladiny {

// One scan over its blocks.
struct PipelineJob {
    BlockRange blocks;
    LevelRule rule;
    LevelTally before;
    std::int32_t startPoint = 0;
    std::size_t chunkBytes = 0;  // the size of every chunk
    std::size_t poolBytes = 0;   // the chunks of all lanes together, at most
};

// Runs the job on the lanes, one for each room for facts in `scratch` (at
// least one: lane 0 is this thread; the others are threads started here,
// and fewer when a thread or the chunks cannot be had), with the facts from
// `facts`, prepared for the job's blocks. Gives the tally after the last
// block; nothing, and nothing written, when not even one lane's least
// chunks can be had. A failure report ends the process; where it returns
// (in the tests), the workers are stopped and joined first.
std::optional<LevelTally> runScanPipeline(SharedFacts& facts,
                                          std::vector<std::unique_ptr<BlockFacts>>& scratch,
                                          const PipelineJob& job, ConsoleIO& io);

}  // namespace hladiny
