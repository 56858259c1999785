// ScanPipeline: the driver of the lanes' engine (lanes/lane_engine.h) on
// the program's threads. The engine decides every move; the driver only
// does what a move asks: it starts and joins the workers, runs each
// thread's loop of moves, writes the chunks out and makes the pauses on
// the dialogue thread's console, and waits on one condition variable.
//
// A thread waits in two places: a worker for the lanes to begin, and any
// thread, when its move says so, for the count of changes to move past
// what it read before its step. Besides, the dialogue thread waits for
// Enter at a pause. The engine's and the shared facts' locks are held only
// for the moves between them, never while facts are worked out or lines
// written.
//
// When the run ends through the failure report, the process ends with it.
// Where the report throws instead (the tests' system does), or a lane
// throws, the engine aborts: every thread's next move ends it, and every
// worker is joined before the exception goes on. No thread outlives the run, and none is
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

}  // namespace hladiny
