// ScanPipeline: the blocks of the fast scan shared out to lanes, one lane
// per thread, the dialogue thread being lane 0; their lines written out in
// order by the dialogue thread.
//
// With L lanes, lane l takes the blocks l, l + L, l + 2L, ... A lane's work
// is one step, written once and never waiting: collect the block's facts
// (block_facts/block_facts.h), worked out in block order by the lanes'
// shared source (fast_scan/shared_facts.h); when the blocks before it are
// counted, count its levels into the scan state, which places its pauses
// (rules/level_counting.h); then fill one chunk of the lane's own with its
// lines (block_lines/block_lines.h) and hand it on, a step a chunk. A step
// that cannot go on (not its turn to count, no free chunk) says so, and the
// thread waits until something changes. Each chunk holds whole lines and
// ends where it is full, at a pause, or at the end of the block.
//
// The scan state is the one record of the level count and run mode: the
// lanes count into it in block order, under the pipeline's lock, and the
// dialogue thread reads it once the lanes have ended.
//
// Worker threads loop over their lane's step. The dialogue thread alone
// makes console operations, in one loop: it writes out the next chunk in
// block order whenever it is there, making the pause that the chunk ends
// with; otherwise it takes lane 0's next step; otherwise it waits. So the
// output, its order and every pause are those of the scan on one thread;
// nothing past a level line is written out before its pause. Each lane has
// chunks of its own, and the worker lanes wait only for their own chunks to
// come back and for their turn to count, so none can hold up the block that
// is being written out.
//
// When the run ends through the failure report, the process ends with it.
// Where the report throws instead (the tests' system does), or a lane
// throws, the pipeline aborts: its workers see it at their next step or
// wait, and are joined before the exception goes on. No thread outlives the
// run, and none is left waiting.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "block_facts/block_facts.h"
#include "console/console_io.h"
#include "fast_scan/pipeline_resources.h"
#include "fast_scan/shared_facts.h"
#include "rules/scan_state.h"

namespace hladiny {

// One scan over its blocks.
struct PipelineJob {
    BlockRange blocks;
    std::size_t chunkBytes = 0;  // the size of every chunk
    std::size_t poolBytes = 0;   // the chunks of all lanes together, at most
    PipelineResources* resources = nullptr;  // threads and chunk memory
};

// Runs the job on the lanes, one for each BlockFacts in `scratch` (at least
// one: lane 0 is this thread; the others are threads started here, and
// fewer when a thread or the chunks cannot be had), with the facts from
// `facts`, prepared for the job's blocks, from `state` (passes after the
// first, beginning at the job's first number) to past its last number.
// False, with nothing written and `state` as it was, when not even one
// lane's least chunks can be had.
bool runScanPipeline(SharedFacts& facts, std::vector<std::unique_ptr<BlockFacts>>& scratch,
                     const PipelineJob& job, ScanState& state, ConsoleIO& io);

}  // namespace hladiny
