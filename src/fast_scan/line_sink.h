// LineSink: where the fast scan puts the lines it has written.
//
// The scan writes straight into room that the sink lends it (the first
// hand-over may come with no room yet) and hands the finished lines back,
// whole lines only: when the room runs short, before a pause (the sink then
// makes the run wait for Enter, or has it made), and at the end of a block.
// The pipeline's sink is the chunks that each lane fills for the dialogue
// thread to pass on in order.
#pragma once

#include <cstddef>

#include "fast_scan/line_pieces.h"

namespace hladiny {

struct OutputRoom {
    char* next;  // where the next line goes
    char* end;   // the end of the room lent
};

enum class HandOver {
    kRoomShort,  // more room is needed
    kPause,      // the lines end with a level line after which the run waits
    kBlockEnd,   // the lines end a block
};

class LineSink {
public:
    // Room for 64 scan lines with an abundance and a level line after each:
    // the most that one word of a block can need. Every room lent is at
    // least this large.
    static constexpr std::size_t kMinRoom = 64 * (kMaxScanLineWrite + kMaxPassEndBytes);

    virtual ~LineSink() = default;

    // Takes the lines from the start of the room up to `end` and lends new
    // room.
    virtual OutputRoom handOver(char* end, HandOver why) = 0;
};

}  // namespace hladiny
