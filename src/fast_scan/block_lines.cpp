// writeBlockLines: a lean loop over the numbers, with the end of a pass of
// an abundant number out of line.
#include "fast_scan/block_lines.h"

#include <cstring>

#include "debug_check.h"
#include "fast_scan/decimal_number.h"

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

// Room for the lines of one word of the block, asked of the sink where the
// room lent runs short: 64 scan lines, and the pass ends of its abundant
// numbers (all 64 at the most, which is every room's least; counted only
// when there is one, since a count of bits is a library call where the
// machine's own instruction may not be assumed). Gives where the lines go.
char* roomForWord(std::uint64_t abundant, char* out, LineSink& sink, OutputRoom& room) {
    const std::size_t need = abundant == 0 ? 64 * kMaxScanLineWrite : LineSink::kMinRoom;
    if (static_cast<std::size_t>(room.end - out) < need) [[unlikely]] {
        room = sink.handOver(out, HandOver::kRoomShort);
        out = room.next;
    }
    HLADINY_ASSERT(static_cast<std::size_t>(room.end - out) >= need);
    return out;
}

}  // namespace

void writeBlockLines(const BlockFacts& facts, const LevelRule& rule, std::int32_t startPoint,
                     LevelTally& tally, LineSink& sink, OutputRoom& room) {
    // The number's pieces in locals: the compiler keeps them in registers,
    // where a member would go back to memory every number and the next
    // number's load would wait on that store. The number itself is never
    // kept: where a line needs it, it is the block's first plus the offset.
    DecimalNumber number(facts.first);
    const char* head = number.head();
    std::size_t headLength = number.headLength();
    const LowDigitText* low = number.low();
    const LowDigitText* lowEnd = number.lowEnd();

    char* out = room.next;
    const std::uint32_t words = facts.words();
    for (std::uint32_t w = 0; w < words; ++w) {
        const std::uint64_t screened = facts.screened[w];
        const std::uint64_t abundant = facts.abundant[w];
        const std::uint32_t inWord = std::min<std::uint32_t>(64, facts.count - w * 64);
        out = roomForWord(abundant, out, sink, room);
        for (std::uint32_t j = 0; j < inWord; ++j) {
            std::memcpy(out, head, kNumberTextWrite);
            out += headLength;
            if (((screened >> j) & 1u) == 0) {
                // A number line: its last digits and line end in one piece.
                std::memcpy(out, low->text, sizeof low->text);
                out += low->digits() + kLineEnd.size();
            } else {
                std::memcpy(out, low->text, kLowDigits);
                out += low->digits();
                std::memcpy(out, kScreenedLineTail.text, kTailPiece);
                out += kScreenedLineTail.length;
            }
            if ((abundant >> j) & 1u) [[unlikely]] {
                const auto n = static_cast<std::int32_t>(facts.first + w * 64 + j);
                out = writePassEnd(out, n, ((facts.weird[w] >> j) & 1u) != 0, rule, startPoint,
                                   tally, sink, room);
            }
            if (++low == lowEnd) [[unlikely]] {
                number.carry();
                head = number.head();
                headLength = number.headLength();
                low = number.low();
                lowEnd = number.lowEnd();
            }
        }
    }
    room = sink.handOver(out, HandOver::kBlockEnd);
}

}  // namespace hladiny
