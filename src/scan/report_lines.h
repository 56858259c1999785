// The report lines of the scan: their texts and their writers.
//
// Every text is plain ASCII and written exactly as it stands, blanks
// included. The line writers go through the console operations; the fast
// scan copies the same texts straight into its chunks (fast_scan/
// line_pieces.h) and is checked against these.
#pragma once

#include <cstdint>
#include <string_view>

#include "console/console_io.h"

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

// ‹ 70›
void writeNumberLine(ConsoleIO& io, std::int32_t number);
// ‹  70    abundance  ...v tomto radku jsou stavy pro kontrolu;›
void writeAbundanceLine(ConsoleIO& io, std::int32_t number);
// ‹ 72  ...radek koresponduje se spolehlivou hodnotou!›
void writeReliableLine(ConsoleIO& io, std::int32_t number);
// ‹     70 ...1. hladina nalezena! Hladina nula je v bodu: 1›
void writeLevelLine(ConsoleIO& io, std::int32_t number, std::int32_t levelNumber,
                    std::int32_t startPoint);

}  // namespace hladiny
