// The report lines of the scan: their texts and their writers.
//
// Every text is plain ASCII and written exactly as it stands, blanks
// included.
#pragma once

#include <cstdint>
#include <string_view>

namespace hladiny {

// Pieces of the report lines.
inline constexpr std::string_view kLineHead = " ";
inline constexpr std::string_view kAbundanceGap = "  ";
inline constexpr std::string_view kAbundanceTail =
    "  abundance  ...v tomto radku jsou stavy pro kontrolu;";
inline constexpr std::string_view kReliableTail =
    "  ...radek koresponduje se spolehlivou hodnotou!";
inline constexpr std::string_view kLevelHead = "     ";
inline constexpr std::string_view kLevelAfterNumber = " ...";
inline constexpr std::string_view kLevelAfterCount =
    ". hladina nalezena! Hladina nula je v bodu: ";

// Each line's layout over any writer that has writeText, writeInteger and
// endLine, as ConsoleIO has: the straightforward scan writes through the
// console operations, and the fast scan's abundance and level lines go
// straight into its chunks through the same templates
// (block_lines/line_pieces.h). The number line and the reliable-value
// line, the fast scan's hot path, it lays out again from a kept decimal
// text (block_lines/block_lines.cpp, block_lines/decimal_number.h);
// block_lines_test holds those to these layouts byte for byte.

// ‹ 70›
template <typename Writer>
void writeNumberLine(Writer& out, std::int32_t number) {
    out.writeText(kLineHead);
    out.writeInteger(number);
    out.endLine();
}

// ‹  70    abundance  ...v tomto radku jsou stavy pro kontrolu;›
template <typename Writer>
void writeAbundanceLine(Writer& out, std::int32_t number) {
    out.writeText(kAbundanceGap);
    out.writeInteger(number);
    out.writeText(kAbundanceGap);
    out.writeText(kAbundanceTail);
    out.endLine();
}

// ‹ 72  ...radek koresponduje se spolehlivou hodnotou!›
template <typename Writer>
void writeReliableLine(Writer& out, std::int32_t number) {
    out.writeText(kLineHead);
    out.writeInteger(number);
    out.writeText(kReliableTail);
    out.endLine();
}

// ‹     70 ...1. hladina nalezena! Hladina nula je v bodu: 1›
template <typename Writer>
void writeLevelLine(Writer& out, std::int32_t number, std::int32_t levelNumber, std::int32_t startPoint) {
    out.writeText(kLevelHead);
    out.writeInteger(number);
    out.writeText(kLevelAfterNumber);
    out.writeInteger(levelNumber);
    out.writeText(kLevelAfterCount);
    out.writeInteger(startPoint);
    out.endLine();
}

}  // namespace hladiny
