// The report lines as bytes: the pieces that the fast scan copies into its
// output, and the most bytes that any line can take.
//
// Every piece is built at compile time from the texts of report_lines.h and
// the console's line end, so the fast scan writes exactly what the console
// operations write. A number line is the number's text and a 16-byte piece
// with its last digits and the line end (block_lines/decimal_number.h); a
// reliable-value line ends in a tail padded to 64 bytes, copied whole.
#pragma once

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "line_end.h"
#include "rules/report_lines.h"

namespace hladiny {

inline constexpr std::size_t kTailPiece = 64;

// What follows the number in its line, padded to one piece.
struct LineTail {
    alignas(64) char text[kTailPiece];
    std::size_t length;
};

constexpr LineTail makeLineTail(std::string_view text) {
    LineTail tail{};
    std::size_t length = 0;
    for (const char c : text) tail.text[length++] = c;
    for (const char c : kLineEnd) tail.text[length++] = c;
    tail.length = length;
    return tail;
}

inline constexpr LineTail kReliableLineTail = makeLineTail(kReliableTail);
static_assert(kReliableLineTail.length <= kTailPiece);

// A signed 32-bit number takes at most 11 bytes, a scanned one (1 to
// 1222000001) at most 10.
inline constexpr std::size_t kMaxNumberBytes = 11;
inline constexpr std::size_t kMaxScannedNumberBytes = 10;

// The line head and the digits above the last four: one piece, whatever
// their length (a head of at most 7 bytes below 2^32).
inline constexpr std::size_t kNumberTextWrite = 16;
inline constexpr std::size_t kLowDigitsPiece = 16;  // the last digits and the line end
// The last digits come from a table of all texts of kLowDigits digits: 10000
// texts of 16 bytes (160 KiB) stay in the level-2 cache; a fifth digit would
// take ten times that.
inline constexpr std::size_t kLowDigits = 4;
inline constexpr int kLowNumbers = 10000;
static_assert(kLowDigits + kLineEnd.size() < kLowDigitsPiece);  // and the count in the last byte
static_assert(kLineHead.size() + kMaxScannedNumberBytes <= kNumberTextWrite);

// A number or reliable-value line: the most bytes it takes, and the most it
// writes (its last piece may run past its end; the next line overwrites it).
inline constexpr std::size_t kMaxScanLineBytes =
    kLineHead.size() + kMaxScannedNumberBytes + kReliableLineTail.length;
inline constexpr std::size_t kMaxScanLineWrite =
    kLineHead.size() + kMaxScannedNumberBytes + std::max(kTailPiece, kLowDigitsPiece);
static_assert(kMaxScanLineBytes <= kMaxScanLineWrite);

// The abundance line and the level line after it, at their longest.
inline constexpr std::size_t kMaxAbundanceLineBytes = kAbundanceGap.size() +
    kMaxScannedNumberBytes + kAbundanceGap.size() + kAbundanceTail.size() +
    kLineEnd.size();
inline constexpr std::size_t kMaxLevelLineBytes = kLevelHead.size() + kMaxScannedNumberBytes +
    kLevelAfterNumber.size() + kMaxNumberBytes + kLevelAfterCount.size() + kMaxNumberBytes +
    kLineEnd.size();
inline constexpr std::size_t kMaxPassEndBytes = kMaxAbundanceLineBytes + kMaxLevelLineBytes;

// The writer of the line layouts (rules/report_lines.h) that copies them
// straight into memory, where the caller has made space for them.
struct ByteWriter {
    char* at;

    void writeText(std::string_view text) {
        std::memcpy(at, text.data(), text.size());
        at += text.size();
    }
    void writeInteger(std::int32_t value) { at = std::to_chars(at, at + kMaxNumberBytes, value).ptr; }
    void endLine() { writeText(kLineEnd); }
};

}  // namespace hladiny
