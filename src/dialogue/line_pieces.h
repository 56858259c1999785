// The report lines as bytes: the pieces that the fast scan copies into its
// output, and the most bytes that any line can take.
//
// Every piece is built at compile time from the texts of report_lines.h and
// the console's line end, so the fast scan writes exactly what the console
// operations write. The number and reliable-value lines end in a tail padded
// to 64 bytes and copied in two fixed-size pieces: the first 16 bytes for
// every line (a number line's tail, CR LF, fits in them), the other 48 only
// for a reliable-value line.
#pragma once

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "console/console_io.h"
#include "dialogue/report_lines.h"

namespace hladiny {

inline constexpr std::size_t kTailFirstPiece = 16;
inline constexpr std::size_t kTailRestPiece = 48;

// What follows the number in its line, padded to the two pieces.
struct LineTail {
    alignas(64) char text[kTailFirstPiece + kTailRestPiece];
    std::size_t length;
};

constexpr LineTail makeLineTail(std::string_view text) {
    LineTail tail{};
    std::size_t length = 0;
    for (const char c : text) tail.text[length++] = c;
    for (const char c : ConsoleIO::kLineEnd) tail.text[length++] = c;
    tail.length = length;
    return tail;
}

inline constexpr LineTail kNumberLineTail = makeLineTail("");
inline constexpr LineTail kScreenedLineTail = makeLineTail(kReliableTail);
static_assert(kNumberLineTail.length <= kTailFirstPiece);
static_assert(kScreenedLineTail.length <= kTailFirstPiece + kTailRestPiece);

// A signed 32-bit number takes at most 11 bytes, a scanned one (1 to
// 1222000001) at most 10.
inline constexpr std::size_t kMaxNumberBytes = 11;
inline constexpr std::size_t kMaxScannedNumberBytes = 10;

// The head of a number line and the number: the bytes that DecimalNumber
// writes (it copies a 16-byte head, whatever the length).
inline constexpr std::size_t kNumberTextWrite = 16;
static_assert(kLineHead.size() + kMaxScannedNumberBytes <= kNumberTextWrite);

// A number or reliable-value line: the most bytes it takes, and the most it
// writes (its last piece may run past its end; the next line overwrites it).
inline constexpr std::size_t kMaxScanLineBytes =
    kLineHead.size() + kMaxScannedNumberBytes + kScreenedLineTail.length;
inline constexpr std::size_t kMaxScanLineWrite =
    kLineHead.size() + kMaxScannedNumberBytes + kTailFirstPiece + kTailRestPiece;
static_assert(kMaxScanLineBytes <= kMaxScanLineWrite);

// The abundance line and the level line after it, at their longest.
inline constexpr std::size_t kMaxAbundanceLineBytes = kAbundanceGap.size() +
    kMaxScannedNumberBytes + kAbundanceGap.size() + kAbundanceTail.size() +
    ConsoleIO::kLineEnd.size();
inline constexpr std::size_t kMaxLevelLineBytes = kLevelHead.size() + kMaxScannedNumberBytes +
    kLevelAfterNumber.size() + kMaxNumberBytes + kLevelAfterCount.size() + kMaxNumberBytes +
    ConsoleIO::kLineEnd.size();
inline constexpr std::size_t kMaxPassEndBytes = kMaxAbundanceLineBytes + kMaxLevelLineBytes;

inline char* copyText(char* out, std::string_view text) {
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
}

inline char* copyNumber(char* out, std::int32_t value) {
    return std::to_chars(out, out + kMaxNumberBytes, value).ptr;
}

// ‹  70    abundance  ...v tomto radku jsou stavy pro kontrolu;›
inline char* writeAbundanceLine(char* out, std::int32_t number) {
    out = copyText(out, kAbundanceGap);
    out = copyNumber(out, number);
    out = copyText(out, kAbundanceGap);
    out = copyText(out, kAbundanceTail);
    return copyText(out, ConsoleIO::kLineEnd);
}

// ‹     70 ...1. hladina nalezena! Hladina nula je v bodu: 1›
inline char* writeLevelLine(char* out, std::int32_t number, std::int32_t levelNumber,
                            std::int32_t startPoint) {
    out = copyText(out, kLevelHead);
    out = copyNumber(out, number);
    out = copyText(out, kLevelAfterNumber);
    out = copyNumber(out, levelNumber);
    out = copyText(out, kLevelAfterCount);
    out = copyNumber(out, startPoint);
    return copyText(out, ConsoleIO::kLineEnd);
}

}  // namespace hladiny
