// ScanPipeline: the drivers of the lanes' engine (lanes/lane_engine.h):
// the worker threads, the ladder of fallbacks where threads or memory run
// short, and the dialogue thread's loop, the only code that holds the
// console, writes the chunks out and makes the pauses.
//
// Every thread waits in one place, for the count of changes that the
// engine tells of to move past what it read before its step:
//   - a worker, after its lane's step said it must wait (another lane is
//     working the facts out, not its turn to count, no free chunk), and
//     before the scan begins;
//   - the dialogue thread, when no chunk is there to write out and lane
//     0's step must wait or is through.
// Besides, the dialogue thread waits for Enter at a pause, and the engine's
// and the shared facts' locks are held only for the moves between them,
// never while facts are worked out or lines written.
//
// When the run ends through the failure report, the process ends with it.
// Where the report throws instead (the tests' system does), or a lane
// throws, the engine aborts: the workers see it at their next step or wait,
// the dialogue thread takes no further chunk, and every worker is joined
// before the exception goes on. No thread outlives the run, and none is
// left waiting.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "block_facts/block_facts.h"
#include "console/console_io.h"
#include "fast_scan/pipeline_resources.h"
#include "lanes/chunk_pool.h"
#include "lanes/lane_engine.h"
#include "lanes/shared_facts.h"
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

// The writer's part of a chunk once it is taken: written out, then
// finishWriteOut().
void writeOut(LaneEngine& engine, const Chunk& chunk, ConsoleIO& io);

// A chunk written out given back, and the pause it ends with made; once a
// pause finds the input ended, no line pauses any more.
void finishWriteOut(LaneEngine& engine, const Chunk& chunk, ConsoleIO& io);

}  // namespace hladiny
