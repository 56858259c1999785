// writeBlockLines: a lean loop over the numbers, with the end of a pass of
// an abundant number out of line.
#include "dialogue/block_lines.h"

#include <bit>
#include <cstring>

#include "debug_check.h"
#include "dialogue/decimal_number.h"

namespace hladiny {
namespace {

// The rare end of a pass: the abundance line, and for a level the level
// line and its pause. Kept out of the loop so that the loop stays small.
[[gnu::noinline]] char* writePassEnd(char* out, std::int32_t number, bool weird,
                                     const LevelRule& rule, std::int32_t startPoint,
                                     LevelTally& tally, LineSink& sink, OutputRoom& room) {
    out = writeAbundanceLine(out, number);
    if (!weird) return out;
    const bool pause = rule.countLevel(tally);
    out = writeLevelLine(out, number, tally.levelCount, startPoint);
    if (pause) {
        room = sink.handOver(out, HandOver::kPause);
        out = room.next;
    }
    return out;
}

}  // namespace

void writeBlockLines(const BlockFacts& facts, const LevelRule& rule, std::int32_t startPoint,
                     LevelTally& tally, LineSink& sink, OutputRoom& room) {
    // Each line starts the same way (the number, then the first piece of a
    // tail picked by the screen bit); only the rest of the longer tail is
    // behind a branch.
    const char* const tails[2] = {kNumberLineTail.text, kScreenedLineTail.text};
    const std::size_t tailLengths[2] = {kNumberLineTail.length, kScreenedLineTail.length};

    DecimalNumber number(facts.first);
    char* out = room.next;
    const std::uint32_t words = (facts.count + 63) / 64;
    for (std::uint32_t w = 0; w < words; ++w) {
        const std::uint64_t screened = facts.screened[w];
        const std::uint64_t abundant = facts.abundant[w];
        const std::uint32_t inWord = std::min<std::uint32_t>(64, facts.count - w * 64);

        const std::size_t need = 64 * kMaxScanLineWrite +
                                 static_cast<std::size_t>(std::popcount(abundant)) * kMaxPassEndBytes;
        if (static_cast<std::size_t>(room.end - out) < need) [[unlikely]] {
            room = sink.handOver(out, HandOver::kRoomShort);
            out = room.next;
        }
        HLADINY_ASSERT(static_cast<std::size_t>(room.end - out) >= need);

        for (std::uint32_t j = 0; j < inWord; ++j) {
            const unsigned bit = (screened >> j) & 1u;
            out = number.writeBlankAndNumber(out);
            std::memcpy(out, tails[bit], kTailFirstPiece);
            if (bit != 0) std::memcpy(out + kTailFirstPiece, kScreenedLineTail.text + kTailFirstPiece, kTailRestPiece);
            out += tailLengths[bit];
            if ((abundant >> j) & 1u) [[unlikely]] {
                out = writePassEnd(out, static_cast<std::int32_t>(number.value()),
                                   ((facts.weird[w] >> j) & 1u) != 0, rule, startPoint, tally,
                                   sink, room);
            }
            number.increment();
        }
    }
    room = sink.handOver(out, HandOver::kBlockEnd);
}

}  // namespace hladiny
