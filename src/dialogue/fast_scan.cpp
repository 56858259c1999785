// FastScan: the first pass the straightforward way, then block by block.
#include "dialogue/fast_scan.h"

#include "dialogue/block_lines.h"
#include "dialogue/scan_range.h"

namespace hladiny {
namespace {

// The largest number that any pass examines: the upper bound + 1, after the
// screened upper bound.
constexpr std::uint32_t kLastExamined = kUpperBound + 1;

// The console's own output buffer as the sink: lines are committed to it in
// pieces of kRoom bytes, and a pause is made right there.
class ConsoleSink final : public LineSink {
public:
    static constexpr std::size_t kRoom = std::size_t{1} << 16;
    static_assert(kRoom >= kMinRoom && kRoom <= ConsoleIO::kOutputCapacity / 2);

    explicit ConsoleSink(ConsoleIO& io) : io_(io) {}

    OutputRoom begin() override {
        char* next = io_.reserve(kRoom);
        return {next, next + kRoom};
    }

    OutputRoom handOver(char* end, HandOver why) override {
        io_.commit(end);
        if (why == HandOver::kPause) io_.discardLine();
        return begin();
    }

    // Gives the last room back unused, so that the console is free for the
    // summary.
    void release(const OutputRoom& room) { io_.commit(room.next); }

private:
    ConsoleIO& io_;
};

}  // namespace

FastScan::FastScan(const FastScanOptions& options) : divider_(kLastExamined) {
    source_ = options.makeSource ? options.makeSource(divider_, options.blockSize)
                                 : std::make_unique<SievedFacts>(divider_, options.blockSize);
    facts_ = std::make_unique<BlockFacts>(options.blockSize);
}

FastScan::~FastScan() = default;

void FastScan::scan(ScanState& state, ConsoleIO& io, ScanStorage& storage) {
    // The first pass: its run-mode check may pause with no level found
    // (wanted level 0). Numbers below 1 go on that way: 0 is screened and
    // its pass examines 1; a negative number ends the run at the divisor step.
    do {
        scanPass(state, io, storage);
    } while (state.current < 1);
    if (state.current > kUpperBound) return;

    // From here on a pass begins at every number that is not examined in
    // the pass before it.
    const auto passesBegin = static_cast<std::uint32_t>(state.current);
    const LevelRule rule{state.wantedLevel};
    LevelTally tally{state.levelCount, state.runMode};
    ConsoleSink sink(io);
    OutputRoom room = sink.begin();
    const std::uint32_t blockSize = source_->blockSize();
    for (std::uint32_t first = passesBegin; first <= kLastExamined; first += blockSize) {
        const std::uint32_t count = std::min(blockSize, kLastExamined - first + 1);
        const BlockFacts& facts = source_->find(*facts_, first, count, storage.table, passesBegin);
        writeBlockLines(facts, rule, state.startPoint, tally, sink, room);
    }
    sink.release(room);
    state.current = static_cast<std::int32_t>(kLastExamined) + 1;
    state.levelCount = tally.levelCount;
    state.runMode = tally.runMode;
}

}  // namespace hladiny
