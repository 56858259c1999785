// writeBlockLines: the lines of one block of numbers, from its facts.
//
// One line for every number, the reliable-value line when its pass screens
// it, else its number line; after an abundant number its abundance line,
// and after a level its level line and the pause that the run mode asks
// for. The bytes are those that the passes of scanRange write.
#pragma once

#include <cstdint>

#include "fast_scan/block_facts.h"
#include "scan/levels.h"
#include "fast_scan/line_sink.h"

namespace hladiny {

// Writes the block's lines into `room`, handing them to `sink` as the room
// runs short, at every pause and at the end of the block (`room` is then the
// room lent for the next block). `tally` goes from the count and run mode
// before the block to those after it.
void writeBlockLines(const BlockFacts& facts, const LevelRule& rule, std::int32_t startPoint,
                     LevelTally& tally, LineSink& sink, OutputRoom& room);

}  // namespace hladiny
