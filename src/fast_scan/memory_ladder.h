// The ladder of the fast scan where memory or threads run short: every way
// the scan does with less, decided here, tried in this order, each rung
// giving the same bytes and pauses as the one above it.
//
//   1. Everything: the tables, one lane's facts per lane of the ring, a
//      thread per lane, the pool's chunks (fast_scan/tuning.h).
//   2. The least that the method needs (kLeastFastScanBytes) cannot be had
//      at once: the console's large output buffer is given back, and its
//      chunks are written without it (setUpLanes).
//   3. Fewer lanes' facts: as many lanes as memory has facts for
//      (setUpLanes).
//   4. Fewer threads: a lane for each thread that could be started
//      (ScanPipeline).
//   5. Fewer and smaller chunks: the lanes with two chunks each, smaller
//      and smaller down to the least chunk; then one lane so (setUpChunks).
//   6. The straightforward scan for the rest: where not even one lane's
//      facts, the tables or one lane's least chunks can be had (FastScan).
// Below that, what the straightforward scan needs is had beforehand; a
// memory that cannot be had where no rung is left ends the run in the
// report (src/out_of_memory.h). The console's own buffers do with less
// where they are set up (console/console_io.h), before any scan.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "block_facts/block_facts.h"
#include "console/console_io.h"
#include "lanes/chunk_pool.h"
#include "lanes/shared_facts.h"

namespace hladiny {

// Rungs 2 and 3: the shared facts from the source that `makeSource` makes
// (by default the generated facts), over blocks of `blockSize` for up to
// `lanes` lanes, and each lane's own facts in `scratch`, as many as memory
// allows; false, with nothing made (the source neither), where not even one
// lane's can be had.
bool setUpLanes(const std::function<std::unique_ptr<BlockFactsSource>()>& makeSource, std::uint32_t blockSize,
                unsigned lanes, ConsoleIO& io, std::unique_ptr<SharedFacts>& facts,
                std::vector<std::unique_ptr<BlockFacts>>& scratch);

// Rung 5: the chunks of `lanes` lanes, `chunkBytes` each, `poolBytes` of
// them in all; with less where memory is short. Empty where not even one
// lane's least chunks can be had.
std::optional<ChunkPool> setUpChunks(ChunkMemory& memory, std::size_t lanes, std::size_t chunkBytes,
                                     std::size_t poolBytes);

}  // namespace hladiny
